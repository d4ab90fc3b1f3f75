#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/platform/AdSchedule.h"
#include "engine/platform/SdkThread.h"
#include "engine/trace/Trace.h"
#include "engine/trace/TraceWriters.h"

namespace {

using engine::AdEventDelivery;
using engine::AdThread;
using engine::SdkArrival;

// A schedule and two SDK threads, with the parts of a runtime they use.
struct Sdks {
    explicit Sdks(AdThread thread) {
        trace.add_writer(recording);
        first.set_thread(thread);
        second.set_thread(thread);
        frames(1);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            time.begin_frame();
            trace.set_clock(time.frame_count(), time.time());
            queue.run_posted(log);
        }
    }
    // What a delivery records: the frame it ran in, and on which thread.
    AdEventDelivery note(std::string what) {
        return [this, what = std::move(what)] {
            heard.push_back(what + "@" + std::to_string(time.frame_count()));
            EXPECT_EQ(std::this_thread::get_id(), main_thread) << what;
        };
    }
    SdkArrival arrive(std::string what) {
        return [this, heard = note(std::move(what))]() mutable { return std::move(heard); };
    }

    const std::thread::id main_thread = std::this_thread::get_id();
    engine::Trace trace;
    engine::RecordingTraceWriter recording;
    engine::Log log{trace};
    engine::Time time{trace};
    engine::MainThreadQueue queue;
    engine::AdSchedule schedule{time, log, queue};
    std::vector<std::string> heard;
    engine::SdkThread first{schedule};
    engine::SdkThread second{schedule};
};

TEST(AdsSdkThread, WorkerTakesARequestUpAtOnceAndTheMainThreadHearsItWhenDue) {
    Sdks sdks(AdThread::worker);
    std::promise<std::thread::id> worked_on;
    std::thread::id arrived_on;
    sdks.first.request(0.5, [&] {
        worked_on.set_value(std::this_thread::get_id());
        return SdkArrival([&, heard = sdks.note("loaded")]() mutable {
            arrived_on = std::this_thread::get_id();
            return std::move(heard);
        });
    });
    // No frame runs meanwhile: the worker goes on by itself.
    std::future<std::thread::id> worker = worked_on.get_future();
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_NE(worker.get(), sdks.main_thread);

    sdks.frames(29);
    EXPECT_TRUE(sdks.heard.empty()) << "still on its way";
    sdks.frames(1);
    EXPECT_EQ(sdks.heard, std::vector<std::string>{"loaded@30"});
    EXPECT_NE(arrived_on, sdks.main_thread);
}

// The frame an event is heard in is the schedule's, however long the SDK
// takes: the frame waits for it.
TEST(AdsSdkThread, SlowWorkHoldsUpTheFrameNeverTheEvent) {
    for (const AdThread thread : {AdThread::main, AdThread::worker}) {
        SCOPED_TRACE(std::string(engine::to_string(thread)));
        Sdks sdks(thread);
        sdks.first.request(0.0, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return sdks.arrive("slow");
        });
        sdks.second.after(0.0, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return sdks.note("slow arrival");
        });
        sdks.first.after(0.0, sdks.arrive("quick"));
        sdks.frames(1);
        EXPECT_EQ(sdks.heard, (std::vector<std::string>{"slow@1", "slow arrival@1", "quick@1"}));
    }
}

// Every SDK has brought in what is due before the first handler of the frame
// runs, so a handler finds the same SDK state on either thread.
TEST(AdsSdkThread, AFramesArrivalsAllLandBeforeItsFirstHandlerInTheOrderPromised) {
    for (const AdThread thread : {AdThread::main, AdThread::worker}) {
        SCOPED_TRACE(std::string(engine::to_string(thread)));
        Sdks sdks(thread);
        std::mutex state;
        int arrived = 0;
        std::vector<int> seen_by_handlers;
        const auto counted = [&](engine::SdkThread& sdk, double seconds) {
            sdk.after(seconds, [&] {
                const std::lock_guard lock(state);
                ++arrived;
                return AdEventDelivery([&] {
                    const std::lock_guard lock(state);
                    seen_by_handlers.push_back(arrived);
                });
            });
        };
        counted(sdks.second, 0.5);
        counted(sdks.first, 0.5);
        sdks.first.after(0.2, sdks.arrive("earlier, promised later"));
        counted(sdks.second, 0.5);
        sdks.frames(12);
        EXPECT_EQ(sdks.heard, std::vector<std::string>{"earlier, promised later@12"});
        EXPECT_TRUE(seen_by_handlers.empty());
        sdks.frames(18);
        EXPECT_EQ(seen_by_handlers, (std::vector<int>{3, 3, 3}));
    }
}

// A request or a response that throws is reported at the frame it would have
// been heard in, on the main thread, and the rest go on.
TEST(AdsSdkThread, FailuresAreLoggedWhenTheirEventWasDueAndTheOthersStillArrive) {
    const auto failing_run = [](AdThread thread) {
        Sdks sdks(thread);
        sdks.first.request(0.1, []() -> SdkArrival { throw std::runtime_error("request broke"); });
        sdks.second.after(0.1, []() -> AdEventDelivery { throw std::runtime_error("arrival broke"); });
        sdks.first.after(0.1, [] { return AdEventDelivery([] { throw std::runtime_error("handler broke"); }); });
        sdks.second.after(0.1, sdks.arrive("fine"));
        sdks.frames(6);
        EXPECT_EQ(sdks.heard, std::vector<std::string>{"fine@6"});
        return sdks.recording.lines();
    };
    const std::vector<std::string> on_main = failing_run(AdThread::main);
    EXPECT_EQ(
        on_main,
        (std::vector<std::string>{
            R"({"frame":6,"time":0.1,"event":"log","level":"error","message":"An ad network failed: request broke"})",
            R"({"frame":6,"time":0.1,"event":"log","level":"error","message":"An ad network failed: arrival broke"})",
            R"({"frame":6,"time":0.1,"event":"log","level":"error","message":"An ad event handler failed: handler broke"})",
        }));
    EXPECT_EQ(failing_run(AdThread::worker), on_main);
}

// Requests made on one side of a switch arrive on the other, on time.
TEST(AdsSdkThread, SwitchingThreadsKeepsWhatIsOnItsWay) {
    for (const AdThread from : {AdThread::main, AdThread::worker}) {
        const AdThread to = from == AdThread::main ? AdThread::worker : AdThread::main;
        SCOPED_TRACE(std::string(engine::to_string(from)) + " to " + std::string(engine::to_string(to)));
        Sdks sdks(from);
        sdks.first.request(0.5, [&] { return sdks.arrive("asked before"); });
        sdks.frames(10);
        sdks.first.set_thread(to);
        sdks.first.after(0.1, sdks.arrive("asked after"));
        sdks.frames(20);
        EXPECT_EQ(sdks.heard, (std::vector<std::string>{"asked after@16", "asked before@30"}));
    }
}

}  // namespace
