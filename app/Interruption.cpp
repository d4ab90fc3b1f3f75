#include "app/Interruption.h"

#include <atomic>
#include <csignal>

namespace {

// A handler may only touch a lock-free atomic.
std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction previous_interrupt {};
struct sigaction previous_terminate {};

extern "C" void note_signal(int) { signalled.store(true, std::memory_order_relaxed); }

}  // namespace

InterruptGuard::InterruptGuard() {
    signalled.store(false, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    // Writes of the trace go on rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_interrupt);
    sigaction(SIGTERM, &action, &previous_terminate);
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &previous_interrupt, nullptr);
    sigaction(SIGTERM, &previous_terminate, nullptr);
}

bool InterruptGuard::interrupted() noexcept { return signalled.load(std::memory_order_relaxed); }
