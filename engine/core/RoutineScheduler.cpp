/*
 * Owns started coroutines and resumes them when their wait is over. start() takes the handle,
 * points its promise at this scheduler and runs the body to its first wait; an await stores a wake
 * time and frame in the promise, which resume_due() compares with the clock. Dropped entries keep
 * their place with an empty handle until resume_due() compacts the list, so indices stay valid
 * while routines start or stop others. running_ holds the ids being resumed, which keeps drop()
 * from destroying an executing frame.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void WaitSeconds::await_suspend(Routine::Handle routine) const noexcept {
    auto& promise = routine.promise();
    promise.wake_time = promise.scheduler->now() + seconds;
    // Even a wait of zero seconds cannot end in the frame it began.
    promise.wake_after_frame = promise.scheduler->frame();
}

void NextFrame::await_suspend(Routine::Handle routine) const noexcept {
    auto& promise = routine.promise();
    promise.wake_time = promise.scheduler->now();
    promise.wake_after_frame = promise.scheduler->frame();
}

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() noexcept {
    for (Entry& entry : entries_)
        if (entry.handle) {
            entry.handle.destroy();
            --entry.owner->record().timers;
        }
    entries_.clear();
}

double RoutineScheduler::now() const noexcept { return time_.time(); }
std::int64_t RoutineScheduler::frame() const noexcept { return time_.frame_count(); }

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    const Routine::Handle handle = routine.release();
    // An empty routine, such as one moved from, starts nothing and gives 0.
    if (!handle) return 0;
    // Needed before the first resume, because the awaits read the clock through it.
    handle.promise().scheduler = this;
    const RoutineId id = next_id_++;
    entries_.push_back({handle, &owner, id});
    ++owner.record().timers;
    run(entries_.size() - 1);
    return id;
}

void RoutineScheduler::run(std::size_t index) {
    const Routine::Handle handle = entries_[index].handle;
    // A body may start another routine, whose run() nests inside this one, so the ids form a
    // stack.
    running_.push_back(entries_[index].id);
    handle.resume();
    running_.pop_back();
    Entry& entry = entries_[index];  // the vector may have grown meanwhile
    if (auto failure = handle.promise().failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            entry.owner->log().error(entry.owner->describe() + ": routine failed: " + error.what());
        } catch (...) {
            entry.owner->log().error(entry.owner->describe() + ": routine failed");
        }
        entry.cancelled = true;
    }
    if (entry.cancelled || handle.done()) {
        // The id has left running_ by now, so drop() destroys the frame instead of deferring
        // again.
        entry.cancelled = false;
        drop(entry);
    }
}

bool RoutineScheduler::is_running(RoutineId id) const noexcept {
    return std::find(running_.begin(), running_.end(), id) != running_.end();
}

void RoutineScheduler::drop(Entry& entry) noexcept {
    if (!entry.handle) return;
    if (is_running(entry.id)) {
        // Destroying a coroutine frame that is executing is undefined: end it
        // when it next suspends.
        entry.cancelled = true;
        // The owner's count stays up until run() drops the entry for good.
        return;
    }
    entry.handle.destroy();
    // The empty handle marks the entry as dropped, so a second drop() or a clear() does not lower
    // the count again.
    entry.handle = {};
    --entry.owner->record().timers;
    compact_ = true;
}

void RoutineScheduler::stop(RoutineId id) {
    for (Entry& entry : entries_)
        if (entry.id == id) drop(entry);
}

void RoutineScheduler::stop_all(const Component& owner) {
    // The count also covers the owner's invoke timers, so it can be above zero with no routine
    // here.
    if (owner.record().timers == 0) return;
    for (Entry& entry : entries_)
        if (entry.owner == &owner) drop(entry);
}

void RoutineScheduler::resume_due() {
    const double time = now();
    const std::int64_t current = frame();
    // Routines started while resuming are appended and first checked next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries_[i];
        if (!entry.handle || entry.cancelled) continue;
        const auto& promise = entry.handle.promise();
        // A wait begun in frame 7 is skipped for all of frame 7, as 7 >= 7; from frame 8 on the
        // wake time decides.
        if (promise.wake_after_frame >= current || time + Time::due_tolerance < promise.wake_time) continue;
        // The resumed body may start routines and reallocate the vector, so the references above
        // must not be used after this call.
        run(i);
    }
    if (compact_) {
        std::erase_if(entries_, [](const Entry& entry) { return !entry.handle; });
        compact_ = false;
    }
}

std::size_t RoutineScheduler::running() const noexcept {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry& entry) { return entry.handle && !entry.cancelled; }));
}

}  // namespace engine
