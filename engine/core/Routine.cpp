/*
 * Takes coroutine frames from the recycling heap and turns a null result into the exception a
 * throwing operator new owes.
 */
#include "engine/core/Routine.h"

#include <new>

#include "engine/memory/RecyclingHeap.h"

namespace engine {

void* Routine::promise_type::operator new(std::size_t size) {
    if (void* frame = recycling_allocate(size)) return frame;
    throw std::bad_alloc();
}

void Routine::promise_type::operator delete(void* frame) noexcept { recycling_release(frame); }

}  // namespace engine
