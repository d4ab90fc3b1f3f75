/*
 * Exercises buttons, dropdowns and sliders in a small loaded scene and checks the two places where
 * their effects show up: the calls they make on another component and the events they write to the
 * trace. A test component records each call it gets, and it must be registered beside the built-in
 * classes before the content is read. Each test builds its own scene, so counts start from zero,
 * then changes widgets directly or queues timed input and runs the scene past that time. The
 * recorded calls and the trace are compared separately, because a silent change writes an event
 * but makes no call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/binding/Binder.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ScriptedInput.h"
#include "engine/trace/TraceWriters.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "tests/TraceBodies.h"

namespace {

// Where the fixture's widgets send their calls.
class Receiver : public engine::Component {
    ENGINE_COMPONENT(Receiver, engine::Component)
public:
    // The tests never call these methods themselves, so a recorded value proves that a widget
    // reached the component through one of the names bound here.
    static void bind(engine::Binder<Receiver>& b) {
        b.method("bump", &Receiver::bump);
        b.method("take_index", &Receiver::take_index);
        b.method("take_level", &Receiver::take_level);
    }
    void bump() { ++bumps; }
    void take_index(int index) { indices.push_back(index); }
    void take_level(float level) { levels.push_back(level); }

    int bumps = 0;
    std::vector<int> indices;
    std::vector<float> levels;
};

// Built once on first use and kept until the program ends, so every scene's content library can be
// given the same registry.
const engine::ClassRegistry& classes() {
    static const engine::ClassRegistry registry = [] {
        engine::ClassRegistry made;
        engine::register_builtin_classes(made);
        made.add<Receiver>();
        return made;
    }();
    return registry;
}

using testing_support::body;

// The Controls scene, loaded and started.
struct Controls {
    Controls() {
        // The writer is attached before boot, so that events written while the scene loads are
        // captured too.
        runtime.trace().add_writer(trace);
        runtime.boot("Controls");
        runtime.run(std::nullopt, 1);
    }
    template <class T>
    T& at(const std::string& path) {
        // The path must exist and the object must carry a T, as both pointers are dereferenced
        // unchecked.
        return *runtime.world().find_by_path(path)->get_component<T>();
    }
    Receiver& receiver() { return at<Receiver>("/Receiver"); }

    // Members are initialised in declaration order, and the runtime is constructed from the
    // content, so the content has to stay above it.
    engine::ContentLibrary content{std::string(OUTRIDER_TEST_DATA_DIR) + "/widgets", classes()};
    engine::Runtime runtime{content};
    engine::RecordingTraceWriter trace;
};

TEST(Button, ScriptedPressRunsOnClickCalls) {
    Controls scene;
    // Scripted input is written as time, colon, path. A false result means the text was accepted;
    // the press itself happens only once the run below passes 0.1 seconds.
    ASSERT_FALSE(scene.runtime.input().add_press("0.1:/Canvas/Button"));
    scene.runtime.run(0.5);
    EXPECT_EQ(scene.receiver().bumps, 1);
    EXPECT_TRUE(scene.trace.matching({R"("level":"warning")"}).empty());
}

// One click makes two calls here: it shows the panel and hides the very button that was pressed.
TEST(Button, OnClickCanShowAndHideObjects) {
    Controls scene;
    ASSERT_FALSE(scene.runtime.input().add_press("0.1:/Canvas/Open"));
    scene.runtime.run(0.5);
    EXPECT_TRUE(scene.runtime.world().find_by_path("/Canvas/Panel")->active_self());
    EXPECT_FALSE(scene.runtime.world().find_by_path("/Canvas/Open")->active_self());
    EXPECT_EQ(scene.trace.matching({R"("event":"active")", R"("path":"/Canvas/Panel")", R"("value":true)"}).size(), 1u);
}

// A press that cannot be delivered must leave exactly one warning with its reason and make no
// call.
TEST(Button, RefusedPressIsLoggedAndCallsNothing) {
    struct Case {
        const char* reason;
        std::function<void(engine::Button&)> make_unpressable;
    };
    // The inactive case switches off the button's parent, so it covers a button that is hidden
    // only through its hierarchy.
    const Case cases[] = {
        {"it is not interactable", [](engine::Button& b) { b.set_interactable(false); }},
        {"it is inactive", [](engine::Button& b) { b.object().parent()->set_active(false); }},
        {"it is disabled", [](engine::Button& b) { b.set_enabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A new scene for each case keeps one case's changes and warnings out of the next.
        Controls scene;
        c.make_unpressable(scene.at<engine::Button>("/Canvas/Button"));
        ASSERT_FALSE(scene.runtime.input().add_press("0.1:/Canvas/Button"));
        scene.runtime.run(0.5);
        EXPECT_EQ(scene.receiver().bumps, 0);
        EXPECT_EQ(
            scene.trace.matching({R"("level":"warning")", std::string("Press of /Canvas/Button ignored: ") + c.reason})
                .size(),
            1u);
    }
}

TEST(Button, InteractableChangesByCodeAreRecorded) {
    Controls scene;
    auto& button = scene.at<engine::Button>("/Canvas/Button");
    button.set_interactable(false);
    // Repeating the current value must not write an event, so three calls leave two events.
    button.set_interactable(false);
    button.set_interactable(true);
    std::vector<std::string> seen;
    for (const std::string& line : scene.trace.events("interactable")) seen.push_back(body(line));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        R"({"event":"interactable","path":"/Canvas/Button","value":false})",
                        R"({"event":"interactable","path":"/Canvas/Button","value":true})",
                    }));
}

// Starting at 1, the steps go to 2 (call and event), 2 again (nothing), 99 held at 2 (nothing), 0
// without notify (event only), then 1 from scripted input (call and event). That gives two calls
// and three events.
TEST(Dropdown, ChoicePassesItsIndexOnlyWhenItChanges) {
    Controls scene;
    auto& quality = scene.at<engine::Dropdown>("/Canvas/Quality");
    EXPECT_EQ(quality.value(), 1);
    quality.set_value(2);
    quality.set_value(2);
    quality.set_value(99);  // clamped to the last option, so no change
    quality.set_value_without_notify(0);
    // A scripted call names the object, the component and method, and the argument. It runs after
    // the direct changes above, so its index comes last.
    ASSERT_FALSE(scene.runtime.input().add_call("0.1:/Canvas/Quality#Dropdown.set_value=1"));
    scene.runtime.run(0.5);

    EXPECT_EQ(scene.receiver().indices, (std::vector<int>{2, 1}));
    std::vector<std::string> seen;
    for (const std::string& line : scene.trace.events("dropdown")) seen.push_back(body(line));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        R"({"event":"dropdown","path":"/Canvas/Quality","value":2,"label":"High"})",
                        R"({"event":"dropdown","path":"/Canvas/Quality","value":0,"label":"Low"})",
                        R"({"event":"dropdown","path":"/Canvas/Quality","value":1,"label":"Medium"})",
                    }));
}

TEST(Dropdown, NewOptionsKeepTheIndexWithinThem) {
    Controls scene;
    auto& quality = scene.at<engine::Dropdown>("/Canvas/Quality");
    // Index 2 is the last of the original options, so a shorter list has to move it: two options
    // bring it to 1, and an empty list to 0 with an empty label.
    quality.set_value_without_notify(2);
    quality.set_options({"Fast", "Fancy"});
    EXPECT_EQ(quality.value(), 1);
    EXPECT_EQ(quality.label(), "Fancy");
    quality.set_options({});
    EXPECT_EQ(quality.value(), 0);
    EXPECT_EQ(quality.label(), "");
    // Neither the silent change nor the index moved by new options may reach the receiver.
    EXPECT_TRUE(scene.receiver().indices.empty());
}

// From 0.5, the value 3.0 is held at 1.0 and passed on, 1.0 again does nothing, 0.25 is only
// traced, and 0.5 is passed on. Two calls and three events remain.
TEST(Slider, ValueIsClampedAndPassedOnlyWhenItChanges) {
    Controls scene;
    auto& volume = scene.at<engine::Slider>("/Canvas/Volume");
    EXPECT_FLOAT_EQ(volume.value(), 0.5f);
    volume.set_value(3.0f);
    volume.set_value(1.0f);
    volume.set_value_without_notify(0.25f);
    volume.set_value(0.5f);
    // Exact comparison works because 1.0 and 0.5 have exact float representations.
    EXPECT_EQ(scene.receiver().levels, (std::vector<float>{1.0f, 0.5f}));
    EXPECT_EQ(scene.trace.events("slider").size(), 3u);
    EXPECT_FLOAT_EQ(volume.value(), 0.5f);
}

}  // namespace
