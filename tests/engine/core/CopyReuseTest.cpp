// A copy of a template that goes leaves its objects and components to the
// next copy of the same template: that copy must be as new in everything the
// game can see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/World.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::Ref;
using engine::SceneObject;

// Enough copies going at once for the world to take their remains out of its
// lists, after which they can be handed out again.
constexpr int copies = 100;

struct Made {
    SceneObject* object;
    Ref<SceneObject> handle;
    Ref<Recorder> recorder;
};

std::vector<Made> make_copies(EngineHarness& h) {
    const engine::Template& leftover = *h.content.find_template("Leftover");
    std::vector<Made> made;
    for (int i = 0; i < copies; ++i) {
        SceneObject& copy = h.runtime.instantiate(leftover, {}, engine::Quat::identity());
        made.push_back({&copy, &copy, copy.get_component<Recorder>()});
    }
    return made;
}

TEST(CopyReuse, ACopyMadeFromAGoneOneIsNewInEverythingTheGameSees) {
    EngineHarness h(engine_data("lifecycle"));
    h.runtime.boot("Empty");
    h.frames(1);
    const std::vector<Made> first = make_copies(h);
    h.frames(1);
    for (const Made& made : first) {
        // What a copy's life changes: its own fields, tag, name, an added component.
        made.recorder->name = "worn";
        made.object->set_tag("Player");
        made.object->set_name("Renamed");
        made.object->add_component<Recorder>().name = "added";
        h.runtime.destroy(*made.object);
    }
    h.frames(1);
    h.log().clear();

    const std::vector<Made> second = make_copies(h);
    h.frames(1);
    std::size_t reused = 0;
    for (const Made& made : second) {
        const bool same_place = std::any_of(first.begin(), first.end(),
                                            [&](const Made& gone) { return gone.object == made.object; });
        if (same_place) ++reused;
        EXPECT_EQ(made.object->components().size(), 1u) << made.object->path();
        EXPECT_EQ(made.recorder->name, "left") << made.object->path();
        EXPECT_EQ(made.object->tag(), "Untagged") << made.object->path();
        EXPECT_TRUE(made.object->name().starts_with("Leftover (")) << made.object->path();
        EXPECT_EQ(made.object->path(), "/" + made.object->name());
        EXPECT_TRUE(made.object->active_in_hierarchy());
        EXPECT_EQ(made.recorder->object().transform().position().x, 0.0f);
    }
    // The copies were really made from the gone ones, and the handles to
    // those no longer reach anything.
    EXPECT_EQ(reused, static_cast<std::size_t>(copies));
    for (const Made& gone : first) {
        EXPECT_FALSE(gone.handle);
        EXPECT_FALSE(gone.recorder);
    }
    EXPECT_EQ(h.runtime.world().find_with_tag("Player"), nullptr);
    // Each went through a new life: awake, on_enable and start, then frames.
    EXPECT_EQ(std::count(h.log().begin(), h.log().end(), "left.awake"), copies);
    EXPECT_EQ(std::count(h.log().begin(), h.log().end(), "left.start"), copies);
    EXPECT_EQ(std::count(h.log().begin(), h.log().end(), "left.update"), copies);
    EXPECT_EQ(std::count(h.log().begin(), h.log().end(), "added.awake"), 0);
}

// A wave's soldiers die one by one, each in a frame of its own: each must
// be the spare of the next copy, not wait for enough others to go with it.
TEST(CopyReuse, ACopyThatGoesAloneIsTheSpareOfTheNext) {
    EngineHarness h(engine_data("lifecycle"));
    h.runtime.boot("Empty");
    h.frames(1);
    const engine::Template& leftover = *h.content.find_template("Leftover");
    SceneObject* gone = &h.runtime.instantiate(leftover, {}, engine::Quat::identity());
    for (int round = 0; round < 3; ++round) {
        h.frames(1);
        h.runtime.destroy(*gone);
        h.frames(1);
        SceneObject& next = h.runtime.instantiate(leftover, {}, engine::Quat::identity());
        EXPECT_EQ(&next, gone) << "round " << round;
        gone = &next;
    }
}

TEST(CopyReuse, AComponentAddedToAGoneCopyServesTheNextOfItsClass) {
    EngineHarness h(engine_data("lifecycle"));
    h.runtime.boot("Empty");
    h.frames(1);
    std::vector<Recorder*> added;
    for (const Made& made : make_copies(h)) {
        Recorder& extra = made.object->add_component<Recorder>();
        extra.name = "added";
        added.push_back(&extra);
        h.runtime.destroy(*made.object);
    }
    h.frames(1);
    SceneObject& plain = h.runtime.world().create("Plain");
    Recorder& fresh = plain.add_component<Recorder>();
    EXPECT_NE(std::find(added.begin(), added.end(), &fresh), added.end());
    EXPECT_EQ(fresh.name, "");
    EXPECT_EQ(&fresh.object(), &plain);
    EXPECT_FALSE(fresh.started());
}

}  // namespace
}  // namespace engine_test
