#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

class SceneObject;

// The members of one tag, first and last by creation order.
struct TagMembers {
    SceneObject* first = nullptr;
    SceneObject* last = nullptr;
};

// The objects of each tag in creation order, the order lookups by tag
// report. Each object is linked into its tag's list through links of its
// own, so leaving a tag costs the same however many objects share it, and
// joining it costs the same unless an older object joins.
class TagIndex {
public:
    TagIndex() = default;
    TagIndex(const TagIndex&) = delete;
    TagIndex& operator=(const TagIndex&) = delete;

    // Under its tag as it is now: change it only while it is out of the index.
    void add(SceneObject& object);
    void remove(SceneObject& object) noexcept;
    // The oldest member of `tag`, then each next one, or nullptr. A walk
    // must not change the tags of those it has yet to pass.
    SceneObject* first(std::string_view tag) const noexcept;
    static SceneObject* next(const SceneObject& member) noexcept;

private:
    std::map<std::string, TagMembers, std::less<>> tags_;
};

}  // namespace engine
