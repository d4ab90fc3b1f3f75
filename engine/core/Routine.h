#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class RoutineScheduler;

using RoutineId = std::uint64_t;

// A timed sequence written as a C++20 coroutine:
//
//     engine::Routine Splash::Sequence() {
//         co_await engine::wait_seconds(0.2f);
//         ...
//     }
//
// The coroutine is suspended until a component starts it; from then on the
// scheduler owns it and resumes it when its wait is over.
class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        double wake_time = 0.0;           // game time at which a seconds wait ends
        std::int64_t wake_after_frame = 0;  // resume only in a frame after this one
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }
        // Frames come from the recycling heap, so a routine started for each
        // copy a wave places allocates nothing once the game has settled.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    Handle release() noexcept { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void destroy() noexcept {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time: it stands still while the time scale is 0.
// A wait always lasts at least until the next frame.
inline WaitSeconds wait_seconds(float seconds) noexcept { return WaitSeconds{seconds}; }
inline NextFrame next_frame() noexcept { return NextFrame{}; }

}  // namespace engine
