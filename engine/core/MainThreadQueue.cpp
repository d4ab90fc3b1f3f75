#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::post(Callable<void()> task) {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::run_posted(const Log& log) {
    {
        const std::lock_guard lock(mutex_);
        if (tasks_.empty()) return;
        running_.swap(tasks_);
    }
    // A callback from another thread is a callback like any other: its
    // failure must not end the frame, nor run it again next frame.
    for (auto& task : running_) {
        try {
            task();
        } catch (const std::exception& failure) {
            log.error(std::string("Posted task failed: ") + failure.what());
        } catch (...) {
            log.error("Posted task failed: unknown exception");
        }
    }
    running_.clear();
}

bool MainThreadQueue::empty() const {
    const std::lock_guard lock(mutex_);
    return tasks_.empty();
}

}  // namespace engine
