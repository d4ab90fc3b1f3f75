#pragma once

#include <type_traits>
#include <utility>

namespace engine {

// The sole owner of one object, which it destroys through the function its
// maker gave. Whoever moves or drops an Owned<T> needs only the name of T, so
// a header can hold a service whose class sits above it, its own hidden
// parts or states of any type (Owned<void>) without their definitions, and
// without <memory>, which alone costs a source that includes it some 50 000
// lines to compile.
template <class T>
class Owned {
public:
    using Destroy = void (*)(T* object) noexcept;

    Owned() noexcept = default;
    // Takes `object`, which `destroy` ends.
    Owned(T* object, Destroy destroy) noexcept : object_(object), destroy_(destroy) {}
    Owned(Owned&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), destroy_(std::exchange(other.destroy_, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept {
        Owned taken(std::move(other));  // what this held goes with it
        std::swap(object_, taken.object_);
        std::swap(destroy_, taken.destroy_);
        return *this;
    }
    ~Owned() {
        if (object_ != nullptr) destroy_(object_);
    }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    std::add_lvalue_reference_t<T> operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    T* object_ = nullptr;
    Destroy destroy_ = nullptr;
};

// A new T owned alone, made and destroyed here where T is complete.
template <class T, class... Args>
Owned<T> make_owned(Args&&... args) {
    return Owned<T>(new T(std::forward<Args>(args)...), [](T* object) noexcept { delete object; });
}

}  // namespace engine
