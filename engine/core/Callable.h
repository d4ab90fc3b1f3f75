#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature>
class Callable;

// A callable kept by value, for the engine's headers: <functional> alone
// costs a source that includes it some 40 000 lines to compile, and nearly
// every source includes a header that keeps a callback. Like std::function
// it is copyable, and it keeps a small trivially copyable body (a lambda
// holding a pointer or two) in place and a larger one on the heap, by the
// same rule, so the two allocate alike. Calling an empty one is a fault of
// the caller; test it first where it may be empty.
template <class R, class... Args>
class Callable<R(Args...)> {
public:
    Callable() noexcept = default;
    Callable(std::nullptr_t) noexcept {}  // implicit: "no callback" is written nullptr

    template <class F, class Body = std::decay_t<F>,
              std::enable_if_t<!std::is_same_v<Body, Callable> && std::is_invocable_r_v<R, Body&, Args...>, int> = 0>
    Callable(F&& body)  // implicit, as a lambda is handed over
        : kind_(&kind_of<Body>) {
        if constexpr (in_place<Body>)
            ::new (static_cast<void*>(storage_.bytes)) Body(std::forward<F>(body));
        else
            storage_.heap = new Body(std::forward<F>(body));
    }

    Callable(const Callable& other) : kind_(other.kind_) {
        if (kind_ != nullptr) kind_->copy(other.storage_, storage_);
    }
    // Either kind of body moves as its bytes: one in place is trivially
    // copyable, one on the heap is a pointer.
    Callable(Callable&& other) noexcept : storage_(other.storage_), kind_(std::exchange(other.kind_, nullptr)) {}
    Callable& operator=(Callable other) noexcept {
        std::swap(storage_, other.storage_);
        std::swap(kind_, other.kind_);
        return *this;
    }
    ~Callable() {
        if (kind_ != nullptr) kind_->destroy(storage_);
    }

    R operator()(Args... args) const { return kind_->call(storage_, std::forward<Args>(args)...); }
    explicit operator bool() const noexcept { return kind_ != nullptr; }

private:
    union Storage {
        void* heap;
        alignas(void*) unsigned char bytes[2 * sizeof(void*)];
    };

    template <class Body>
    static constexpr bool in_place = std::is_trivially_copyable_v<Body> && sizeof(Body) <= sizeof(Storage) &&
                                     alignof(Storage) % alignof(Body) == 0;

    template <class Body>
    static Body& body(Storage& storage) noexcept {
        if constexpr (in_place<Body>)
            return *std::launder(reinterpret_cast<Body*>(storage.bytes));
        else
            return *static_cast<Body*>(storage.heap);
    }

    struct Kind {
        R (*call)(Storage& storage, Args&&... args);
        void (*copy)(const Storage& from, Storage& to);
        void (*destroy)(Storage& storage) noexcept;
    };

    template <class Body>
    static constexpr Kind kind_of{
        [](Storage& storage, Args&&... args) -> R {
            if constexpr (std::is_void_v<R>)
                body<Body>(storage)(std::forward<Args>(args)...);
            else
                return body<Body>(storage)(std::forward<Args>(args)...);
        },
        [](const Storage& from, Storage& to) {
            if constexpr (in_place<Body>)
                to = from;
            else
                to.heap = new Body(*static_cast<const Body*>(from.heap));
        },
        [](Storage& storage) noexcept {
            if constexpr (!in_place<Body>) delete static_cast<Body*>(storage.heap);
        },
    };

    mutable Storage storage_{};
    const Kind* kind_ = nullptr;
};

}  // namespace engine
