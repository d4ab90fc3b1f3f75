// Components keep their class and the engine's record of them in their
// pool's block, found from their address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using Lines = std::vector<std::string>;

TEST(ComponentBlock, ComponentsAcrossBlocksKeepTheirClassCreationOrderHandlesAndTimers) {
    EngineHarness h{engine_data("lifecycle")};
    h.runtime.boot("Empty");
    h.frames(1);
    engine::World& world = h.runtime.world();
    // Several blocks' worth, and a part of one more.
    const std::size_t count = 2 * engine::ComponentBlock::capacity(sizeof(Recorder)) + 5;
    std::vector<engine::SceneObject*> roots;
    std::vector<Recorder*> made;
    auto make = [&](std::size_t i) {
        engine::SceneObject& object = world.create("R" + std::to_string(i));
        Recorder& recorder = object.add_component<Recorder>();
        recorder.name = std::to_string(i);
        roots.push_back(&object);
        made.push_back(&recorder);
    };
    for (std::size_t i = 0; i < count; ++i) make(i);
    h.log().clear();
    world.wake(roots);
    // Waking sorts by execution order, then by the creation number each record holds.
    Lines awake;
    for (const std::string& line : h.log())
        if (line.ends_with(".awake")) awake.push_back(line);
    ASSERT_EQ(awake.size(), count);
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(awake[i], std::to_string(i) + ".awake");
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(made[i]->component_class().name(), "Recorder") << i;
        EXPECT_EQ(engine::Ref<Recorder>(made[i]).get(), made[i]) << i;
    }

    // Timers counted on the right record: cancelling one's leaves its neighbours'.
    const std::size_t late = count - 2;
    made[late]->invoke("Ping", 0.5f);
    made[late + 1]->invoke("Ping", 0.5f);
    made[late]->cancel_invoke();
    h.log().clear();
    h.frames(60);
    Lines pinged;
    for (const std::string& line : h.log())
        if (line.ends_with(".ping")) pinged.push_back(line);
    EXPECT_EQ(pinged, Lines{std::to_string(late + 1) + ".ping"});

    // Those made in the places of the gone start afresh and in their own order.
    for (std::size_t i = 0; i < count; i += 2) world.destroy(*roots[i]);
    h.frames(1);
    const engine::Ref<Recorder> kept(made[1]);
    roots.clear();
    made.clear();
    for (std::size_t i = count; i < count + 40; ++i) make(i);
    h.log().clear();
    world.wake(roots);
    Lines again;
    for (const std::string& line : h.log())
        if (line.ends_with(".awake")) again.push_back(line);
    Lines expected;
    for (std::size_t i = count; i < count + 40; ++i) expected.push_back(std::to_string(i) + ".awake");
    EXPECT_EQ(again, expected);
    EXPECT_NE(kept.get(), nullptr);
    for (Recorder* recorder : made) EXPECT_EQ(engine::Ref<Recorder>(recorder).get(), recorder);
}

}  // namespace
}  // namespace engine_test
