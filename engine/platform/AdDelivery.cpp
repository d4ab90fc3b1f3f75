/*
 * Hands a call to the worker and blocks the caller until it has finished, with job_, job_done_ and
 * failure_ passed between them under mutex_.
 */
#include "engine/platform/AdDelivery.h"

#include <utility>

namespace engine {

std::string_view to_string(AdThread thread) noexcept { return thread == AdThread::worker ? "worker" : "main"; }

void AdDelivery::set_thread(AdThread thread) {
    if (thread == thread_) return;
    thread_ = thread;
    // Assigning over a running jthread requests stop and joins it, which ends the wait in work().
    if (thread == AdThread::worker)
        worker_ = std::jthread([this](const std::stop_token& stop) { work(stop); });
    else
        worker_ = std::jthread();
}

void AdDelivery::run(const std::function<void()>& call) {
    if (thread_ == AdThread::main) {
        call();
        return;
    }
    std::unique_lock lock(mutex_);
    // Only the address is stored; the wait below keeps the caller's function alive while the
    // worker uses it.
    job_ = &call;
    job_done_ = false;
    changed_.notify_all();
    changed_.wait(lock, [this] { return job_done_; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void AdDelivery::work(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (changed_.wait(lock, stop, [this] { return job_ != nullptr; })) {
        // Clearing job_ keeps the next wait from running the same call twice.
        const std::function<void()>* job = std::exchange(job_, nullptr);
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*job)();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        job_done_ = true;
        changed_.notify_all();
    }
}

}  // namespace engine
