#pragma once

#include <cstdint>
#include <string>

#include "core/ScoreManager.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Binder;
}

// The bonus panel's three store links. Following one pays 40 coins 5 seconds
// later: the rate and first download links once per visit of the scene, the
// second download link once per installation.
//
// The payments run on this component's object, so it sits on an object that
// stays active while the panel itself opens and closes: closing the panel
// right after a press must not cancel the coins.
class Bonus : public engine::Component {
    ENGINE_COMPONENT(Bonus, engine::Component)
public:
    static void bind(engine::Binder<Bonus>& b);

    // The scene's wallet, found on start.
    engine::Ref<ScoreManager> _ScoreManager;
    // Nothing reads it.
    std::int32_t WatchedTime = 1;
    // 1 while the first download link, or the rate link, still pays in this
    // visit; not stored, so every visit of the scene starts over.
    std::int32_t togle = 1;
    std::int32_t togleRate = 1;
    // Store addresses, set in the scene.
    std::string rateLink;
    std::string downloadLink;
    std::string downloadOffroadLink;

    void RateUs();
    void DownloadIt();
    void DownlodItOffroad();
    // Each call is its own sequence: presses in quick succession each pay
    // 5 seconds after themselves.
    engine::Routine AdScoring();

    void start() override;
};
