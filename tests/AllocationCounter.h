#pragma once

#include <cstdint>

namespace testing_support {

// Heap allocations the calling thread has made since it began, counted at
// malloc: operator new, the standard library, Bullet and Detour all end there.
// In sanitizer builds (whose runtime owns malloc) every allocation of the
// sanitizer's heap. Linking AllocationCounter.cpp into a program turns the
// count on; read it before and after the code of interest.
std::int64_t allocations_on_this_thread() noexcept;

}  // namespace testing_support
