/*
 * Keeps the registered component classes and finds them by name or by C++ type. The name table
 * owns the class infos and the type table only points at them, so insert() fills both together. It
 * receives a class after its members are bound.
 */
#include "engine/binding/ClassRegistry.h"

#include <algorithm>

#include "engine/binding/NearestName.h"

namespace engine {
namespace {

// The world merges a family's per-class lists on the stack.
constexpr std::size_t largest_family = 16;

}  // namespace

const ClassInfo& ClassRegistry::insert(Owned<ClassInfo> info) {
    if (by_name_.contains(info->name())) throw std::logic_error("component class registered twice: " + info->name());
    // Checked before anything changes, so a refused class leaves no trace in its bases' families.
    for (const ComponentClass* up = info->parent(); up != nullptr; up = up->parent())
        if (up->family().size() >= largest_family)
            throw std::logic_error("too many classes derive from " + up->name() + " to look them up together");
    // Ids count up from 0 in registration order, so a base has a lower id than its derived
    // classes.
    info->id_ = by_name_.size();
    info->join_family();
    const ClassInfo& added = *info;
    // Takes the pointer before info is moved into by_name_.
    by_type_[info->type()] = info.get();
    const std::string name = info->name();
    by_name_.emplace(name, std::move(info));
    return added;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    const auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const ClassInfo* ClassRegistry::find(std::type_index type) const {
    const auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::all() const {
    std::vector<const ClassInfo*> classes;
    for (const auto& [name, info] : by_name_) classes.push_back(info.get());
    return classes;
}

std::string ClassRegistry::nearest(std::string_view name) const {
    std::vector<std::string> names;
    for (const auto& [candidate, info] : by_name_) names.push_back(candidate);
    return nearest_name(name, names);
}

}  // namespace engine
