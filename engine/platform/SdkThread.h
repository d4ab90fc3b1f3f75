#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/platform/AdThread.h"

namespace engine {

class AdSchedule;

// What the game hears of one SDK event: runs on the main thread, at the start
// of the frame the event is due, and calls the game's handler. Only these
// touch the game's callables, so no game code runs or dies on an SDK thread.
using AdEventDelivery = std::function<void()>;
// A response reaching the SDK in the frame it is due: runs on the SDK's
// thread, updates the SDK's own state (what is_ready and the like report)
// and says what the game hears of it (nothing, when empty).
using SdkArrival = std::function<AdEventDelivery()>;
// The SDK's work on a request, on its thread, as soon as the request is made,
// while the frame goes on: it may use only what the request captured and
// state that no game call touches, and prepares the arrival.
using SdkRequest = std::function<SdkArrival()>;

// One arrival's outcome: the delivery, or what the SDK threw on the way.
struct AdEvent {
    AdEventDelivery deliver;
    std::exception_ptr failure;
};

// One simulated network's SDK side. The frame in which the game hears of a
// response is the schedule's, never the threads' timing:
//
//   1. A game call on the main thread makes a request; the schedule stamps
//      it with its due time and a sequence number.
//   2. The worker works on it at once, while the frame goes on. Nothing it
//      does is visible to the game, so its timing cannot show.
//   3. At the start of a frame in which responses are due, the schedule asks
//      every network for them in (due, sequence) order and waits, outside any
//      handler, until all have arrived: the SDKs' state changes before the
//      frame's first handler, whichever thread made the change.
//   4. The main thread then delivers the events in the same order, and the
//      game's handlers run.
//
// In `main` mode step 2 runs inline in the game's call and step 3 inline in
// the schedule's: the trace is the same byte for byte.
class SdkThread {
public:
    explicit SdkThread(AdSchedule& schedule) : schedule_(schedule) {}
    SdkThread(const SdkThread&) = delete;
    SdkThread& operator=(const SdkThread&) = delete;
    ~SdkThread() = default;

    AdThread thread() const noexcept { return thread_; }
    // Starts or joins the worker. Main thread only, outside the schedule's
    // delivery.
    void set_thread(AdThread thread);

    // Main thread. `work` runs on this SDK's thread now; the arrival it
    // returns runs in the first later frame at least `seconds` from now.
    void request(double seconds, SdkRequest work);
    // The same for a response with nothing to work on beforehand.
    void after(double seconds, SdkArrival arrival);
    // Main thread: returns once every request made so far has been worked
    // on, for tests that look for work showing before its frame.
    void wait_worked();

    // The schedule's side, on the main thread: asks for the arrival of a
    // request (in the worker's own time), waits for all asked for, then takes
    // their outcomes in the order asked.
    void bring_in(std::uint64_t sequence);
    void wait_arrived();
    AdEvent take_arrived();

private:
    void work(const std::stop_token& stop);
    void work_next(std::unique_lock<std::mutex>& lock);
    void arrive_next(std::unique_lock<std::mutex>& lock);

    AdSchedule& schedule_;
    AdThread thread_ = AdThread::main;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<std::pair<std::uint64_t, SdkRequest>> requests_;  // not worked on yet, in the order made
    std::map<std::uint64_t, SdkArrival> responses_;              // worked on, by sequence
    std::deque<std::uint64_t> arriving_;                         // asked to arrive, in order
    std::deque<AdEvent> arrived_;                                // not taken yet, in the order asked
    bool working_ = false;
    // Last: joined before the members it uses go away.
    std::jthread worker_;
};

}  // namespace engine
