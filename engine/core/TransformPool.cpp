/*
 * Builds transforms in pool slots and sets the fields that lie beside them in their block. A new
 * transform and a reused one both go through renew(), so nothing of an earlier owner carries over.
 */
#include "engine/core/TransformPool.h"

#include <cstddef>
#include <new>

namespace engine {
namespace {

// `clock` is the world's transform clock, the same for every block.
void prepare_block(void* memory, const void* clock) {
    new (memory) TransformBlock;
    static_cast<TransformBlock*>(memory)->clock = static_cast<const std::uint64_t*>(clock);
}

}  // namespace

// Slots begin at the `transforms` array because index_of counts from there.
TransformPool::TransformPool(const std::uint64_t& clock) noexcept
    : slots_(TransformBlock::transform_size, alignof(Transform),
             SlotPool::Blocks{TransformBlock::bytes, offsetof(TransformBlock, transforms), TransformBlock::capacity,
                              prepare_block, &clock}) {}

Transform& TransformPool::make(SceneObject& owner) {
    Transform& made = *new (slots_.allocate()) Transform;
    // Only the owner's address is stored: World passes a slot whose SceneObject is not constructed
    // yet.
    renew(made, owner);
    return made;
}

void TransformPool::renew(Transform& transform, SceneObject& owner) noexcept {
    transform.local_rotation_ = Quat::identity();
    // No clock reading is below 0, so this stamp alone never makes changed_since true.
    transform.version_ = 0;
    TransformBlock& block = transform.block();
    const std::size_t index = block.index_of(&transform);
    block.owners[index] = &owner;
    block.positions[index] = {0, 0, 0};
    block.scales[index] = {1, 1, 1};
}

void TransformPool::release(Transform& transform) noexcept {
    transform.~Transform();
    slots_.release(&transform);
}

}  // namespace engine
