#pragma once

#include <cstdint>

#include "engine/core/SlotPool.h"
#include "engine/core/Transform.h"

namespace engine {

class SceneObject;

// The transforms of one world, in TransformBlocks: made one after another,
// they lie one after another in each of the block's arrays.
class TransformPool {
public:
    // `clock` is the world's transform clock, which outlives the pool.
    explicit TransformPool(const std::uint64_t& clock) noexcept;

    // A transform of `owner` at the origin, unturned and unscaled, never written.
    Transform& make(SceneObject& owner);
    // The same transform as new again, for `owner`.
    void renew(Transform& transform, SceneObject& owner) noexcept;
    void release(Transform& transform) noexcept;
    // See SlotPool::order_free_slots.
    void order_free_slots() { slots_.order_free_slots(); }

private:
    SlotPool slots_;
};

}  // namespace engine
