#include "engine/core/SlotPool.h"

#include <algorithm>
#include <cstdint>
#include <new>

#ifdef OUTRIDER_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace engine {
namespace {

void poison([[maybe_unused]] const void* memory, [[maybe_unused]] std::size_t bytes) noexcept {
#ifdef OUTRIDER_ADDRESS_SANITIZER
    __asan_poison_memory_region(memory, bytes);
#endif
}

void unpoison([[maybe_unused]] const void* memory, [[maybe_unused]] std::size_t bytes) noexcept {
#ifdef OUTRIDER_ADDRESS_SANITIZER
    __asan_unpoison_memory_region(memory, bytes);
#endif
}

// Chunks double from a few slots, so that a pool of a few things costs
// little, up to 2 MiB. They are not asked for huge pages: a frame over
// 100 000 components whose pools lay on huge pages cost twice as much in
// about half the runs, when their lines crowded into too few cache sets; on
// ordinary pages it cost the lower figure every time, and at a million no more.
constexpr std::size_t first_chunk_slots = 32;
constexpr std::size_t largest_chunk = std::size_t{2} << 20;
// Chunks start on a cache line, so that a slot of a line's size fills one.
constexpr std::size_t cache_line = 64;

}  // namespace

// A free slot holds the link to the next one.
SlotPool::SlotPool(std::size_t slot_size, std::size_t alignment)
    : alignment_(std::max(alignment, alignof(FreeSlot))),
      slot_size_((std::max(slot_size, sizeof(FreeSlot)) + alignment_ - 1) / alignment_ * alignment_) {}

SlotPool::SlotPool(std::size_t slot_size, std::size_t alignment, const Blocks& blocks)
    : SlotPool(slot_size, alignment) {
    blocks_ = blocks;
}

SlotPool::~SlotPool() {
    for (const Chunk& chunk : chunks_) {
        unpoison(chunk.first, chunk.slots * slot_size_);
        ::operator delete(chunk.memory, chunk.alignment);
    }
}

void* SlotPool::allocate() {
    if (free_ != nullptr) {
        FreeSlot* slot = free_;
        unpoison(slot, slot_size_);
        free_ = slot->next;
        return slot;
    }
    if (filling_ < chunks_.size() && given_ == chunks_[filling_].slots) {
        ++filling_;
        given_ = 0;
    }
    if (filling_ == chunks_.size()) add_chunk();
    std::byte* slot = chunks_[filling_].first + given_++ * slot_size_;
    unpoison(slot, slot_size_);
    return slot;
}

void SlotPool::add_chunk() {
    chunks_.reserve(chunks_.size() + 1);
    if (blocks_.bytes != 0) {
        const std::align_val_t alignment{blocks_.bytes};
        auto* memory = static_cast<std::byte*>(::operator new(blocks_.bytes, alignment));
        blocks_.prepare(memory, blocks_.context);
        std::byte* first = memory + blocks_.first_slot;
        poison(first, blocks_.slots * slot_size_);
        chunks_.push_back({memory, first, blocks_.slots, alignment});
        return;
    }
    const std::size_t most = std::max<std::size_t>(1, largest_chunk / slot_size_);
    const std::size_t slots = chunks_.empty() ? std::min(first_chunk_slots, most) : std::min(most, chunks_.back().slots * 2);
    const std::size_t bytes = slots * slot_size_;
    const std::align_val_t alignment{std::max(alignment_, cache_line)};
    auto* memory = static_cast<std::byte*>(::operator new(bytes, alignment));
    poison(memory, bytes);
    chunks_.push_back({memory, memory, slots, alignment});
}

void SlotPool::release(void* slot) noexcept {
    free_ = new (slot) FreeSlot{free_};
    poison(slot, slot_size_);
}

void SlotPool::order_free_slots() {
    std::vector<FreeSlot*> slots;
    for (FreeSlot* slot = free_; slot != nullptr; slot = slot->next) {
        unpoison(slot, sizeof(FreeSlot));
        slots.push_back(slot);
    }
    // Addresses of different chunks compare by their integer values.
    std::sort(slots.begin(), slots.end(), [](const FreeSlot* a, const FreeSlot* b) {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    });
    free_ = nullptr;
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        free_ = new (*it) FreeSlot{free_};
        poison(*it, sizeof(FreeSlot));
    }
}

}  // namespace engine
