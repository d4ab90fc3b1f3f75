// The pools that hold objects, transforms and components.
#include "engine/core/SlotPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Addresses are compared as integers because slots from different chunks have no defined order or
// distance as pointers.
std::uintptr_t address(const void* slot) { return reinterpret_cast<std::uintptr_t>(slot); }

TEST(SlotPool, SlotsAreAlignedAndDisjointAcrossChunksOfEverySize) {
    engine::SlotPool pool(40, 16);
    std::vector<std::uintptr_t> slots;
    // More than the largest chunk holds, so that chunks of every size are used.
    for (int i = 0; i < 100'000; ++i) {
        void* slot = pool.allocate();
        // Every byte of the slot is written, so a slot reaching past its chunk touches memory that
        // a sanitizer can report.
        std::memset(slot, 0xab, 40);
        slots.push_back(address(slot));
    }
    EXPECT_EQ(std::count_if(slots.begin(), slots.end(), [](std::uintptr_t slot) { return slot % 16 != 0; }), 0);
    std::sort(slots.begin(), slots.end());
    std::size_t overlaps = 0;
    // After sorting, checking neighbours is enough: if two slots overlapped, some adjacent pair
    // would start less than 40 bytes apart. With starts on multiples of 16, a gap of 32 counts as
    // an overlap and 48 passes.
    for (std::size_t i = 1; i < slots.size(); ++i) overlaps += slots[i] - slots[i - 1] < 40 ? 1 : 0;
    EXPECT_EQ(overlaps, 0u);
}

TEST(SlotPool, AFreedSlotIsReusedFirstAndOrderingLaysTheNextOnesOutByAddress) {
    engine::SlotPool pool(24, 8);
    std::vector<void*> first;
    for (int i = 0; i < 300; ++i) first.push_back(pool.allocate());
    pool.release(first[7]);
    EXPECT_EQ(pool.allocate(), first[7]);

    // Released out of order, as a scene's objects are when it goes.
    for (std::size_t i = 0; i < first.size(); i += 2) pool.release(first[i]);
    // The index is unsigned: it runs 299, 297, down to 1, then wraps to a huge value, and the test
    // against size ends the loop. The count must stay even, or this pass would release the even
    // slots again.
    for (std::size_t i = first.size() - 1; i < first.size(); i -= 2) pool.release(first[i]);
    pool.order_free_slots();
    std::vector<std::uintptr_t> again;
    // As many slots are taken as were released, so the same 300 addresses must return, in
    // ascending order, with no fresh slot among them.
    for (std::size_t i = 0; i < first.size(); ++i) again.push_back(address(pool.allocate()));
    std::vector<std::uintptr_t> expected;
    for (void* slot : first) expected.push_back(address(slot));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(again, expected);
}

// A pool in blocks: each slot lies at its index in a block aligned to the
// block's size, after the block's own first bytes, which stay its own.
int blocks_prepared = 0;
// Fills the 64 bytes ahead of the first slot with a pattern the test looks for later, and counts
// its calls.
void prepare_block(void* block, const void*) {
    ++blocks_prepared;
    std::memset(block, 0x5a, 64);
}

TEST(SlotPool, BlocksHoldTheirSlotsAfterAHeaderTheyAreAlignedToTheirSizeAndPreparedOnce) {
    constexpr std::size_t bytes = 4096, first = 64, slots = 10, size = 48;
    blocks_prepared = 0;
    std::vector<std::uintptr_t> given;
    {
        engine::SlotPool pool(size, 16, {bytes, first, slots, prepare_block});
        // At 10 slots a block, 35 allocations fill three blocks and put 5 slots in a fourth.
        for (int i = 0; i < 35; ++i) {
            void* slot = pool.allocate();
            std::memset(slot, 0xab, size);
            given.push_back(address(slot));
        }
        std::vector<std::uintptr_t> blocks;
        for (std::uintptr_t slot : given) {
            // Clearing the low 12 bits finds the block, which works because its size is a power of
            // two and it is aligned to it. Slot 3 lies 64 + 3 * 48 = 208 bytes in, so its offset
            // below is 144.
            const std::uintptr_t block = slot & ~(bytes - 1);
            const std::uintptr_t offset = slot - block - first;
            EXPECT_EQ(offset % size, 0u) << slot;
            // A slot inside the header would make the unsigned offset wrap to a huge number, which
            // fails here too.
            EXPECT_LT(offset / size, slots) << slot;
            if (std::find(blocks.begin(), blocks.end(), block) == blocks.end()) blocks.push_back(block);
        }
        EXPECT_EQ(blocks.size(), 4u);
        EXPECT_EQ(blocks_prepared, 4);
        for (std::uintptr_t block : blocks)
            EXPECT_EQ(reinterpret_cast<const unsigned char*>(block)[first - 1], 0x5a) << "the header was overwritten";
        std::sort(given.begin(), given.end());
        EXPECT_EQ(std::adjacent_find(given.begin(), given.end()), given.end());
    }
}

TEST(SlotPoolDeathTest, UsingAFreedSlotIsCaughtUnderAddressSanitizer) {
    if (!engine::SlotPool::poisons_free_slots) GTEST_SKIP() << "only AddressSanitizer builds poison";
    engine::SlotPool pool(32, 8);
    auto* slot = static_cast<int*>(pool.allocate());
    pool.release(slot);
    // The death test runs the write in a child process, so this one survives it. The volatile
    // access keeps the store from being optimized away.
    EXPECT_DEATH(*static_cast<volatile int*>(slot + 2) = 1, "use-after-poison");
}

}  // namespace
