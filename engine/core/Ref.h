#pragma once

#include <string>
#include <type_traits>

#include "engine/core/Handles.h"
#include "engine/core/MissingReference.h"

namespace engine {

class SceneObject;
class Component;

// Reads the handle table of the runtime that owns `target`.
HandleTable& handle_table_of(const SceneObject& target);
HandleTable& handle_table_of(const Component& target);
HandleTable::Handle handle_of(const SceneObject& target);
HandleTable::Handle handle_of(const Component& target);

// A reference to a scene object or a component in another object. It never
// dangles: once the target is destroyed it reads as empty, and using it then
// raises MissingReference. `label` names the field or lookup in that message.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) { assign(target); }   // NOLINT: a pointer converts the way a handle is meant to
    Ref(T& target) { assign(&target); }  // NOLINT

    Ref& operator=(T* target) {
        assign(target);
        return *this;
    }

    T* get() const noexcept {
        if (table_ == nullptr) return nullptr;
        void* raw = table_->get(handle_);
        if (raw == nullptr) return nullptr;
        if constexpr (std::is_same_v<SceneObject, T> || std::is_same_v<Component, T>)
            return static_cast<T*>(raw);
        else
            return static_cast<T*>(static_cast<Component*>(raw));
    }

    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    bool operator==(const Ref& other) const noexcept { return get() == other.get(); }
    bool operator==(const T* other) const noexcept { return get() == other; }

    void reset() noexcept { table_ = nullptr; }
    void set_label(const char* label) noexcept { label_ = label; }
    const char* label() const noexcept { return label_; }

    T& checked() const {
        T* target = get();
        if (target == nullptr) {
            // Set from code rather than content, a reference has no field name to give.
            if (*label_ == '\0') throw MissingReference("a reference is empty or destroyed");
            throw MissingReference(std::string("reference '") + label_ + "' is empty or destroyed");
        }
        return *target;
    }

private:
    void assign(T* target) {
        if (target == nullptr) {
            table_ = nullptr;
            return;
        }
        if constexpr (std::is_same_v<SceneObject, T>) {
            table_ = &handle_table_of(*target);
            handle_ = handle_of(*target);
        } else {
            table_ = &handle_table_of(static_cast<const Component&>(*target));
            handle_ = handle_of(static_cast<const Component&>(*target));
        }
    }

    HandleTable* table_ = nullptr;
    HandleTable::Handle handle_{};
    const char* label_ = "";
};

}  // namespace engine
