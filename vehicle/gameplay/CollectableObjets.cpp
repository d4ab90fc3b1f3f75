/*
 * Sorts the direct children of its object into pickup kinds by name, then keeps a routine running
 * that shows or hides them by distance to the vehicle. start() fills the lists once and only then
 * starts the routine, which walks collectableObjects and collectableRenderers by the same index.
 * Children added after start() are therefore neither tagged nor animated.
 */
#include "vehicle/gameplay/CollectableObjets.h"

#include <array>

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"

namespace {

constexpr float pass_interval = 0.04f;
constexpr float visible_within = 50.0f;

}  // namespace

void CollectableObjets::bind(engine::Binder<CollectableObjets>& b) {
    b.purpose("The parent of the scene's pickups: tags them by name, shows and spins the near ones");
    b.field("player", &CollectableObjets::player,
            "the vehicle the pickups' distance is measured from; unset: the object tagged Player");
    b.field("batteryName", &CollectableObjets::batteryName, "the name of a battery pickup");
    b.field("twentyFiveDollarsName", &CollectableObjets::twentyFiveDollarsName, "the name of a 25 coin pickup");
    b.field("fiftyDollarsName", &CollectableObjets::fiftyDollarsName, "the name of a 50 coin pickup");
    b.field("hundredDollarsName", &CollectableObjets::hundredDollarsName, "the name of a 100 coin pickup");
    b.field("fiveHundredDollarsName", &CollectableObjets::fiveHundredDollarsName, "the name of a 500 coin pickup");
    b.field("objectRotateSpeed", &CollectableObjets::objectRotateSpeed,
            "the near pickups' spin: degrees times the frame's seconds, every 0.04 s");
}

void CollectableObjets::start() {
    // Must come before the routine starts, since each pass reads both lists filled here.
    InitializeObjects();
    start_routine(AnimateObjects());
}

void CollectableObjets::InitializeObjects() {
    for (engine::SceneObject* child : object().children()) collectableObjects.emplace_back(child);
    struct Kind {
        const std::string& name;
        std::vector<engine::Ref<engine::SceneObject>>& list;
        const char* tag;
    };
    // In this order: when two names are the same, the later kind's tag wins.
    const std::array<Kind, 5> kinds{{
        {batteryName, batteries, "Battery"},
        {twentyFiveDollarsName, twentyFiveDollars, "TwentyFiveCoins"},
        {fiftyDollarsName, fiftyDollars, "FiftyCoins"},
        {hundredDollarsName, hundredDollars, "HundredCoins"},
        {fiveHundredDollarsName, fiveHundredDollars, "FiveHundredCoins"},
    }};
    // The match is on the exact name. A child matching no kind keeps its tag but is still
    // animated, and one matching two equal names lands in both lists.
    for (const Kind& kind : kinds) {
        for (const auto& child : collectableObjects) {
            if (child->name() != kind.name) continue;
            kind.list.push_back(child);
            child->set_tag(kind.tag);
        }
    }
    // One entry is added per child in the same order, even when no renderer is found, so index i
    // means the same pickup in both lists.
    for (const auto& child : collectableObjects)
        collectableRenderers.emplace_back(child->get_component<engine::MeshRenderer>());
}

engine::Routine CollectableObjets::AnimateObjects() {
    for (;;) {
        co_await engine::wait_seconds(pass_interval);
        // The lookup is repeated on each pass until a vehicle turns up, and again if the reference
        // becomes empty later.
        if (!player) player = runtime().find_with_tag("Player");
        // Nothing to measure against until the vehicle is there.
        if (!player) continue;
        const engine::Vec3 vehicle = player->transform().position();
        // The turn is per pass, not per frame: at speed 100 and a frame of 0.02 s, each pass adds
        // 2 degrees.
        const auto spin = static_cast<float>(objectRotateSpeed * runtime().time().delta_time());
        for (std::size_t i = 0; i < collectableObjects.size(); ++i) {
            // A pickup taken for good (destroyed) is skipped like a hidden one.
            engine::SceneObject* child = collectableObjects[i].get();
            if (child == nullptr || !child->active_self()) continue;
            // A pickup without a renderer has nothing to show or hide, but still spins.
            engine::MeshRenderer* renderer = collectableRenderers[i].get();
            distance = engine::distance(child->transform().position(), vehicle);
            // A pickup at exactly 50 units already counts as far and is hidden.
            if (distance < visible_within) {
                if (renderer != nullptr && !renderer->enabled()) renderer->set_enabled(true);
                child->transform().rotate({0.0f, spin, 0.0f}, engine::Space::world);
            } else if (renderer != nullptr && renderer->enabled()) {
                // Only the renderer is switched off. Deactivating the object instead would make
                // the check above skip it, and it would never be shown again.
                renderer->set_enabled(false);
            }
        }
    }
}
