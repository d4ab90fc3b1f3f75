#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
template <class T>
class Binder;
}  // namespace engine

// Writes a whole number into a label, touching it only when the text changes.
class DisplayTotal : public engine::Component {
    ENGINE_COMPONENT(DisplayTotal, engine::Component)
public:
    static void bind(engine::Binder<DisplayTotal>& b);

    engine::Ref<engine::Text> label;

    void Display(int totalCoins);
};
