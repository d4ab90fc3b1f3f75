#pragma once

namespace engine {

// Private to engine/physics. Hands Bullet a heap that keeps the blocks it
// gives back and hands them out again: its pair algorithms, manifolds and
// their arrays come and go as objects meet and part, and a steady frame then
// finds every block it needs among those of earlier frames instead of
// asking malloc. Installed before Bullet allocates anything, for the whole
// process, since a block must go back to the heap that made it.
void install_bullet_heap() noexcept;

}  // namespace engine
