#include "engine/core/NameIndex.h"

#include <functional>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

constexpr std::size_t first_size = 64;

}  // namespace

std::uint64_t NameIndex::hash_of(const SceneObject* parent, std::string_view name) noexcept {
    // The multiplier spreads the pointer's aligned low bits over the word.
    const std::uint64_t parent_part = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(parent)) *
                                      0x9e3779b97f4a7c15ULL;
    return std::hash<std::string_view>{}(name) ^ (parent_part ^ (parent_part >> 29));
}

bool NameIndex::matches(const SceneObject& object, const SceneObject* parent, std::string_view name) noexcept {
    return object.parent_ == parent && object.name_ == name;
}

void NameIndex::insert(const Entry& entry) noexcept {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = entry.hash & mask;
    while (table_[at].object != nullptr) at = (at + 1) & mask;
    table_[at] = entry;
}

void NameIndex::add(SceneObject& object) {
    if (object.name_indexed_) return;
    if ((count_ + 1) * 2 > table_.size()) grow();
    insert({hash_of(object.parent_, object.name_), &object});
    object.name_indexed_ = true;
    ++count_;
}

bool NameIndex::remove(SceneObject& object) noexcept {
    if (!object.name_indexed_) return false;
    const std::size_t mask = table_.size() - 1;
    std::size_t hole = hash_of(object.parent_, object.name_) & mask;
    while (table_[hole].object != &object) hole = (hole + 1) & mask;
    // Close the hole: a later entry of the same run moves into it unless
    // that would put it before its own home slot.
    for (std::size_t next = (hole + 1) & mask; table_[next].object != nullptr; next = (next + 1) & mask) {
        const std::size_t home = table_[next].hash & mask;
        const bool home_after_hole = ((next - home) & mask) < ((next - hole) & mask);
        if (home_after_hole) continue;
        table_[hole] = table_[next];
        hole = next;
    }
    table_[hole] = Entry{};
    object.name_indexed_ = false;
    --count_;
    return true;
}

bool NameIndex::contains(const SceneObject* parent, std::string_view name) const noexcept {
    bool found = false;
    for_each(parent, name, [&found](const SceneObject&) { found = true; });
    return found;
}

void NameIndex::grow() {
    std::vector<Entry> old(table_.empty() ? first_size : table_.size() * 2);
    old.swap(table_);
    for (const Entry& entry : old)
        if (entry.object != nullptr) insert(entry);
}

}  // namespace engine
