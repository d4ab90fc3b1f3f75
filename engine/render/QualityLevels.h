#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// The game's graphics quality levels, as its content lists them:
//     - QualityLevels: { names: [Fastest, Fast, Simple, Good, Beautiful, Fantastic], starting_level: 5 }
// Placed in every scene that offers the quality choice, so the list is known
// wherever the game boots; the first one to wake also sets the starting
// level, later ones keep the player's choice. Buttons choose a level through
// set_level: { target: /Quality, call: QualityLevels.set_level, arg: 3 }.
class QualityLevels : public Component {
    ENGINE_COMPONENT(QualityLevels, Component)
public:
    static void bind(Binder<QualityLevels>& b);

    // Out-of-range levels are clamped to the list.
    void set_level(int level);

    void awake() override;

private:
    std::vector<std::string> names_;
    std::int32_t starting_level_ = 0;
};

}  // namespace engine
