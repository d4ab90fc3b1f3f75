#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// Objects by parent (nullptr for a root) and name: whether a name is taken
// among a parent's children, and which roots bear a name, without walking
// them. The world decides which objects it holds and keeps them in step.
//
// An open table of (hash, object), probed linearly and closed up again on
// removal, so that a question or a change reads a line or two of the table
// and touches no other object than those whose hash matches; nothing is
// allocated once the table has grown to the most objects there have been.
class NameIndex {
public:
    NameIndex() = default;
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    // Under its parent and name as they are now: change either only while
    // it is out of the index.
    void add(SceneObject& object);
    // False when it was not in the index.
    bool remove(SceneObject& object) noexcept;
    bool contains(const SceneObject* parent, std::string_view name) const noexcept;
    // Each object named `name` under `parent`, in no particular order.
    template <class Visit>
    void for_each(const SceneObject* parent, std::string_view name, Visit&& visit) const;

private:
    struct Entry {
        std::uint64_t hash = 0;
        SceneObject* object = nullptr;  // nullptr: free
    };
    static std::uint64_t hash_of(const SceneObject* parent, std::string_view name) noexcept;
    static bool matches(const SceneObject& object, const SceneObject* parent, std::string_view name) noexcept;
    void insert(const Entry& entry) noexcept;
    void grow();

    std::vector<Entry> table_;  // a power of two long, at most half full
    std::size_t count_ = 0;
};

template <class Visit>
void NameIndex::for_each(const SceneObject* parent, std::string_view name, Visit&& visit) const {
    if (table_.empty()) return;
    const std::uint64_t hash = hash_of(parent, name);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = hash & mask; table_[at].object != nullptr; at = (at + 1) & mask)
        if (table_[at].hash == hash && matches(*table_[at].object, parent, name)) visit(*table_[at].object);
}

}  // namespace engine
