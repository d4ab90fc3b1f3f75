#pragma once

#include <mutex>
#include <vector>

#include "engine/core/Callable.h"

namespace engine {

class Log;

// Work handed to the main thread by other threads (SDK callbacks); it runs at
// the start of the next frame, in the order it was posted.
class MainThreadQueue {
public:
    void post(Callable<void()> task);
    // Runs what was posted before this call; tasks posted meanwhile wait.
    // A task that throws is logged as an error and the others still run.
    void run_posted(const Log& log);
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<Callable<void()>> tasks_;
    std::vector<Callable<void()>> running_;
};

}  // namespace engine
