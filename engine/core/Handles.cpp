/*
 * Gives targets a slot and takes it back through a free list, moving the generation on both times:
 * issued as 1, released to 2, reissued as 3.
 */
#include "engine/core/Handles.h"

namespace engine {

HandleTable::Handle HandleTable::issue(void* target) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.target = target;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    return {index, slot.generation};
}

void HandleTable::release(Handle handle) {
    // A stale or repeated release ends here, so no slot enters free_ twice.
    if (get(handle) == nullptr) return;
    Slot& slot = slots_[handle.index];
    slot.target = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    free_.push_back(handle.index);
}

}  // namespace engine
