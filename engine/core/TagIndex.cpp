/*
 * Keeps a doubly linked list per tag, sorted by creation sequence, with the links stored in the
 * objects themselves. Adding finds the list by tag and records it in the object; removal then
 * works from that record without a lookup.
 */
#include "engine/core/TagIndex.h"

#include "engine/core/SceneObject.h"

namespace engine {

SceneObject* TagIndex::first(std::string_view tag) const noexcept {
    const auto it = tags_.find(tag);
    return it == tags_.end() ? nullptr : it->second.first;
}

SceneObject* TagIndex::next(const SceneObject& member) noexcept { return member.tag_next_; }

void TagIndex::add(SceneObject& object) {
    if (object.tag_members_ != nullptr) return;
    // Map nodes never move, so the pointer kept in the object stays valid as other tags are added.
    TagMembers& members = tags_.try_emplace(object.tag_).first->second;
    // Almost always the newest object of its tag; an older one walks back
    // from the newest to its place.
    SceneObject* before = members.last;
    while (before != nullptr && before->sequence_ > object.sequence_) before = before->tag_previous_;
    // With sequences 2 and 7 listed, adding 5 stops at 2 and takes 7 as its successor.
    SceneObject* after = before != nullptr ? before->tag_next_ : members.first;
    object.tag_previous_ = before;
    object.tag_next_ = after;
    (before != nullptr ? before->tag_next_ : members.first) = &object;
    (after != nullptr ? after->tag_previous_ : members.last) = &object;
    object.tag_members_ = &members;
}

void TagIndex::remove(SceneObject& object) noexcept {
    TagMembers* const members = object.tag_members_;
    if (members == nullptr) return;
    (object.tag_previous_ != nullptr ? object.tag_previous_->tag_next_ : members->first) = object.tag_next_;
    (object.tag_next_ != nullptr ? object.tag_next_->tag_previous_ : members->last) = object.tag_previous_;
    // A removed object has no next, so a walk must fetch the next member before removing the
    // current one.
    object.tag_previous_ = object.tag_next_ = nullptr;
    object.tag_members_ = nullptr;
}

}  // namespace engine
