#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::run_posted() {
    {
        const std::lock_guard lock(mutex_);
        if (tasks_.empty()) return;
        running_.swap(tasks_);
    }
    for (auto& task : running_) task();
    running_.clear();
}

bool MainThreadQueue::empty() const {
    const std::lock_guard lock(mutex_);
    return tasks_.empty();
}

}  // namespace engine
