/*
 * Keeps one promotion card active according to an index held in the preferences. Waking and
 * NextGame only read that index and show its card, while DownloadGame advances it, shows the new
 * card and opens the link it was given. Both paths switch the cards through ShowCards.
 */
#include "commando/frontend/CrossPromoManager.h"

#include <cstddef>
#include <cstdint>

#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

void CrossPromoManager::bind(engine::Binder<CrossPromoManager>& b) {
    b.purpose("A strip of promotion cards shown one at a time; the position is stored");
    b.field("_GameDataPause", &CrossPromoManager::_GameDataPause, "the cards, in showing order").required();
    b.field("current", &CrossPromoManager::current, "not read by anything");
    b.method("DownloadGame", &CrossPromoManager::DownloadGame,
             "opens the store address given and moves the strip on to the next card");
    b.method("NextGame", &CrossPromoManager::NextGame,
             "shows the card at the stored position; the number given is not used");
}

void CrossPromoManager::awake() { ShowStored(); }

void CrossPromoManager::NextGame(int) { ShowStored(); }

void CrossPromoManager::ShowStored() {
    const std::int32_t stored = runtime().prefs().get_int(keys::CrossEnable, 0);
    // An empty strip ends here too: the default index 0 is not below a size of 0.
    if (stored < 0 || static_cast<std::size_t>(stored) >= _GameDataPause.size()) {
        log().info("Nothing");
        return;
    }
    ShowCards(stored);
}

void CrossPromoManager::ShowCards(std::int32_t index) {
    for (std::size_t i = 0; i < _GameDataPause.size(); ++i) {
        engine::SceneObject* card = _GameDataPause[i].get();
        // An empty slot is skipped but keeps its number, so the stored index still means the same
        // card.
        if (card == nullptr) {
            log().warning(describe() + ": promotion card " + std::to_string(i) + " is missing");
            continue;
        }
        card->set_active(static_cast<std::int64_t>(i) == index);
    }
}

void CrossPromoManager::DownloadGame(const std::string& gamelink) {
    // Signed, so an empty strip gives -1 instead of wrapping round, and the next index is then 0.
    // With three cards, last is 2: stored 0 leads to 1, 1 to 2, and 2 or 7 to 0.
    const std::int64_t last = static_cast<std::int64_t>(_GameDataPause.size()) - 1;
    const std::int32_t stored = runtime().prefs().get_int(keys::CrossEnable, 0);
    // Anything but a card before the last (the last, or an index that names
    // no card) starts the strip over.
    const std::int32_t next = stored >= 0 && stored < last ? stored + 1 : 0;
    runtime().prefs().set_int(keys::CrossEnable, next);
    ShowCards(next);
    log().info(std::to_string(next));
    // Saved before the store page opens, so the new position is not left waiting on anything that
    // happens after the player leaves.
    runtime().prefs().save();
    runtime().app().open_url(gamelink);
}
