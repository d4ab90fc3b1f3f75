/*
 * Routes Bullet's aligned allocations through the recycling heap by registering a pair of
 * functions, once for the process however many callers or threads ask.
 */
#include "engine/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <mutex>

#include "engine/memory/RecyclingHeap.h"

namespace engine {
namespace {

void* allocate(std::size_t size) { return recycling_allocate(size); }
void release(void* memory) { recycling_release(memory); }

}  // namespace

void install_bullet_heap() noexcept {
    static std::once_flag installed;
    std::call_once(installed, [] { btAlignedAllocSetCustom(allocate, release); });
}

}  // namespace engine
