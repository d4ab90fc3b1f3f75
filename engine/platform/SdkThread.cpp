/*
 * Moves each request through four containers under one mutex: requests_, then responses_ once
 * worked on, with arriving_ naming the ones asked for and arrived_ holding their outcomes. The
 * same two steps, work_next and arrive_next, run inline on the main thread or in the worker's
 * loop. Both release the lock while a callable runs and take it again to store the result, and
 * changed_ announces each step to whoever waits.
 */
#include "engine/platform/SdkThread.h"

#include "engine/platform/AdSchedule.h"

namespace engine {

// Assigning an empty jthread requests a stop and joins, so this must not be called with the mutex
// held.
void SdkThread::set_thread(AdThread thread) {
    if (thread == thread_) return;
    thread_ = thread;
    // Responses on their way stay: one side worked on them, the other brings
    // them in.
    if (thread == AdThread::worker)
        worker_ = std::jthread([this](const std::stop_token& stop) { work(stop); });
    else
        worker_ = std::jthread();
}

void SdkThread::request(double seconds, SdkRequest work) {
    const std::uint64_t sequence = schedule_.promise(*this, seconds);
    std::unique_lock lock(mutex_);
    requests_.emplace_back(sequence, std::move(work));
    if (thread_ == AdThread::main)
        work_next(lock);
    else
        changed_.notify_all();
}

void SdkThread::after(double seconds, SdkArrival arrival) {
    // The capture is moved out, so this works for a single call, which is all work_next makes.
    request(seconds, [arrival = std::move(arrival)]() mutable { return std::move(arrival); });
}

void SdkThread::wait_worked() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: a request being worked on has left it but has no stored
    // response yet.
    changed_.wait(lock, [this] { return requests_.empty() && !working_; });
}

void SdkThread::bring_in(std::uint64_t sequence) {
    std::unique_lock lock(mutex_);
    arriving_.push_back(sequence);
    if (thread_ == AdThread::main)
        arrive_next(lock);
    else
        changed_.notify_all();
}

void SdkThread::wait_arrived() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return arriving_.empty(); });
}

AdEvent SdkThread::take_arrived() {
    const std::lock_guard lock(mutex_);
    // The queue must not be empty, so the caller takes one outcome for each bring_in, after
    // wait_arrived.
    AdEvent event = std::move(arrived_.front());
    arrived_.pop_front();
    return event;
}

// After a stop the wait returns the predicate's value, so the loop ends only when both queues are
// empty and no request is lost in a switch to the main thread.
void SdkThread::work(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    // Arrivals first: the main thread is waiting for them.
    while (changed_.wait(lock, stop, [this] { return !arriving_.empty() || !requests_.empty(); })) {
        if (!arriving_.empty())
            arrive_next(lock);
        else
            work_next(lock);
    }
}

void SdkThread::work_next(std::unique_lock<std::mutex>& lock) {
    auto [sequence, work] = std::move(requests_.front());
    requests_.pop_front();
    working_ = true;
    lock.unlock();
    SdkArrival arrival;
    try {
        arrival = work();
    } catch (...) {
        // Reported in the frame the response was due, like any other outcome.
        arrival = [failure = std::current_exception()]() -> AdEventDelivery { std::rethrow_exception(failure); };
    }
    // Destroys the request's captures before the lock is taken again.
    work = nullptr;
    lock.lock();
    responses_.emplace(sequence, std::move(arrival));
    working_ = false;
    changed_.notify_all();
}

void SdkThread::arrive_next(std::unique_lock<std::mutex>& lock) {
    // The worker may not have reached the request yet; the ones before it
    // come first, in their order.
    while (!requests_.empty()) work_next(lock);
    // Found without a check: the loop above has worked on every request made, so a promised
    // sequence has its response here.
    const auto response = responses_.find(arriving_.front());
    SdkArrival arrival = std::move(response->second);
    responses_.erase(response);
    lock.unlock();
    AdEvent event;
    try {
        if (arrival) event.deliver = arrival();
    } catch (...) {
        event.failure = std::current_exception();
    }
    arrival = nullptr;
    lock.lock();
    arrived_.push_back(std::move(event));
    // Removed only after the outcome is stored, because wait_arrived takes an empty arriving_ to
    // mean that everything can be taken.
    arriving_.pop_front();
    changed_.notify_all();
}

}  // namespace engine
