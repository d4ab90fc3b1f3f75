#pragma once

// Ctrl-C (SIGINT) and SIGTERM while a headless run goes: the handler only
// notes it, and the run ends at the next frame boundary, with its trace
// closed and the preferences saved, as a quit would leave them. While a
// guard lives its handlers are installed; it puts the previous ones back.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // Whether a signal came since the guard was made; false without one.
    static bool interrupted() noexcept;
};
