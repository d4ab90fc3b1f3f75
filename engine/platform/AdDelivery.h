#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <thread>

namespace engine {

// Where a simulated ad network calls the game's handlers: on the main thread,
// inside the frame, or on the network's own thread, as device SDKs do.
enum class AdThread { main, worker };

std::string_view to_string(AdThread thread) noexcept;

// One network's way of calling handlers. With a worker, the main thread hands
// each call over and waits until it has returned, so a handler runs while
// nothing else touches the game: it may read the game and write the log, but
// the game's own state changes only through Runtime::post. The waiting keeps
// the order of everything in the trace the same from run to run.
class AdDelivery {
public:
    AdDelivery() = default;
    AdDelivery(const AdDelivery&) = delete;
    AdDelivery& operator=(const AdDelivery&) = delete;
    ~AdDelivery() = default;

    AdThread thread() const noexcept { return thread_; }
    // Starts or joins the worker. Main thread only, outside a delivery.
    void set_thread(AdThread thread);

    // Runs `call` on the delivery thread and returns once it is done; what it
    // throws is thrown here, on the main thread.
    void run(const std::function<void()>& call);

private:
    void work(const std::stop_token& stop);

    AdThread thread_ = AdThread::main;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    const std::function<void()>* job_ = nullptr;
    bool job_done_ = false;
    std::exception_ptr failure_;
    // Last: joined before the members it uses go away.
    std::jthread worker_;
};

}  // namespace engine
