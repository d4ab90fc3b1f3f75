/*
 * Checks how the world finds objects by name, tag, path and component type, and how it picks names
 * for copies. LookupHarness boots a small scene and turns lookup results into paths or numbers, so
 * that a failed check prints something readable. The fixed tests change activation, tags, names,
 * parents or lifetime and then look again, running a frame only where a deferred destroy has to
 * take effect. For copy names and tag order, slow walks over the scene serve as the reference.
 * Scripted cases and seeded random changes compare the world's answers with those walks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::SceneObject;
using Names = std::vector<std::string>;

// The value read from the scene data tells markers apart, so a lookup by type shows which instance
// it returned.
class Marker : public engine::Component {
    ENGINE_COMPONENT(Marker, engine::Component)
public:
    static void bind(engine::Binder<Marker>& b) { b.field("value", &Marker::value); }
    std::int32_t value = 0;
};

struct LookupHarness {
    // Registers Marker before boot, so the scene can hold markers by the time it loads. One frame
    // then runs, and the tests start from a scene that is already going.
    LookupHarness() : h(engine_data("lookup"), [](engine::ClassRegistry& r) { r.add<Marker>(); }) {
        h.runtime.boot("Lookups");
        h.frames(1);
    }
    // Keeps the order in which the world returns the objects, because the tests compare order as
    // well as membership.
    Names tagged(const std::string& tag) const {
        Names names;
        for (const SceneObject* object : h.runtime.world().find_all_with_tag(tag)) names.push_back(object->path());
        return names;
    }
    // Gives "none" for a null result. Object paths begin with a slash, so the word can't be
    // mistaken for one.
    std::string first_tagged(const std::string& tag) const {
        const SceneObject* found = h.runtime.find_with_tag(tag);
        return found ? found->path() : "none";
    }
    std::string named(const std::string& name) const {
        const SceneObject* found = h.runtime.find(name);
        return found ? found->path() : "none";
    }
    // Gives -1 when no marker is found, which the values expected in these tests, 1 and 4, can't
    // be confused with.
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
    // A path starts at a root, so a child's bare name after the slash doesn't reach it.
    EXPECT_EQ(l.h.runtime.world().find_by_path("/Nested"), nullptr);

    // No frame runs between this change and the lookups below, so deactivation has to show at
    // once. The search by type moves on from value 1 to value 4.
    l.h.object("/Alpha").set_active(false);
    EXPECT_EQ(l.named("Alpha"), "none");
    EXPECT_EQ(l.first_tagged("Enemy"), "/Beta");
    EXPECT_EQ(l.first_marker(), 4);
}

TEST(Lookups, TagSearchesFollowActivationAndSetTagInSceneOrder) {
    LookupHarness l;
    // Shelf is switched on before Hidden on purpose: a list that merely appended newcomers would
    // put /Shelf/Nested ahead of /Hidden, and both after /Beta.
    l.h.object("/Shelf").set_active(true);
    l.h.object("/Hidden").set_active(true);
    EXPECT_EQ(l.tagged("Enemy"), (Names{"/Alpha", "/Hidden", "/Shelf/Nested", "/Beta"}))
        << "scene order, not the order of activation";

    // A new tag must take the object out of one list and put it in another. Alpha leaves the front
    // of the Enemy list, so the first match becomes /Hidden.
    l.h.object("/Gamma").set_tag("Enemy");
    l.h.object("/Alpha").set_tag("Friend");
    EXPECT_EQ(l.tagged("Enemy"), (Names{"/Hidden", "/Shelf/Nested", "/Beta", "/Gamma"}));
    EXPECT_EQ(l.tagged("Friend"), (Names{"/Alpha"}));
    EXPECT_EQ(l.first_tagged("Enemy"), "/Hidden");
    EXPECT_EQ(l.h.object("/Alpha").tag(), "Friend");
}

TEST(Lookups, DestroyedObjectsLeaveEveryIndexAtTheEndOfTheFrame) {
    LookupHarness l;
    // Only marks the object. Name lookups still return it until the frame below has run.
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
    // The first kind has execution order 10 and the third -10, so a list sorted by execution order
    // would differ from the creation order expected here.
    const std::vector<std::string> kinds{"late", "plain", "early", "plain2"};
    for (const std::string& kind : kinds) {
        SceneObject& object = world.create(kind, &root);
        Recorder& recorder = kind == "late"    ? object.add_component<Late>()
                             : kind == "early" ? static_cast<Recorder&>(object.add_component<Early>())
                                               : object.add_component<Recorder>();
        recorder.name = kind;
    }
    // Names are set before this call because the Recorder's hooks put the name into the lines they
    // log.
    world.wake(root);
    auto recorders = [&] {
        Names names;
        world.for_each_object_of_type<Recorder>([&](Recorder& found) { names.push_back(found.name); });
        return names;
    };
    EXPECT_EQ(recorders(), kinds);
    EXPECT_EQ(l.h.runtime.find_object_of_type<Recorder>()->name, "late");
    EXPECT_EQ(l.h.runtime.find_object_of_type<Early>()->name, "early") << "a derived class finds only its own";
    EXPECT_EQ(world.find_objects_of_type<Late>().size(), 1u);

    // The two leave by different routes: late by deactivation, early by a destroy that needs the
    // frame below to finish. Only the plain recorders remain, in their old order.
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
    // Asking for the path here also makes it be kept, so the checks after the rename and the moves
    // would catch a stale copy.
    EXPECT_EQ(light.path(), "/Car/Body/Light");
    car.set_name("Truck");
    EXPECT_EQ(light.path(), "/Truck/Body/Light");
    body.set_parent(&garage);
    EXPECT_EQ(light.path(), "/Garage/Body/Light");
    // Body's move must not disturb its former parent, which keeps the path its rename gave it.
    EXPECT_EQ(car.path(), "/Truck");
    body.set_parent(nullptr);
    EXPECT_EQ(light.path(), "/Body/Light");
}

// How copy names and paths were first found, by walking the scene: the
// reference the world's indexes must agree with, name for name.
class WalkedNames {
public:
    // Counts upwards from the stored number until a candidate is free; number 0 stands for the
    // plain name. The count also moves past taken candidates and never goes back. With "Crate"
    // taken and a count of 0, the first try fails, "Crate (1)" is returned and the count stands at
    // 2, so a later call starts at "Crate (2)" even if "Crate (1)" has since gone.
    std::string next(const engine::World& world, const std::string& name, const SceneObject* parent) {
        // The key uses the parent's present path, not its identity. Parents that share a path
        // share a count, and a renamed parent gets a new one. For roots the key is just a slash
        // and the name.
        std::uint32_t& made = made_[(parent != nullptr ? parent->path() : std::string()) + "/" + name];
        for (;;) {
            const std::uint32_t number = made++;
            std::string candidate = number == 0 ? name : name + " (" + std::to_string(number) + ")";
            if (!taken(world, parent, candidate)) return candidate;
        }
    }
    // Compares the parent by pointer, unlike the count, so a sibling under another parent with the
    // same path doesn't block a name.
    static bool taken(const engine::World& world, const SceneObject* parent, const std::string& name) {
        bool found = false;
        world.for_each_object([&](const SceneObject& object) {
            found = found || (object.parent() == parent && object.name() == name);
        });
        return found;
    }
    // The oldest root of that name whose tree has the rest of the path.
    static SceneObject* find(const engine::World& world, const std::string& path) {
        // The search starts at 1 to pass the leading slash. "/Rack/Crate" gives slash 5, root
        // "Rack" and remainder "Crate"; "/Rack" has no second slash, so all of it after the first
        // is the root's name.
        const auto slash = path.find('/', 1);
        const std::string root = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        SceneObject* found = nullptr;
        world.for_each_object([&](SceneObject& object) {
            if (found != nullptr || object.parent() != nullptr || object.name() != root) return;
            // A root without the rest of the path leaves found null, so the walk goes on to the
            // next root of the same name.
            found = slash == std::string::npos ? &object : object.find_child(path.substr(slash + 1));
        });
        return found;
    }

private:
    std::map<std::string, std::uint32_t> made_;
};

// A spawner's view of the world: each copy name it asks for is checked
// against the walked rule, then an object is made under it, as
// Runtime::instantiate does.
struct Naming {
    // Both names are worked out before the object is created, so they are judged against the same
    // siblings. Copies must be requested through here, or the walked count falls behind the
    // world's. A mismatch is recorded but doesn't stop the script.
    std::string spawn(const std::string& name, SceneObject* parent = nullptr) {
        const std::string walked_name = walked.next(world, name, parent);
        std::string given = world.copy_name(name, parent);
        EXPECT_EQ(given, walked_name) << "under " << (parent != nullptr ? parent->path() : "the roots");
        world.create(given, parent);
        return given;
    }
    // Creates the object under exactly this name without touching the walked count, which lets a
    // script set up duplicates and names that look like copies.
    SceneObject& make(const std::string& name, SceneObject* parent = nullptr) { return world.create(name, parent); }
    // The pointers are a snapshot; take a new one after anything that may destroy objects.
    std::vector<SceneObject*> live() const {
        std::vector<SceneObject*> found;
        world.for_each_object([&found](SceneObject& object) { found.push_back(&object); });
        return found;
    }

    // Must stay declared before world, whose initializer reads it: members are initialized in
    // declaration order.
    LookupHarness l;
    engine::World& world = l.h.runtime.world();
    WalkedNames walked;
};

// The what text becomes the test's name, so it must be unique and made of letters, digits or
// underscores.
struct NamingCase {
    const char* what;
    std::function<Names(Naming&)> script;
    Names expected;
};

class CopyNames : public ::testing::TestWithParam<NamingCase> {};

// Each case gets a fresh world and fresh counts. The literal list is a second check beside the one
// in spawn, and would catch a mistake shared by the world and the walk.
TEST_P(CopyNames, AreThoseTheWalkedRuleGives) {
    Naming n;
    EXPECT_EQ(GetParam().script(n), GetParam().expected);
}

// The scripts gather their spawns in braced lists, which C++ evaluates from left to right, so the
// names are taken in the order in which they are expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyNames,
    ::testing::Values(
        NamingCase{"RootsCountUp",
                   [](Naming& n) { return Names{n.spawn("Crate"), n.spawn("Crate"), n.spawn("Crate")}; },
                   {"Crate", "Crate (1)", "Crate (2)"}},
        NamingCase{"EachParentCountsOnItsOwn",
                   [](Naming& n) {
                       SceneObject& a = n.make("A");
                       SceneObject& b = n.make("B");
                       return Names{n.spawn("Crate", &a), n.spawn("Crate", &b), n.spawn("Crate", &a),
                                    n.spawn("Crate")};
                   },
                   {"Crate", "Crate", "Crate (1)", "Crate"}},
        NamingCase{"ParentsAtOnePathShareACount",
                   [](Naming& n) {
                       SceneObject& first = n.make("Rack");
                       SceneObject& second = n.make("Rack");
                       // The second Rack has no children, yet the count for "/Rack/Crate" already
                       // stands at 1, so its first copy is "Crate (1)".
                       return Names{n.spawn("Crate", &first), n.spawn("Crate", &second)};
                   },
                   {"Crate", "Crate (1)"}},
        NamingCase{"NamesASiblingHadBeforeTheFirstCopyAreSkipped",
                   [](Naming& n) {
                       n.make("Crate (1)");
                       SceneObject& a = n.make("A");
                       n.make("Crate", &a);
                       return Names{n.spawn("Crate"), n.spawn("Crate"), n.spawn("Crate", &a)};
                   },
                   {"Crate", "Crate (2)", "Crate (1)"}},
        NamingCase{"DestroyNowFreesANameAtOnceDestroyAtTheEndOfTheFrame",
                   [](Naming& n) {
                       // "Crate (1)" is free at once, while "Crate (2)" stays taken until the
                       // frame ends and "Crate (3)" is live, so the third spawn reaches 4. Box is
                       // requested before the frame and gets a number; Bin is requested after it
                       // and gets its plain name.
                       n.world.destroy_now(n.make("Crate (1)"));
                       n.world.destroy(n.make("Crate (2)"));
                       n.make("Crate (3)");
                       Names names{n.spawn("Crate"), n.spawn("Crate"), n.spawn("Crate")};
                       n.world.destroy(n.make("Box"));
                       n.world.destroy(n.make("Bin"));
                       names.push_back(n.spawn("Box"));
                       n.l.h.frames(1);
                       names.push_back(n.spawn("Bin"));
                       return names;
                   },
                   {"Crate", "Crate (1)", "Crate (4)", "Box (1)", "Bin"}},
        NamingCase{"RenamesTakeAndFreeNames",
                   [](Naming& n) {
                       SceneObject& box = n.make("Box");
                       SceneObject& second = n.make("Crate (1)");
                       // The first rename takes "Crate" and the second frees "Crate (1)", so the
                       // spawn fails at number 0 and succeeds at 1.
                       box.set_name("Crate");
                       second.set_name("Spare");
                       return Names{n.spawn("Crate"), n.spawn("Spare")};
                   },
                   {"Crate (1)", "Spare (1)"}},
        NamingCase{"MovesTakeAndFreeNames",
                   [](Naming& n) {
                       SceneObject& a = n.make("A");
                       Names names{n.spawn("Crate", &a)};
                       // The move takes "Crate (1)" under A, where the count stands at 1, so the
                       // next copy there is number 2. It also frees that name among the roots,
                       // where the last spawn finds "Crate" taken by the child moved out and gets
                       // "Crate (1)".
                       n.make("Crate (1)").set_parent(&a);
                       names.push_back(n.spawn("Crate", &a));
                       a.find_child("Crate")->set_parent(nullptr);
                       names.push_back(n.spawn("Crate"));
                       return names;
                   },
                   {"Crate", "Crate (2)", "Crate (1)"}},
        NamingCase{"ARenamedParentCountsAfreshAndKeepsItsChildren",
                   [](Naming& n) {
                       SceneObject& a = n.make("A");
                       Names names{n.spawn("Crate", &a)};
                       // The key changes from "/A/Crate" to "/B/Crate" and its count starts at 0,
                       // but the child kept from before holds the plain name.
                       a.set_name("B");
                       names.push_back(n.spawn("Crate", &a));
                       return names;
                   },
                   {"Crate", "Crate (1)"}}),
    [](const auto& info) { return std::string(info.param.what); });

// Bounded random changes of every kind that bears on names; after each, the
// next copy name and the path lookup of an object agree with a walk.
TEST(CopyNames, AgreeWithTheWalkedRuleThroughRandomChanges) {
    Naming n;
    // A fixed seed lets a failing step be met again on the next run.
    std::mt19937 random(23);
    auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    // Plain names sit at indexes 0 and 3, which is what pick(2) * 3 selects for spawns. The
    // numbered ones let makes and renames occupy names a later copy would want.
    const std::vector<std::string> names{"Crate", "Crate (1)", "Crate (2)", "Box", "Box (1)"};
    for (int step = 0; step < 1500; ++step) {
        std::vector<SceneObject*> live = n.live();
        auto any_parent = [&]() -> SceneObject* { return pick(3) == 0 ? nullptr : live[pick(live.size())]; };
        SceneObject& object = *live[pick(live.size())];
        // Keeps the scene bounded: above 60 objects the step destroys one, below 8 it makes one,
        // and otherwise one of eight cases is drawn.
        switch (live.size() > 60 ? 5 : live.size() < 8 ? 2 : pick(8)) {
            case 0:
            case 1:
                n.spawn(names[pick(2) * 3], any_parent());
                break;
            case 2:
                n.make(names[pick(names.size())], any_parent());
                break;
            case 3:
                object.set_name(names[pick(names.size())]);
                break;
            case 4: {
                SceneObject* parent = any_parent();
                bool cycle = false;
                // Climbs from the new parent to its root. Meeting the object itself means the move
                // would put it under its own descendant, or under itself, so it is skipped.
                for (SceneObject* up = parent; up != nullptr; up = up->parent()) cycle = cycle || up == &object;
                if (!cycle) object.set_parent(parent);
                break;
            }
            case 5:
                n.world.destroy_now(object);
                break;
            case 6:
                n.world.destroy(object);
                break;
            default:
                n.l.h.frames(1);
        }
        // Taken again because the step may have destroyed objects in the first snapshot.
        live = n.live();
        const SceneObject& probe = *live[pick(live.size())];
        // Several objects can share a path, so the lookup is compared with the walk's answer and
        // not with the probe.
        ASSERT_EQ(n.world.find_by_path(probe.path()), WalkedNames::find(n.world, probe.path()))
            << probe.path() << " at step " << step;
        // A wrong name in spawn doesn't end the test by itself; this stops at the first one and
        // reports its step.
        if (testing::Test::HasFailure()) FAIL() << "at step " << step;
    }
}

// Tag lists keep scene order through joins, leaves, deactivation and
// destruction at the start, middle and end of each list.
TEST(Lookups, TagListsKeepSceneOrderThroughRandomChanges) {
    LookupHarness l;
    engine::World& world = l.h.runtime.world();
    std::mt19937 random(7);
    auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    const std::vector<std::string> tags{"Enemy", "Friend", "Untagged"};
    // The reference list: objects that carry the tag and are active together with their parents,
    // in the order of the world's walk.
    auto walked = [&world](const std::string& tag) {
        Names found;
        world.for_each_object([&](const SceneObject& object) {
            if (object.active_in_hierarchy() && object.tag() == tag) found.push_back(object.path());
        });
        return found;
    };
    for (int i = 0; i < 20; ++i) world.create("Made " + std::to_string(i)).set_tag(tags[pick(2)]);
    for (int step = 0; step < 1000; ++step) {
        std::vector<SceneObject*> live;
        world.for_each_object([&live](SceneObject& object) { live.push_back(&object); });
        SceneObject& object = *live[pick(live.size())];
        // Above 40 objects the step destroys one and below 8 it creates one; in between, retagging
        // gets two of the six draws.
        switch (live.size() > 40 ? 3 : live.size() < 8 ? 4 : pick(6)) {
            case 0:
            case 1:
                object.set_tag(tags[pick(tags.size())]);
                break;
            case 2:
                // Flips the object's own flag. Under an inactive parent, the state in the
                // hierarchy would read false every time, and the flag could never be turned off
                // there.
                object.set_active(!object.active_self());
                break;
            case 3:
                world.destroy_now(object);
                break;
            case 4:
                // The parent may be inactive, in which case the new object must stay out of the
                // lists despite its tag.
                world.create("Made " + std::to_string(step), pick(2) == 0 ? nullptr : &object)
                    .set_tag(tags[pick(tags.size())]);
                break;
            default:
                l.h.frames(1);
        }
        // All three tags are checked because one retagging changes two lists, and the single
        // lookup must match the head of each.
        for (const std::string& tag : tags) {
            const Names expected = walked(tag);
            ASSERT_EQ(l.tagged(tag), expected) << tag << " at step " << step;
            ASSERT_EQ(l.first_tagged(tag), expected.empty() ? "none" : expected.front()) << tag << " at step " << step;
        }
    }
}

}  // namespace
}  // namespace engine_test
