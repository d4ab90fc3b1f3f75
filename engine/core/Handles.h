#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Generation-checked slots: a handle names a slot and the generation it was
// issued for, so it reads as empty once its target is gone and the slot reused.
class HandleTable {
public:
    struct Handle {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;  // 0 is never issued: a default handle is empty
    };

    Handle issue(void* target);
    void release(Handle handle);

    // The handle of the target now in slot `index`.
    Handle handle_at(std::uint32_t index) const noexcept { return {index, slots_[index].generation}; }

    void* get(Handle handle) const noexcept {
        if (handle.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[handle.index];
        return slot.generation == handle.generation ? slot.target : nullptr;
    }

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine
