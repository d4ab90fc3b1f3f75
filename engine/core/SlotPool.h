#pragma once

#include <cstddef>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define OUTRIDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OUTRIDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace engine {

// Memory for things of one size, in chunks that never move. Things made one
// after another lie one after another, so a loop over them in creation order
// walks memory forwards and the hardware prefetches it; at a million things
// that decides the cost of a frame. A freed slot is reused before a new one.
class SlotPool {
public:
    // Under AddressSanitizer a slot that is not in use is poisoned, so that a
    // use after free inside a pool is caught as it is on the heap.
#ifdef OUTRIDER_ADDRESS_SANITIZER
    static constexpr bool poisons_free_slots = true;
#else
    static constexpr bool poisons_free_slots = false;
#endif

    SlotPool(std::size_t slot_size, std::size_t alignment);
    // Chunks of `bytes` each, aligned to `bytes` (a power of two), whose
    // first `slots` slots start `first_slot` bytes in: whoever keeps more of
    // a thing beside its slot (in arrays after the slots) finds the chunk
    // from a slot's address alone. `prepare` makes the rest of a new chunk,
    // given `context`.
    struct Blocks {
        std::size_t bytes;
        std::size_t first_slot;
        std::size_t slots;
        void (*prepare)(void* chunk, const void* context);
        const void* context = nullptr;
    };
    SlotPool(std::size_t slot_size, std::size_t alignment, const Blocks& blocks);
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;
    ~SlotPool();

    // Uninitialised memory for one thing; the caller constructs it.
    void* allocate();
    // Takes back a slot whose thing the caller has destroyed.
    void release(void* slot) noexcept;
    // Puts the free slots in address order, so that what is made next (a new
    // scene after a switch) is laid out in creation order again.
    void order_free_slots();

private:
    struct FreeSlot {
        FreeSlot* next;
    };
    struct Chunk {
        std::byte* memory;
        std::byte* first;  // its first slot
        std::size_t slots;
        std::align_val_t alignment;
    };

    void add_chunk();

    std::size_t alignment_;
    std::size_t slot_size_;  // a multiple of the alignment
    Blocks blocks_{};  // bytes 0: chunks that double in size
    std::vector<Chunk> chunks_;
    std::size_t filling_ = 0;  // the chunk that new slots come from, and how many it has given
    std::size_t given_ = 0;
    FreeSlot* free_ = nullptr;
};

}  // namespace engine
