#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
class Binder;
}

// A strip of promotion cards showing one at a time. A card's button opens
// its game's store page and moves the strip on to the next card; the
// position is stored, so the strip goes on where it stood in the last run.
class CrossPromoManager : public engine::Component {
    ENGINE_COMPONENT(CrossPromoManager, engine::Component)
public:
    static void bind(engine::Binder<CrossPromoManager>& b);

    // The cards, in showing order.
    std::vector<engine::Ref<engine::SceneObject>> _GameDataPause;
    // Nothing reads it.
    std::int32_t current = 0;

    void DownloadGame(const std::string& gamelink);
    // Shows the card at the stored index; the argument is not used.
    void NextGame(int index);

    void awake() override;

private:
    // A stored index that names no card (edited, or left from a longer
    // strip) leaves the cards as the scene made them.
    void ShowStored();
    // Card i is shown exactly when i is `index`.
    void ShowCards(std::int32_t index);
};
