#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class SceneObject;

// Where the transforms of a world keep their state: blocks of 64 KiB, each
// field of a block's transforms in an array of its own, in the order the
// transforms were made. A transform object is its rotation and the stamp of
// its last write, what a loop that turns things reads and writes, and
// nothing more; it finds the block from its own address and its other fields
// at its index in the block's arrays. So a loop that turns thousands of
// objects reads and writes 24 bytes for each, in one stream, instead of a
// whole line of position, scale and links.
struct TransformBlock {
    static constexpr std::size_t bytes = std::size_t{64} << 10;  // also its alignment
    static constexpr std::size_t transform_size = sizeof(Quat) + sizeof(std::uint64_t);
    static constexpr std::size_t header = 64;
    static constexpr std::size_t capacity =
        (bytes - header) / (transform_size + sizeof(SceneObject*) + 2 * sizeof(Vec3));

    static TransformBlock& of(const void* transform) noexcept {
        return *reinterpret_cast<TransformBlock*>(reinterpret_cast<std::uintptr_t>(transform) & ~(bytes - 1));
    }
    std::size_t index_of(const void* transform) const noexcept {
        return static_cast<std::size_t>(static_cast<const std::byte*>(transform) - transforms) / transform_size;
    }

    // The world's transform clock, which every write stamps.
    const std::uint64_t* clock = nullptr;
    alignas(header) std::byte transforms[capacity * transform_size];
    SceneObject* owners[capacity];
    Vec3 positions[capacity];
    Vec3 scales[capacity];
};

static_assert(sizeof(TransformBlock) <= TransformBlock::bytes, "a transform block outgrew its 64 KiB");

}  // namespace engine
