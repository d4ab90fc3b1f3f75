/*
 * Checks the switch from one scene to another: when it happens, what outlives it and what a bad
 * request does. A request only marks a load as pending, and the switch comes in a frame that
 * starts after it. Objects that asked to be kept stay with their whole tree, the rest are disabled
 * and destroyed, and then the new scene wakes. The tests read this order from the hook log and the
 * frame numbers from the trace. Requests that cannot be met leave one error and the running scene
 * as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/SceneManager.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::Ref;
using engine::SceneObject;
using Lines = std::vector<std::string>;

class Persistent : public engine::Component {
    ENGINE_COMPONENT(Persistent, engine::Component)
public:
    // Asking in awake means the object is marked before any later switch can remove it.
    void awake() override { runtime().keep_across_loads(object()); }
};

// Looks for the next scene's objects as its own scene goes.
class Lookout : public engine::Component {
    ENGINE_COMPONENT(Lookout, engine::Component)
public:
    void on_destroy() override {
        const bool by_name = runtime().find("Newcomer") != nullptr;
        // The two kept Recorders, KA and KG in the logs, may still be found here, so only a third
        // shows that the next scene's objects exist already.
        const bool by_type = runtime().world().find_objects_of_type<Recorder>().size() > 2;
        note(runtime(), std::string("Lookout sees the next scene: ") + (by_name || by_type ? "yes" : "no"));
    }
};

EngineHarness harness() {
    // The harness is returned as a temporary and so is built directly in the caller's variable,
    // without a copy or a move.
    return EngineHarness(engine_data("switch"), [](engine::ClassRegistry& r) {
        r.add<Persistent>();
        r.add<Lookout>();
    });
}

// The comma after the number keeps frame 2 from matching frame 20. The frame has to be the first
// entry of the line.
bool in_frame(const std::string& trace_line, int frame) {
    return trace_line.starts_with("{\"frame\":" + std::to_string(frame) + ",");
}

TEST(SceneSwitch, KeptObjectsSurviveAndTheRestGoesAtTheStartOfALaterFrame) {
    EngineHarness h = harness();
    h.runtime.boot("Alpha");
    h.frames(2);
    // These references turn false once their object is destroyed, so they can be tested after the
    // switch, when a plain pointer could not.
    const Ref<SceneObject> keeper = h.object("/Keeper");
    const Ref<SceneObject> gear = h.object("/Keeper/Gear");
    const Ref<SceneObject> local = h.object("/Local");
    const Ref<SceneObject> part = h.object("/Local/Part");
    // Asked for in the first step of frame 2: the switch of that frame has not happened yet.
    h.runtime.post([&h] { h.runtime.scenes().load_async("Beta"); });
    h.log().clear();
    h.frames(1);
    // Frame 2 has run with the request made inside it, and still the old scene is current.
    EXPECT_EQ(h.runtime.scenes().current_name(), "Alpha");
    EXPECT_TRUE(h.runtime.scenes().load_pending());
    h.frames(1);

    // The old scene is gone before the first object of the new one exists.
    EXPECT_EQ(lifecycle(h.log()),
              (Lines{"frame 2", "frame 3", "LA.on_disable", "LP.on_disable", "LA.on_destroy", "LP.on_destroy",
                     "Lookout sees the next scene: no", "NB.awake", "NB.on_enable", "NB.start"}));
    EXPECT_TRUE(keeper && gear) << "a kept object keeps its whole tree";
    EXPECT_FALSE(local || part);
    EXPECT_EQ(h.runtime.scenes().current_name(), "Beta");
    EXPECT_EQ(h.runtime.scenes().current_index(), 1);
    // Looks in the full log, because lifecycle() drops the per-frame lines such as ".update".
    EXPECT_NE(std::find(h.log().begin(), h.log().end(), "KA.update"), h.log().end()) << "kept objects go on";

    // The two events mark the two ends of a switch: "scene.load" is written when it is asked for,
    // in frame 2, and "scene.loaded" when it is done, in frame 3.
    const Lines load = h.trace.matching({R"("event":"scene.load")", R"("name":"Beta")"});
    const Lines loaded = h.trace.matching({R"("event":"scene.loaded")", R"("name":"Beta")", R"("index":1)"});
    ASSERT_EQ(load.size(), 1u);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(in_frame(load[0], 2)) << load[0];
    EXPECT_TRUE(in_frame(loaded[0], 3)) << loaded[0];
}

TEST(SceneSwitch, TheLastRequestBeforeTheSwitchWins) {
    EngineHarness h = harness();
    h.runtime.boot("Alpha");
    h.frames(1);
    h.runtime.scenes().load_async("Beta");
    // Replaces the pending request for Beta. Both are made between frames, so the single frame run
    // below already performs the switch.
    h.runtime.scenes().reload();
    h.log().clear();
    h.frames(1);
    EXPECT_EQ(h.runtime.scenes().current_name(), "Alpha");
    // The kept Keeper logs nothing here; the KA and KG lines come from the second one that the
    // reload creates. All objects are woken and enabled before the first start.
    EXPECT_EQ(lifecycle(h.log()),
              (Lines{"frame 1", "LA.on_disable", "LP.on_disable", "LA.on_destroy", "LP.on_destroy",
                     "Lookout sees the next scene: no", "KA.awake", "KA.on_enable", "KG.awake", "KG.on_enable", "LA.awake", "LA.on_enable", "LP.awake", "LP.on_enable",
                     "KA.start", "KG.start", "LA.start", "LP.start"}))
        << "the old Local goes, a fresh Local and a second Keeper come";
}

struct BadRequest {
    const char* name;
    std::function<void(engine::SceneManager&)> request;
    const char* error;
};

class UnknownScene : public ::testing::TestWithParam<BadRequest> {};

TEST_P(UnknownScene, IsAnErrorAndChangesNothing) {
    EngineHarness h = harness();
    h.runtime.boot("Alpha");
    h.frames(1);
    GetParam().request(h.runtime.scenes());
    // The refusal comes with the call itself, so nothing is pending even before the next frame.
    EXPECT_FALSE(h.runtime.scenes().load_pending());
    h.log().clear();
    // Two frames give a wrongly accepted request time to take effect.
    h.frames(2);

    const Lines errors = h.errors();
    ASSERT_EQ(errors.size(), 1u) << h.trace.text();
    EXPECT_NE(errors[0].find(GetParam().error), std::string::npos) << errors[0];
    EXPECT_EQ(h.trace.events("scene.load").size(), 1u) << "only the boot's";
    EXPECT_EQ(h.runtime.scenes().current_name(), "Alpha");
    EXPECT_EQ(lifecycle(h.log()), (Lines{"frame 1", "frame 2"}));
}

// With three scenes the valid indices are 0 to 2, so 3 is the first one past the end. The third
// case checks the part of the message that names the index.
INSTANTIATE_TEST_SUITE_P(
    Requests, UnknownScene,
    ::testing::Values(BadRequest{"Name", [](engine::SceneManager& s) { s.load_async("Gamma"); },
                                 "Scene 'Gamma' cannot be loaded: it is not in the build list"},
                      BadRequest{"IndexPastTheEnd", [](engine::SceneManager& s) { s.load_async(3); },
                                 "Scene with build index 3 cannot be loaded: the build list has 3 scenes"},
                      BadRequest{"NegativeIndex", [](engine::SceneManager& s) { s.load_async(-1); },
                                 "Scene with build index -1 cannot be loaded"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneSwitch, ASceneThatFailsToBuildLeavesTheCurrentOneInPlace) {
    EngineHarness h = harness();
    h.runtime.boot("Alpha");
    h.frames(1);
    // This name is in the build list, so the request is accepted and the failure comes only when
    // the scene is built.
    h.runtime.scenes().load_async("Broken");
    h.log().clear();
    h.frames(2);

    const Lines errors = h.errors();
    ASSERT_EQ(errors.size(), 1u) << h.trace.text();
    EXPECT_NE(errors[0].find("Scene 'Broken' failed to load: "), std::string::npos) << errors[0];
    // The message leads to the place: file, line and column, then the object's path and the field
    // that Recorder does not have.
    EXPECT_NE(errors[0].find("scenes/Broken.yaml:6:29: /Bad: Recorder.volume: expected a field of Recorder"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(h.runtime.scenes().current_name(), "Alpha");
    EXPECT_EQ(h.trace.events("scene.loaded").size(), 1u) << "only the boot's";
    EXPECT_EQ(h.runtime.find("Fine"), nullptr) << "nothing of the broken scene is left";
    // No on_disable or on_destroy is logged, so the failure is known before the current scene is
    // touched.
    EXPECT_EQ(lifecycle(h.log()), (Lines{"frame 1", "frame 2"}));
    EXPECT_NE(std::find(h.log().begin(), h.log().end(), "LA.update"), h.log().end());
}

}  // namespace
}  // namespace engine_test
