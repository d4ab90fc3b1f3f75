/*
 * Counts destructor runs to show that Owned ends its object once through moves, replacement and
 * scope exit, and that Owned<void> does so through a function handed over with the pointer.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/memory/Owned.h"

namespace {

using engine::make_owned;
using engine::Owned;

struct Tracked {
    int* ended;
    int value;
    Tracked(int* ended_count, int start) : ended(ended_count), value(start) {}
    ~Tracked() { ++*ended; }
};

TEST(Owned, EndsWhatItHoldsOnceWhetherDroppedReplacedOrMoved) {
    int ended = 0;
    {
        Owned<Tracked> first = make_owned<Tracked>(&ended, 1);
        EXPECT_EQ(first->value, 1);
        Owned<Tracked> second = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ((*second).value, 1);
        second = make_owned<Tracked>(&ended, 2);
        EXPECT_EQ(ended, 1) << "the replaced object ended";
        EXPECT_EQ(second->value, 2);
        Owned<Tracked>& same = second;
        // The reference names second itself, so an assignment that ended the old object before
        // taking the new one would raise ended to 2 here.
        second = std::move(same);
        EXPECT_EQ(ended, 1) << "moving onto itself keeps it";
        EXPECT_EQ(second->value, 2);
    }
    EXPECT_EQ(ended, 2);
}

TEST(Owned, AnObjectOfAnyTypeEndsThroughTheFunctionItsMakerGave) {
    int ended = 0;
    {
        // void has no destructor to run, so the function casts back to Tracked before the delete.
        Owned<void> state(new Tracked(&ended, 3), [](void* held) noexcept { delete static_cast<Tracked*>(held); });
        EXPECT_EQ(static_cast<Tracked*>(state.get())->value, 3);
        Owned<void> empty;
        EXPECT_FALSE(empty);
    }
    EXPECT_EQ(ended, 1);
}

}  // namespace
