#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Binder;
class Light;
}  // namespace engine

// The light bar of an emergency vehicle. With the siren on, the two halves
// strobe every third twentieth of a second, the first in even seconds and
// the second in odd ones, and the head lights flash for a tenth of a second
// every four seconds; the flasher lights the first half once a second. A
// light comes up to full at once and dies away over a few frames.
class LightsSiren : public engine::Component {
    ENGINE_COMPONENT(LightsSiren, engine::Component)
public:
    static void bind(engine::Binder<LightsSiren>& b);

    bool sirenOn = false;
    bool flashLightsOn = false;
    std::vector<engine::Ref<engine::Light>> lightGroup1;
    std::vector<engine::Ref<engine::Light>> lightGroup2;
    std::vector<engine::Ref<engine::Light>> headLights;

    void update() override;

private:
    void up(const std::vector<engine::Ref<engine::Light>>& group) const;
    void down(const std::vector<engine::Ref<engine::Light>>& group) const;
};
