#pragma once

#include <cstdint>

namespace engine {

// Generation-checked handles into a PhysicsWorld: a handle names a slot and
// the generation it was issued for, so a handle kept past removal is refused
// instead of reaching whatever took the slot next. A default handle is empty.
template <class Tag>
struct PhysicsId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never issued

    constexpr explicit operator bool() const noexcept { return generation != 0; }
    friend constexpr bool operator==(const PhysicsId&, const PhysicsId&) = default;
};

using BodyId = PhysicsId<struct BodyTag>;
using ColliderId = PhysicsId<struct ColliderTag>;
using WheelId = PhysicsId<struct WheelTag>;

}  // namespace engine
