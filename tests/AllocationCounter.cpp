#include "tests/AllocationCounter.h"

#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OUTRIDER_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OUTRIDER_SANITIZER_HEAP 1
#endif
#endif

namespace {

// Per thread, so that a worker's allocations never show in a count taken
// around main-thread work; constant-initialised, so reading it allocates nothing.
thread_local std::int64_t allocations = 0;

}  // namespace

std::int64_t testing_support::allocations_on_this_thread() noexcept { return allocations; }

#ifdef OUTRIDER_SANITIZER_HEAP

// The sanitizer runtime owns malloc and operator new, and calls a hook on
// every allocation of its heap instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, std::size_t),
                                                         void (*on_free)(const volatile void*));

namespace {

void count_allocation(const volatile void*, std::size_t) { ++allocations; }
void ignore_free(const volatile void*) {}

[[maybe_unused]] const int hooks_installed = __sanitizer_install_malloc_and_free_hooks(count_allocation, ignore_free);

}  // namespace

#else

// The C library's allocator under its own names. Defining malloc and its
// family in the program puts them in front of every caller, operator new,
// the standard library, Bullet and Detour alike, so the count misses nothing
// and every block still comes from, and goes back to, the one heap.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* memory, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void* __libc_valloc(std::size_t size) noexcept;
void* __libc_pvalloc(std::size_t size) noexcept;
void __libc_free(void* memory) noexcept;

void* malloc(std::size_t size) noexcept {
    ++allocations;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    ++allocations;
    return __libc_calloc(count, size);
}
// A resize is an allocation too: it may move the block.
void* realloc(void* memory, std::size_t size) noexcept {
    ++allocations;
    return __libc_realloc(memory, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    ++allocations;
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    ++allocations;
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    ++allocations;
    void* memory = __libc_memalign(alignment, size);
    if (memory == nullptr) return ENOMEM;
    *result = memory;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    ++allocations;
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
    ++allocations;
    return __libc_pvalloc(size);
}
void free(void* memory) noexcept { __libc_free(memory); }
}

#endif
