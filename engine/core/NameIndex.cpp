/*
 * Hashes parent and name to a bucket and chains the objects of a bucket through links held in the
 * objects themselves. name_next_ leads to the following object, while name_link_ points at
 * whichever pointer leads here, the bucket head or the predecessor's name_next_. A null name_link_
 * means the object is not indexed. With that back link, remove() needs neither a search nor a
 * hash.
 */
#include "engine/core/NameIndex.h"

#include <cstdint>
#include <functional>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

constexpr std::size_t first_buckets = 64;

}  // namespace

std::size_t NameIndex::bucket_of(const SceneObject* parent, std::string_view name) const noexcept {
    // The multiplier spreads the pointer's aligned low bits over the word.
    const std::uint64_t parent_part = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(parent)) *
                                      0x9e3779b97f4a7c15ULL;
    const std::uint64_t hash = std::hash<std::string_view>{}(name) ^ parent_part ^ (parent_part >> 29);
    // The length is a power of two, so the mask picks the low bits: with 64 buckets, hash 130 goes
    // to bucket 2. The table must not be empty here.
    return static_cast<std::size_t>(hash) & (buckets_.size() - 1);
}

bool NameIndex::matches(const SceneObject& object, const SceneObject* parent, std::string_view name) noexcept {
    return object.parent_ == parent && object.name_ == name;
}

SceneObject* NameIndex::next(const SceneObject& object) noexcept { return object.name_next_; }

void NameIndex::link(SceneObject& object) noexcept {
    SceneObject*& head = buckets_[bucket_of(object.parent_, object.name_)];
    object.name_next_ = head;
    object.name_link_ = &head;
    // The old head is now reached through the new object's link, no longer through the bucket.
    if (head != nullptr) head->name_link_ = &object.name_next_;
    head = &object;
}

void NameIndex::add(SceneObject& object) {
    if (object.name_link_ != nullptr) return;
    // Holds for the empty table too, as 0 >= 0, so link() has buckets to index.
    if (count_ >= buckets_.size()) grow();
    link(object);
    ++count_;
}

bool NameIndex::remove(SceneObject& object) noexcept {
    if (object.name_link_ == nullptr) return false;
    *object.name_link_ = object.name_next_;
    if (object.name_next_ != nullptr) object.name_next_->name_link_ = object.name_link_;
    object.name_next_ = nullptr;
    object.name_link_ = nullptr;
    --count_;
    return true;
}

bool NameIndex::contains(const SceneObject* parent, std::string_view name) const noexcept {
    if (buckets_.empty()) return false;
    for (const SceneObject* at = buckets_[bucket_of(parent, name)]; at != nullptr; at = next(*at))
        if (matches(*at, parent, name)) return true;
    return false;
}

void NameIndex::grow() {
    std::vector<SceneObject*> old(buckets_.empty() ? first_buckets : buckets_.size() * 2, nullptr);
    // Swapped in before relinking, because bucket_of() masks with the length of buckets_.
    old.swap(buckets_);
    for (SceneObject* head : old)
        for (SceneObject* at = head; at != nullptr;) {
            // link() overwrites name_next_, so the rest of the old chain is saved first.
            SceneObject* const following = at->name_next_;
            link(*at);
            at = following;
        }
}

}  // namespace engine
