#include "engine/memory/RecyclingHeap.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace engine {
namespace {

// Blocks of 32 bytes to 1 MiB in powers of two; a larger one is rare (a
// table that grew) and comes from malloc and goes straight back.
constexpr std::size_t smallest = 32;
constexpr int size_classes = 16;
constexpr int unpooled = size_classes;
// Before each block: its class, padded so the block keeps malloc's alignment.
constexpr std::size_t header = alignof(std::max_align_t);

struct FreeBlock {
    FreeBlock* next;
};

// Blocks of a class come in runs, each as many blocks as all before it, so
// that a scene whose pairs keep growing in number asks malloc a few times
// in all rather than once for each new block. The runs stay for the process.
struct Run {
    Run* next;
};
constexpr std::size_t run_header = alignof(std::max_align_t);
constexpr std::size_t first_run_blocks = 64;
constexpr std::size_t largest_run_bytes = std::size_t{8} << 20;

// Worlds may run on several threads of one process (the tests do).
std::mutex heap_lock;
FreeBlock* free_blocks[size_classes] = {};
std::size_t blocks_made[size_classes] = {};
std::size_t blocks_free[size_classes] = {};
Run* runs = nullptr;

int class_of(std::size_t size) noexcept {
    std::size_t capacity = smallest;
    for (int k = 0; k < size_classes; ++k, capacity <<= 1)
        if (size <= capacity) return k;
    return unpooled;
}

std::size_t capacity_of(int size_class) noexcept { return smallest << size_class; }

void* block_of(unsigned char* raw, int size_class) noexcept {
    std::memcpy(raw, &size_class, sizeof size_class);
    return raw + header;
}

// With the lock held.
bool add_run(int size_class) noexcept {
    const std::size_t stride = header + capacity_of(size_class);
    std::size_t count = blocks_made[size_class] < first_run_blocks ? first_run_blocks : blocks_made[size_class];
    if (count * stride > largest_run_bytes) count = largest_run_bytes / stride < 1 ? 1 : largest_run_bytes / stride;
    auto* raw = static_cast<unsigned char*>(std::malloc(run_header + count * stride));
    if (raw == nullptr) return false;
    Run* run = reinterpret_cast<Run*>(raw);
    run->next = runs;
    runs = run;
    blocks_made[size_class] += count;
    blocks_free[size_class] += count;
    for (std::size_t i = count; i-- > 0;) {
        auto* block = static_cast<FreeBlock*>(block_of(raw + run_header + i * stride, size_class));
        block->next = free_blocks[size_class];
        free_blocks[size_class] = block;
        ASAN_POISON_MEMORY_REGION(block, capacity_of(size_class));
    }
    return true;
}

}  // namespace

void* recycling_allocate(std::size_t size) noexcept {
    const int size_class = class_of(size);
    if (size_class == unpooled) {
        auto* raw = static_cast<unsigned char*>(std::malloc(header + size));
        return raw == nullptr ? nullptr : block_of(raw, unpooled);
    }
    const std::lock_guard guard(heap_lock);
    if (free_blocks[size_class] == nullptr && !add_run(size_class)) return nullptr;
    FreeBlock* block = free_blocks[size_class];
    ASAN_UNPOISON_MEMORY_REGION(block, capacity_of(size_class));
    free_blocks[size_class] = block->next;
    --blocks_free[size_class];
    return block;
}

void recycling_reserve(std::size_t size, std::size_t count) noexcept {
    const int size_class = class_of(size);
    if (size_class == unpooled) return;
    const std::lock_guard guard(heap_lock);
    while (blocks_free[size_class] < count && add_run(size_class)) {
    }
}

void recycling_release(void* memory) noexcept {
    if (memory == nullptr) return;
    unsigned char* raw = static_cast<unsigned char*>(memory) - header;
    int size_class = 0;
    std::memcpy(&size_class, raw, sizeof size_class);
    if (size_class == unpooled) {
        std::free(raw);
        return;
    }
    auto* block = static_cast<FreeBlock*>(memory);
    const std::lock_guard guard(heap_lock);
    block->next = free_blocks[size_class];
    free_blocks[size_class] = block;
    ++blocks_free[size_class];
    // A use after its owner freed the block is still caught under the address checker.
    ASAN_POISON_MEMORY_REGION(block, capacity_of(size_class));
}

}  // namespace engine
