/*
 * Checks the pose samples written to the trace: which objects are sampled, how often, and whether
 * a repeated run gives identical output. The first test starts the sampler on a harness scene and
 * searches the trace lines as text. The others go through the command line, where --poses sets the
 * rate, and look at the output, the exit code and the error text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/motion/PoseSampler.h"
#include "tests/CliRun.h"
#include "tests/engine/motion/MotionHarness.h"

namespace motion_test {
namespace {

TEST(PoseTrace, SamplesOnlyWhatMovedAtMostAtTheRateAsked) {
    MotionScene scene("Drop");
    // One frame has already run in the constructor, so a sampler that was on by default would have
    // left events here.
    EXPECT_TRUE(scene.trace.events("pose").empty()) << "off unless asked for";
    PoseSampler::start(scene.runtime, 10.0);
    scene.run(2.0);
    const auto ground = scene.trace.matching({R"("event":"pose")", R"("path":"/Ground")"});
    const auto crate = scene.trace.matching({R"("event":"pose")", R"("path":"/Crate")"});
    ASSERT_EQ(ground.size(), 1u) << "placed once, never moved";
    EXPECT_EQ(ground[0].find("velocity"), std::string::npos);
    EXPECT_GE(crate.size(), 10u);
    // Ten samples a second for 2 seconds make 20, plus one for the starting pose. The lower bound
    // of 10 leaves room for a crate that comes to rest early.
    EXPECT_LE(crate.size(), 21u);
    EXPECT_NE(crate[0].find(R"("velocity_y":)"), std::string::npos) << crate[0];
    // The crate falls, so its height goes down from sample to sample.
    const auto height = [](const std::string& line) { return std::stod(line.substr(line.find(R"("y":)") + 4)); };
    // The opening quote in the searched key keeps velocity_y from matching. The key is 4
    // characters long, hence the + 4, and stod stops at the first character after the number.
    EXPECT_LT(height(crate[3]), height(crate[1]));
}

std::string run_twice_the_same(const std::vector<std::string>& extra) {
    // The process id in the path keeps test processes that run side by side from sharing
    // preferences.
    const std::string prefs =
        (std::filesystem::temp_directory_path() / ("outrider-poses-" + std::to_string(::getpid())) / "prefs.yaml")
            .string();
    auto run = [&] {
        std::vector<std::string> args = {"run",     "--content", engine_test::engine_data("motion").string(),
                                         "--prefs", prefs,       "--poses",
                                         "30",      "--format",  "jsonl"};
        args.insert(args.end(), extra.begin(), extra.end());
        const testing_support::CliResult result = testing_support::run_outrider(args);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(result.code, 0) << result.err;
        // Clears what the run may have saved, so the second run starts from the same state as the
        // first.
        std::filesystem::remove_all(std::filesystem::path(prefs).parent_path());
        return result.out;
    };
    const std::string first = run();
    EXPECT_EQ(run(), first);
    return first;
}

TEST(PoseTrace, TwoRunsGiveTheSameTraceByteForByte) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"bodies falling", {"--scene", "Drop", "--seconds", "3"}},
        {"agents walking", {"--scene", "Walk", "--seconds", "4", "--call", "0.1:/Walker#NavMeshAgent.go_to=/Target"}},
        {"a car driving",
         {"--scene", "Car", "--seconds", "3", "--call", "1:/Car/RearLeft#WheelCollider.set_motor_torque=500", "--call",
          "1:/Car/RearRight#WheelCollider.set_motor_torque=500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string trace = run_twice_the_same(c.args);
        // Two traces without a single pose would also be equal, so the comparison alone is not
        // enough.
        EXPECT_NE(trace.find(R"("event":"pose")"), std::string::npos);
    }
}

TEST(PoseTrace, ARateThatIsNotPositiveIsABadArgument) {
    // Covers zero, a negative number and text that is no number.
    for (const char* rate : {"0", "-5", "often"}) {
        SCOPED_TRACE(rate);
        const testing_support::CliResult run =
            testing_support::run_outrider({"run", "--prefs", "/nonexistent/prefs.yaml", "--poses", rate});
        EXPECT_EQ(run.code, 2);
        // The exit code does not say which argument was refused, so the message has to name it.
        EXPECT_NE(run.err.find("--poses"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace motion_test
