#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;
class Time;

// Owns the started routines and resumes those whose wait is over, once per
// frame in start order. A routine's owner is the component that started it.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stop_all(const Component& owner);
    void resume_due();
    // Ends every routine without resuming it.
    void clear() noexcept;
    std::size_t running() const noexcept;

    double now() const noexcept;
    std::int64_t frame() const noexcept;

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner;
        RoutineId id;
        bool cancelled = false;
    };
    // Runs the entry at `index` to its next wait, and ends it when it has
    // finished, failed or was stopped while it ran.
    void run(std::size_t index);
    void drop(Entry& entry) noexcept;
    bool is_running(RoutineId id) const noexcept;

    const Time& time_;
    // Erased only at the end of resume_due, so indexes stay valid meanwhile.
    std::vector<Entry> entries_;
    // Routines executing now, innermost last: a routine may start another.
    std::vector<RoutineId> running_;
    RoutineId next_id_ = 1;
    bool compact_ = false;
};

}  // namespace engine
