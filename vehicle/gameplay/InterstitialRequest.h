#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// The gameplay menu's ad object: each copy asks the ad facade once for an
// interstitial (shown if one is loaded, else loaded for a later request)
// while ads are wanted, then removes itself, so pausing often leaves nothing
// behind.
class InterstitialRequest : public engine::Component {
    ENGINE_COMPONENT(InterstitialRequest, engine::Component)
public:
    static void bind(engine::Binder<InterstitialRequest>& b);
    void awake() override;
};
