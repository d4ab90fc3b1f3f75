#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// A list the physics and navigation scenes keep of their components. Each
// member keeps its place in a `slot_` field the roster may touch (it is a
// friend), so leaving costs the same however long the list: the last member
// moves into the gap.
template <class T>
class Roster {
public:
    std::size_t size() const noexcept { return members_.size(); }
    T& operator[](std::size_t i) const noexcept { return *members_[i]; }

    // Room for `more` members besides those there are.
    void reserve(std::size_t more) { members_.reserve(members_.size() + more); }
    void add(T& member) {
        member.slot_ = members_.size();
        members_.push_back(&member);
    }
    void remove(T& member) noexcept {
        T* last = members_.back();
        members_[member.slot_] = last;
        last->slot_ = member.slot_;
        members_.pop_back();
    }

private:
    std::vector<T*> members_;
};

}  // namespace engine
