/*
 * Plays one randomly driven scene twice with the same seed and demands identical trace text, then
 * once more with another seed and demands a difference. run_chaos builds a harness, attaches a
 * second trace writer, schedules one scripted call, boots and runs three seconds. During the run
 * Chaos spawns objects and Mote moves and removes them, both drawing from the runtime's single
 * random source, so the order of draws is shared state: one draw more or less shifts every value
 * after it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/binding/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/platform/DeviceClock.h"
#include "engine/runtime/ScriptedInput.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

std::string show(const engine::Vec3& v) { return engine::FieldCodec<engine::Vec3>::show(v); }

class Chaos : public engine::Component {
    ENGINE_COMPONENT(Chaos, engine::Component)
public:
    // spawn() dereferences mote without a test, so the content has to supply it; rate may stay at
    // its default of 0.
    static void bind(engine::Binder<Chaos>& b) {
        b.field("mote", &Chaos::mote).required();
        b.field("rate", &Chaos::rate);
        b.method("Burst", &Chaos::Burst);
    }
    void update() override {
        // The draw happens on every update, spawn or not, so the random sequence advances at a
        // steady pace here.
        if (runtime().random().range(0, 100) < rate) spawn();
    }
    void Burst(int count) {
        for (int i = 0; i < count; ++i) spawn();
    }
    const engine::Template* mote = nullptr;
    std::int32_t rate = 0;

private:
    void spawn() {
        engine::Random& random = runtime().random();
        // A braced list is evaluated left to right, so x is drawn before z with any compiler.
        // Arguments of an ordinary call have no such fixed order.
        const engine::Vec3 at{random.range(-10.0f, 10.0f), 0.0f, random.range(-10.0f, 10.0f)};
        engine::SceneObject& copy = runtime().instantiate(*mote, at, engine::Quat::identity());
        copy.set_name("Mote" + std::to_string(++spawned));
        log().info("spawn " + copy.name() + " at " + show(at));
    }
    int spawned = 0;
};

class Mote : public engine::Component {
    ENGINE_COMPONENT(Mote, engine::Component)
public:
    void start() override {
        const float lifetime = runtime().random().range(0.1f, 1.0f);
        start_routine(drift());
        // One branch asks for a delayed destroy, the other leaves it to a routine that hides the
        // object first, so one run covers both ways out.
        if (runtime().random().value() < 0.5f)
            runtime().destroy(object(), lifetime);
        else
            start_routine(hide_after(lifetime));
    }
    void on_destroy() override { log().info(object().name() + " gone"); }

private:
    engine::Routine drift() {
        // The loop has no exit of its own; the routine lasts until the engine drops it.
        for (;;) {
            co_await engine::wait_seconds(runtime().random().range(0.05f, 0.2f));
            transform().translate({runtime().random().range(-1.0f, 1.0f), 0.0f, 0.0f});
            log().info(object().name() + " at " + show(transform().position()));
        }
    }
    engine::Routine hide_after(float seconds) {
        co_await engine::wait_seconds(seconds);
        object().set_active(false);
        runtime().destroy(object());
    }
};

void add_classes(engine::ClassRegistry& registry) {
    registry.add<Chaos>();
    registry.add<Mote>();
}

std::string run_chaos(std::uint32_t seed) {
    engine::RuntimeOptions options;
    options.seed = seed;
    // A fixed start time keeps the machine's clock out of the trace.
    options.clock_start = engine::DeviceClock::ticks_of(2026, 1, 1, 12, 0, 0);
    EngineHarness h(engine_data("chaos"), add_classes, options);
    std::ostringstream out;
    engine::JsonlTraceWriter jsonl(out);
    h.runtime.trace().add_writer(jsonl);
    EXPECT_EQ(h.runtime.input().add_call("1.5:Chaos.Burst=6"), std::nullopt);
    h.runtime.boot();
    h.runtime.run(3.0);
    EXPECT_EQ(out.str(), h.trace.text()) << "the two writers of JSON lines agree";
    EXPECT_TRUE(h.errors().empty()) << h.trace.text();
    return out.str();
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    // The search resumes one character after each hit, so overlapping matches count: "aa" is found
    // twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

TEST(Determinism, TheSameSeedGivesTheSameTraceByteForByte) {
    const std::string first = run_chaos(7);
    const std::string second = run_chaos(7);
    EXPECT_EQ(first, second);
    // The run must exercise what it claims to: spawning, moving, hiding and destruction.
    EXPECT_GT(count(first, "\"message\":\"spawn "), 20u);
    EXPECT_GT(count(first, " gone\""), 10u);
    EXPECT_GT(count(first, "\"event\":\"active\""), 3u);
    EXPECT_EQ(count(first, "\"event\":\"call\""), 1u);
    EXPECT_NE(first, run_chaos(8)) << "the seed decides";
}

}  // namespace
}  // namespace engine_test
