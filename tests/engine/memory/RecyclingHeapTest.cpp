// The heap Bullet and routines take their blocks from: room made ahead as a
// scene loads must serve the blocks that come later without malloc.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/memory/RecyclingHeap.h"
#include "tests/AllocationCounter.h"

namespace {

// Of the largest class, whose runs are a few blocks each, so that taking
// more than a run's worth would ask malloc again without the room.
constexpr std::size_t block = 700 * 1024;
constexpr std::size_t blocks = 24;

TEST(RecyclingHeap, RoomReservedAheadServesTheBlocksThatComeWithoutMalloc) {
    std::vector<void*> taken;
    taken.reserve(blocks);
    engine::recycling_reserve(block, blocks);
    const std::int64_t before = testing_support::allocations_on_this_thread();
    for (std::size_t i = 0; i < blocks; ++i) taken.push_back(engine::recycling_allocate(block));
    const std::int64_t after = testing_support::allocations_on_this_thread();
    for (void* memory : taken) {
        EXPECT_NE(memory, nullptr);
        engine::recycling_release(memory);
    }
    EXPECT_EQ(after - before, 0);
}

}  // namespace
