#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class ComponentClass;

// What the engine keeps of a component that no frame reads: its creation
// number, the routines and timers it owns, its slot in the handle table.
struct ComponentRecord {
    std::uint64_t sequence = 0;
    std::uint32_t timers = 0;        // routines and invoke timers it owns, so most deaths cancel nothing
    std::uint32_t handle_index = 0;  // its slot in the handle table, which holds the generation
};

// A block of 256 KiB of a world's pool of one component class, aligned to
// its size: the class and the slots' size in its first line, then the
// components, then a record for each. A component finds its block from its
// own address, so it carries neither its class nor its record, and a frame
// that walks components streams only what their callbacks read.
struct ComponentBlock {
    static constexpr std::size_t bytes = std::size_t{256} << 10;  // also its alignment
    static constexpr std::size_t header = 64;

    // How many components of `slot_size` bytes a block holds with their records.
    static constexpr std::size_t capacity(std::size_t slot_size) noexcept {
        return (bytes - header) / (slot_size + sizeof(ComponentRecord));
    }
    static ComponentBlock& of(const void* component) noexcept {
        return *reinterpret_cast<ComponentBlock*>(reinterpret_cast<std::uintptr_t>(component) & ~(bytes - 1));
    }
    ComponentRecord& record_of(const void* component) noexcept {
        const auto offset = static_cast<std::size_t>(static_cast<const std::byte*>(component) -
                                                     reinterpret_cast<const std::byte*>(this)) -
                            header;
        return records[offset / slot_size];
    }

    const ComponentClass* type;
    std::size_t slot_size;
    ComponentRecord* records;  // after the last slot
};

static_assert(sizeof(ComponentBlock) <= ComponentBlock::header, "a component block's header outgrew its line");

}  // namespace engine
