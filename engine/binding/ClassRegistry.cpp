#include "engine/binding/ClassRegistry.h"

namespace engine {

void ClassRegistry::insert(std::unique_ptr<ClassInfo> info) {
    if (by_name_.contains(info->name())) throw std::logic_error("component class registered twice: " + info->name());
    by_type_[info->type()] = info.get();
    const std::string name = info->name();
    by_name_.emplace(name, std::move(info));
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

}  // namespace engine
