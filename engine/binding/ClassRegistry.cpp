#include "engine/binding/ClassRegistry.h"

#include <algorithm>

namespace engine {
namespace {

// The world merges a family's per-class lists on the stack.
constexpr std::size_t largest_family = 16;

std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

const ClassInfo& ClassRegistry::insert(std::unique_ptr<ClassInfo> info) {
    if (by_name_.contains(info->name())) throw std::logic_error("component class registered twice: " + info->name());
    for (const ComponentClass* up = info->parent(); up != nullptr; up = up->parent())
        if (up->family().size() >= largest_family)
            throw std::logic_error("too many classes derive from " + up->name() + " to look them up together");
    info->id_ = by_name_.size();
    info->join_family();
    const ClassInfo& added = *info;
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
    std::string best;
    std::size_t best_distance = std::max<std::size_t>(2, name.size() / 3) + 1;
    for (const auto& [candidate, info] : by_name_) {
        const std::size_t distance = edit_distance(name, candidate);
        if (distance < best_distance) {
            best_distance = distance;
            best = candidate;
        }
    }
    return best;
}

}  // namespace engine
