/*
 * Follows values from content files into typed component fields and back into text, and follows
 * event entries from content to the methods they call. harness() registers the four classes below
 * and opens the binding content; the tests then boot its Fields or Events scene and run frames
 * before they look. Called methods write to a shared log that the tests read with h.log(), while
 * failed calls appear in h.errors(). The tests clear the log just before invoking, so that it
 * holds only what the event caused.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/binding/EventList.h"
#include "engine/binding/FieldCodec.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::Ref;
using engine::SceneObject;

// A field of every type the designer may set.
class KitchenSink : public engine::Component {
    ENGINE_COMPONENT(KitchenSink, engine::Component)
public:
    // The names are the keys used in content, and fields() lists them in the order bound here,
    // which ShowsFieldsTheWayContentWritesThem expects.
    static void bind(engine::Binder<KitchenSink>& b) {
        b.field("flag", &KitchenSink::flag);
        b.field("count", &KitchenSink::count);
        b.field("speed", &KitchenSink::speed);
        b.field("label", &KitchenSink::label);
        b.field("offset", &KitchenSink::offset);
        b.field("turn", &KitchenSink::turn);
        b.field("target", &KitchenSink::target);
        b.field("recorder", &KitchenSink::recorder);
        b.field("crate", &KitchenSink::crate);
        b.field("click", &KitchenSink::click);
        b.field("icon", &KitchenSink::icon);
        b.field("ad", &KitchenSink::ad);
        b.field("chrome", &KitchenSink::chrome);
        b.field("counts", &KitchenSink::counts);
        b.field("targets", &KitchenSink::targets);
        b.field("nothing", &KitchenSink::nothing);
    }
    bool flag = false;
    std::int32_t count = 0;
    float speed = 0;
    std::string label;
    engine::Vec3 offset;
    engine::Quat turn = engine::Quat::identity();
    Ref<SceneObject> target;
    Ref<Recorder> recorder;
    // This pointer and the four asset pointers after it refer to assets that the component does
    // not own. They are null unless content names an asset.
    const engine::Template* crate = nullptr;
    const engine::AudioClip* click = nullptr;
    const engine::Sprite* icon = nullptr;
    const engine::Texture* ad = nullptr;
    const engine::Material* chrome = nullptr;
    std::vector<std::int32_t> counts;
    std::vector<Ref<SceneObject>> targets;
    // Stays empty after loading, to show that a null reference reads as false and is shown as
    // null.
    Ref<SceneObject> nothing;
};

class Trigger : public engine::Component {
    ENGINE_COMPONENT(Trigger, engine::Component)
public:
    // Binding the list as a field lets content fill in the calls; the tests then invoke it
    // directly.
    static void bind(engine::Binder<Trigger>& b) { b.field("on_fire", &Trigger::on_fire); }
    engine::EventList on_fire;
};

class Grumpy : public engine::Component {
    ENGINE_COMPONENT(Grumpy, engine::Component)
public:
    static void bind(engine::Binder<Grumpy>& b) { b.method("Ping", &Grumpy::Ping); }
    // Throws so that a test can see a failing entry become a logged error while the other entries
    // are still called.
    void Ping() { throw std::runtime_error("not now"); }
};

class Dial : public engine::Component {
    ENGINE_COMPONENT(Dial, engine::Component)
public:
    static void bind(engine::Binder<Dial>& b) { b.method("Set", &Dial::Set); }
    // Logs the value it receives, which tells an entry's own arg from the value passed to invoke.
    void Set(int value) { note(runtime(), "dial " + std::to_string(value)); }
};

// The classes are registered through the harness because a scene that names an unregistered class
// is refused.
EngineHarness harness() {
    return EngineHarness(engine_data("binding"), [](engine::ClassRegistry& r) {
        r.add<KitchenSink>();
        r.add<Trigger>();
        r.add<Grumpy>();
        r.add<Dial>();
    });
}

TEST(FieldCodec, ReadsEveryFieldTypeFromContent) {
    EngineHarness h = harness();
    h.runtime.boot("Fields");
    h.frames(1);
    const KitchenSink& sink = h.component<KitchenSink>("/Sink");
    EXPECT_TRUE(sink.flag);
    // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit an
    // int, so -2147483648 would not be an int literal.
    EXPECT_EQ(sink.count, -2147483647 - 1);
    EXPECT_FLOAT_EQ(sink.speed, 2.5f);
    EXPECT_EQ(sink.label, "two words");
    EXPECT_EQ(engine::FieldCodec<engine::Vec3>::show(sink.offset), "[1, 2.5, -3]");
    // Content gives the turn as angles in degrees, [0, 90, 0], but the field holds a quaternion.
    // Converting back rounds, hence the tolerance.
    const engine::Vec3 euler = sink.turn.euler();
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 90.0f, 1e-3f);
    EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
    EXPECT_EQ(sink.target.get(), &h.object("/Other"));
    // Both references lead to /Other, but this one is typed, so it resolves to the Recorder on
    // that object and not to the object itself.
    EXPECT_EQ(sink.recorder.get(), h.object("/Other").get_component<Recorder>());
    ASSERT_NE(sink.crate, nullptr);
    EXPECT_EQ(sink.crate->path, "Props/Crate");
    ASSERT_NE(sink.click, nullptr);
    EXPECT_EQ(sink.click->name, "Click");
    EXPECT_FLOAT_EQ(sink.click->length, 0.4f);
    // Asserted, not just expected, because the next lines read through these pointers.
    ASSERT_TRUE(sink.icon && sink.ad && sink.chrome);
    EXPECT_EQ(sink.icon->name, "CoinIcon");
    EXPECT_EQ(sink.ad->name, "AdIcon");
    EXPECT_EQ(sink.chrome->name, "Chrome");
    EXPECT_EQ(sink.counts, (std::vector<std::int32_t>{3, 1, 2}));
    ASSERT_EQ(sink.targets.size(), 2u);
    // A component may refer to the object it sits on.
    EXPECT_EQ(sink.targets[1].get(), &h.object("/Sink"));
    EXPECT_FALSE(sink.nothing);
}

TEST(FieldCodec, ShowsFieldsTheWayContentWritesThem) {
    EngineHarness h = harness();
    h.runtime.boot("Fields");
    h.frames(1);
    // The sink must stay the first component of /Sink. It is held by its base class, so the fields
    // are found through the class info, not through the C++ type.
    const engine::Component& sink = *h.object("/Sink").components().front();
    std::vector<std::string> shown;
    for (const engine::FieldInfo* field : engine::ClassInfo::of(sink).fields())
        shown.push_back(field->name + ": " + field->show(sink));
    // Strings are shown in quotes, objects by path, a component by the path of its object, a
    // template by its path and other assets by name.
    EXPECT_EQ(shown, (std::vector<std::string>{"flag: true", "count: -2147483648", "speed: 2.5", "label: \"two words\"",
                                               "offset: [1, 2.5, -3]", "turn: [0, 90, 0]", "target: /Other",
                                               "recorder: /Other", "crate: Props/Crate", "click: Click",
                                               "icon: CoinIcon", "ad: AdIcon", "chrome: Chrome", "counts: [3, 1, 2]",
                                               "targets: [/Other, /Sink]", "nothing: null"}));
}

TEST(FieldCodec, ADisabledComponentWakesButNeitherEnablesNorStartsUntilEnabled) {
    EngineHarness h = harness();
    h.runtime.boot("Fields");
    // Two frames would be enough for an enabled component to start, so a component still not
    // started is held back by being disabled.
    h.frames(2);
    engine::Component& off = *h.object("/Sink").components()[1];
    EXPECT_FALSE(off.enabled());
    EXPECT_FALSE(off.started());
    off.set_enabled(true);
    h.frames(1);
    EXPECT_TRUE(off.started());
}

TEST(EventList, CallsEachEntryAndLogsTheOnesThatFail) {
    EngineHarness h = harness();
    h.runtime.boot("Events");
    h.frames(1);
    // The target is destroyed and a frame run before the event fires, so that one entry points to
    // an object that is gone.
    h.runtime.destroy(h.object("/Panel/Gone"));
    h.frames(1);
    h.log().clear();
    // The value 3 reaches the entry that has no arg, giving "dial 3", while the entry with its own
    // arg gives "dial 9". Two entries fail and the other four still reach their methods.
    h.component<Trigger>("/Panel").on_fire.invoke(h.runtime.world(), engine::MethodArg(3));
    EXPECT_EQ(h.log(), (std::vector<std::string>{"screen.say hello", "dial 3", "dial 9", "screen.ping"}))
        << "an entry without arg receives the event's value";
    const auto errors = h.errors();
    ASSERT_EQ(errors.size(), 2u) << h.trace.text();
    EXPECT_NE(errors[0].find("Event call Recorder.Ping: target is destroyed"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Grumpy on /Panel/Screen: Ping failed: not now"), std::string::npos) << errors[1];
}

TEST(EventList, ACallWithoutTargetGoesToTheFirstActiveComponentOfItsClass) {
    EngineHarness h = harness();
    h.runtime.boot("Events");
    h.frames(1);
    const engine::EventList& calls = h.component<Trigger>("/Caller").on_fire;
    EXPECT_EQ(engine::FieldCodec<engine::EventList>::show(calls), "[{call: Dial.Set, arg: 5}]");
    h.log().clear();
    // No value is passed here, so the 5 comes from the entry's arg.
    calls.invoke(h.runtime.world());
    EXPECT_EQ(h.log(), (std::vector<std::string>{"dial 5"}));
    EXPECT_TRUE(h.errors().empty());

    // Takes away the last active Dial. The target is looked up at each invoke, so the same list
    // that worked a moment ago now logs an error.
    h.object("/Panel/Dial").set_active(false);
    h.log().clear();
    calls.invoke(h.runtime.world());
    EXPECT_TRUE(h.log().empty()) << "the inactive dials are not called";
    ASSERT_EQ(h.errors().size(), 1u);
    EXPECT_NE(h.errors()[0].find("Event call Dial.Set: no active Dial in the scene"), std::string::npos)
        << h.errors()[0];
}

}  // namespace
}  // namespace engine_test
