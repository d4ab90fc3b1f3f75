#pragma once

#include <cstdint>

namespace testing_support {

// Heap allocations the calling thread has made since it began: every form of
// operator new and, in sanitizer builds (whose runtime owns operator new),
// every allocation of the sanitizer's heap. Linking AllocationCounter.cpp into
// a program turns the count on; read it before and after the code of interest.
std::int64_t allocations_on_this_thread() noexcept;

}  // namespace testing_support
