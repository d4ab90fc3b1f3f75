#pragma once

#include <cstddef>

namespace engine {

// A heap that keeps the blocks given back to it and hands them out again, for
// things that come and go as a game plays (Bullet's pair algorithms and
// manifolds, routines): a steady frame then finds every block it needs among
// those of earlier frames instead of asking malloc. Blocks come in powers of
// two, in runs that stay for the process; any thread may use it. A block
// goes back to this heap only, and null for a size it cannot serve.
void* recycling_allocate(std::size_t size) noexcept;
void recycling_release(void* memory) noexcept;
// Makes sure `count` blocks of `size` bytes are free, so that the next
// `count` of them ask malloc for nothing: room made ahead as a scene loads.
void recycling_reserve(std::size_t size, std::size_t count) noexcept;

}  // namespace engine
