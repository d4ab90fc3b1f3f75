#pragma once

namespace engine {

// Private to engine/physics. Hands Bullet the recycling heap, so that its pair
// algorithms, manifolds and their arrays, which come and go as objects meet
// and part, are made from the blocks of earlier steps. Installed before Bullet
// allocates anything, for the whole process, since a block must go back to
// the heap that made it.
void install_bullet_heap() noexcept;

}  // namespace engine
