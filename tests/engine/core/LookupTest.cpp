/*
 * Checks how objects and components are found by name, tag, type and path, and how the answers
 * change when objects are switched off, retagged, destroyed, renamed or moved. The harness boots a
 * scene and runs one frame, then its helpers turn each search result into a path, a list of paths
 * or a number to compare. Searches by name, tag and type pass over inactive objects, while a full
 * path still reaches them. Activation and tag changes count at once; destruction shows only after
 * another frame has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::SceneObject;
using Names = std::vector<std::string>;

class Marker : public engine::Component {
    ENGINE_COMPONENT(Marker, engine::Component)
public:
    // Binding the field lets scene data set it: the tests expect 1 and 4, where an unset Marker
    // would hold 0.
    static void bind(engine::Binder<Marker>& b) { b.field("value", &Marker::value); }
    std::int32_t value = 0;
};

struct LookupHarness {
    // Marker is registered before boot, since the scene that boot builds contains Markers.
    LookupHarness() : h(engine_data("lookup"), [](engine::ClassRegistry& r) { r.add<Marker>(); }) {
        h.runtime.boot("Lookups");
        h.frames(1);
    }
    Names tagged(const std::string& tag) const {
        Names names;
        for (const SceneObject* object : h.runtime.world().find_all_with_tag(tag)) names.push_back(object->path());
        return names;
    }
    // Paths start with a slash, so "none" cannot be mistaken for a found object.
    std::string first_tagged(const std::string& tag) const {
        const SceneObject* found = h.runtime.find_with_tag(tag);
        return found ? found->path() : "none";
    }
    std::string named(const std::string& name) const {
        const SceneObject* found = h.runtime.find(name);
        return found ? found->path() : "none";
    }
    // -1 means that no active Marker was found; 0 would look like a Marker left at its default.
    std::int32_t first_marker() const {
        const Marker* found = h.runtime.find_object_of_type<Marker>();
        return found ? found->value : -1;
    }
    EngineHarness h;
};

TEST(Lookups, FindActiveObjectsOnly) {
    LookupHarness l;
    EXPECT_EQ(l.named("Alpha"), "/Alpha");
    EXPECT_EQ(l.named("Hidden"), "none");
    EXPECT_EQ(l.named("Nested"), "none") << "active itself, but under an inactive parent";
    EXPECT_EQ(l.tagged("Enemy"), (Names{"/Alpha", "/Beta"}));
    EXPECT_EQ(l.first_marker(), 1);
    // Content paths see every object, whatever its state.
    EXPECT_NE(l.h.runtime.world().find_by_path("/Hidden"), nullptr);
    EXPECT_NE(l.h.runtime.world().find_by_path("/Shelf/Nested"), nullptr);
    // A path has to be complete from the root: Nested exists, but under Shelf.
    EXPECT_EQ(l.h.runtime.world().find_by_path("/Nested"), nullptr);

    // No frame runs between this and the checks, so going inactive must take effect on all three
    // searches at once.
    l.h.object("/Alpha").set_active(false);
    EXPECT_EQ(l.named("Alpha"), "none");
    EXPECT_EQ(l.first_tagged("Enemy"), "/Beta");
    EXPECT_EQ(l.first_marker(), 4);
}

TEST(Lookups, TagSearchesFollowActivationAndSetTagInSceneOrder) {
    LookupHarness l;
    // Shelf is switched on before Hidden, so a list kept in activation order would put Nested
    // ahead of Hidden. Nested needs no call of its own, being active already below an inactive
    // parent.
    l.h.object("/Shelf").set_active(true);
    l.h.object("/Hidden").set_active(true);
    EXPECT_EQ(l.tagged("Enemy"), (Names{"/Alpha", "/Hidden", "/Shelf/Nested", "/Beta"}))
        << "scene order, not the order of activation";

    // One object enters the Enemy group and one leaves it, so a stale entry or a missing one would
    // both show in the next list.
    l.h.object("/Gamma").set_tag("Enemy");
    l.h.object("/Alpha").set_tag("Friend");
    EXPECT_EQ(l.tagged("Enemy"), (Names{"/Hidden", "/Shelf/Nested", "/Beta", "/Gamma"}));
    EXPECT_EQ(l.tagged("Friend"), (Names{"/Alpha"}));
    EXPECT_EQ(l.first_tagged("Enemy"), "/Hidden");
    EXPECT_EQ(l.h.object("/Alpha").tag(), "Friend");
}

TEST(Lookups, DestroyedObjectsLeaveEveryIndexAtTheEndOfTheFrame) {
    LookupHarness l;
    l.h.runtime.destroy(l.h.object("/Alpha"));
    EXPECT_EQ(l.named("Alpha"), "/Alpha") << "still there until the frame ends";
    l.h.frames(1);
    EXPECT_EQ(l.named("Alpha"), "none");
    EXPECT_EQ(l.tagged("Enemy"), (Names{"/Beta"}));
    EXPECT_EQ(l.first_marker(), 4);
    EXPECT_EQ(l.h.runtime.world().find_by_path("/Alpha"), nullptr);
}

// A lookup by a base class finds the derived classes' instances too, in
// creation order, and follows activation and destruction.
TEST(Lookups, ByTypeFindsDerivedClassesInCreationOrder) {
    LookupHarness l;
    engine::World& world = l.h.runtime.world();
    SceneObject& root = world.create("Recorders");
    // By execution order (Early -10, Recorder unset, Late 10) "early" would come before "late".
    // The list is arranged so that creation order gives a different answer.
    const std::vector<std::string> kinds{"late", "plain", "early", "plain2"};
    for (const std::string& kind : kinds) {
        SceneObject& object = world.create(kind, &root);
        // Every branch ends as a reference to the component just added, seen as its Recorder base,
        // so the name is set on that component and not on a sliced copy.
        Recorder& recorder = kind == "late"    ? object.add_component<Late>()
                             : kind == "early" ? static_cast<Recorder&>(object.add_component<Early>())
                                               : object.add_component<Recorder>();
        recorder.name = kind;
    }
    world.wake(root);
    // Searches afresh on each call, so the same lambda serves before and after the changes.
    auto recorders = [&] {
        Names names;
        world.for_each_object_of_type<Recorder>([&](Recorder& found) { names.push_back(found.name); });
        return names;
    };
    EXPECT_EQ(recorders(), kinds);
    EXPECT_EQ(l.h.runtime.find_object_of_type<Recorder>()->name, "late");
    EXPECT_EQ(l.h.runtime.find_object_of_type<Early>()->name, "early") << "a derived class finds only its own";
    EXPECT_EQ(world.find_objects_of_type<Late>().size(), 1u);

    // Two ways of leaving the index are tried together: "late" drops out by going inactive,
    // "early" by destruction, which needs the frame that follows.
    l.h.object("/Recorders/late").set_active(false);
    l.h.runtime.destroy(l.h.object("/Recorders/early"));
    l.h.frames(1);
    EXPECT_EQ(recorders(), (Names{"plain", "plain2"}));
    EXPECT_EQ(l.h.runtime.find_object_of_type<Recorder>()->name, "plain");
    EXPECT_EQ(l.h.runtime.find_object_of_type<Early>(), nullptr);
}

// Paths are kept once made; a rename or a new parent must show below too.
TEST(Lookups, PathsFollowRenamesAndNewParents) {
    LookupHarness s;
    engine::World& world = s.h.runtime.world();
    SceneObject& car = world.create("Car");
    SceneObject& body = world.create("Body", &car);
    SceneObject& light = world.create("Light", &body);
    SceneObject& garage = world.create("Garage");
    // Reading the path here makes it a kept one, so the later checks show that changes further up
    // reach a grandchild's kept path.
    EXPECT_EQ(light.path(), "/Car/Body/Light");
    car.set_name("Truck");
    EXPECT_EQ(light.path(), "/Truck/Body/Light");
    body.set_parent(&garage);
    EXPECT_EQ(light.path(), "/Garage/Body/Light");
    EXPECT_EQ(car.path(), "/Truck");
    // A null parent makes Body a root, and Light's path loses its first part with it.
    body.set_parent(nullptr);
    EXPECT_EQ(light.path(), "/Body/Light");
}

}  // namespace
}  // namespace engine_test
