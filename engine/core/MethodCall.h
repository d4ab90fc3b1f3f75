#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace engine {

class Component;
struct MethodArg;

// The body of a method bound by name: a small callable that the binder makes
// (a lambda holding one member function pointer), kept by value as its bytes
// and called through one function pointer. It stands in for std::function so
// that every component header stays light to compile.
class MethodCall {
public:
    MethodCall() = default;

    template <class F>
    MethodCall(F body)  // implicit: the binder hands its lambdas over as they are
        : invoke_([](const void* bytes, Component& component, const MethodArg& arg) {
              (*std::launder(static_cast<const F*>(bytes)))(component, arg);
          }) {
        static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                      "a bound method holds plain values only");
        static_assert(sizeof(F) <= sizeof(bytes_) && alignof(F) <= alignof(std::max_align_t),
                      "a bound method holds no more than a member function pointer");
        ::new (static_cast<void*>(bytes_)) F(body);
    }

    void operator()(Component& component, const MethodArg& arg) const { invoke_(bytes_, component, arg); }
    explicit operator bool() const noexcept { return invoke_ != nullptr; }

private:
    alignas(std::max_align_t) unsigned char bytes_[2 * sizeof(void*)] = {};
    void (*invoke_)(const void* bytes, Component& component, const MethodArg& arg) = nullptr;
};

}  // namespace engine
