/*
 * Keeps the ownership of game modes in the stored preferences and shows it on the scene. On awake
 * the free modes get their keys, start reports modes with parts lacking and calls Check, and
 * Purchase stores a key and calls Check again. A mode is owned when its key exists; the stored
 * value is not read here.
 */
#include "vehicle/frontend/LevelHandler.h"

#include <string>

#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/motion/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

namespace {

constexpr const char* priceLabelName = "Price Label";

}  // namespace

void LevelHandler::bind(engine::Binder<LevelHandler>& b) {
    b.purpose("A row of game modes kept in step with their stored ownership");
    b.field("modes", &LevelHandler::modes,
            "the modes, by mode number; each with a BoxCollider and a \"Price Label\" child")
        .required();
    b.method("Check", &LevelHandler::Check, "makes owned modes pickable and shows the price of the others");
    b.method("Purchase", &LevelHandler::Purchase, "makes mode N owned, charging nothing");
}

void LevelHandler::awake() {
    engine::Prefs& prefs = runtime().prefs();
    for (const int freeMode : {0, 1}) {
        const std::string key = keys::indexed(keys::OwnedModeIndex, freeMode);
        // An existing key is left as it is, so only a first run writes here.
        if (!prefs.has_key(key)) prefs.set_int(key, 1);
    }
}

void LevelHandler::start() {
    CheckContent();
    Check();
}

// Only reports: Check skips a part that is absent and still handles the other one.
void LevelHandler::CheckContent() const {
    for (const engine::Ref<engine::SceneObject>& mode : modes) {
        if (mode->get_component<engine::BoxCollider>() == nullptr)
            log().error(describe() + ": mode " + mode->path() + " has no BoxCollider to pick it by");
        if (mode->find_child(priceLabelName) == nullptr)
            log().error(describe() + ": mode " + mode->path() + " has no child \"" + priceLabelName + "\"");
    }
}

void LevelHandler::Check() {
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const bool owned = runtime().prefs().has_key(keys::indexed(keys::OwnedModeIndex, static_cast<int>(i)));
        engine::SceneObject& mode = *modes[i];
        if (auto* picker = mode.get_component<engine::BoxCollider>()) picker->set_enabled(owned);
        if (engine::SceneObject* price = mode.find_child(priceLabelName)) price->set_active(!owned);
    }
}

void LevelHandler::Purchase(int index) {
    // The sign is tested before the cast to an unsigned type. With 4 modes, 0 to 3 pass and 4 is
    // refused.
    if (index < 0 || static_cast<std::size_t>(index) >= modes.size()) {
        log().error(describe() + ": there is no mode " + std::to_string(index) + " to purchase (the row has " +
                    std::to_string(modes.size()) + ")");
        return;
    }
    runtime().prefs().set_int(keys::indexed(keys::OwnedModeIndex, index), 1);
    engine::SceneObject& mode = *modes[static_cast<std::size_t>(index)];
    // Leaves the mode active even if it was hidden before; Check then reads the key just stored
    // and swaps the price for the collider.
    mode.set_active(false);
    mode.set_active(true);
    Check();
}
