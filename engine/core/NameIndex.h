#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// Objects by parent (nullptr for a root) and name: whether a name is taken
// among a parent's children, and which roots bear a name, without walking
// them. The world decides which objects it holds and keeps them in step.
//
// Buckets of objects chained through links of their own: adding and
// removing cost the same however many objects share a name, and allocate
// nothing once the table has grown to the most objects there have been.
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
    std::size_t bucket_of(const SceneObject* parent, std::string_view name) const noexcept;
    static bool matches(const SceneObject& object, const SceneObject* parent, std::string_view name) noexcept;
    static SceneObject* next(const SceneObject& object) noexcept;
    void link(SceneObject& object) noexcept;
    void grow();

    std::vector<SceneObject*> buckets_;  // chains through SceneObject::name_next_; a power of two long
    std::size_t count_ = 0;
};

template <class Visit>
void NameIndex::for_each(const SceneObject* parent, std::string_view name, Visit&& visit) const {
    if (buckets_.empty()) return;
    for (SceneObject* at = buckets_[bucket_of(parent, name)]; at != nullptr; at = next(*at))
        if (matches(*at, parent, name)) visit(*at);
}

}  // namespace engine
