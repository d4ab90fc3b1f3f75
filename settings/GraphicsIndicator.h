#pragma once

#include "engine/binding/Binder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace engine {
struct Sprite;
}

// What the graphics settings buttons share: the image on the button shows
// onSprite while the button's choice is current and the picture it woke
// with otherwise. Each button only says when its choice is current.
class GraphicsIndicator : public engine::Component {
    ENGINE_COMPONENT(GraphicsIndicator, engine::Component)
public:
    static void bind(engine::Binder<GraphicsIndicator>& b);

    engine::Ref<engine::Image> sprite;
    const engine::Sprite* onSprite = nullptr;
    const engine::Sprite* offSprite = nullptr;

    void awake() override;
    void update() override;

protected:
    virtual bool IsCurrent() = 0;

    template <class T>
    static void BindIndicator(engine::Binder<T>& b) {
        b.field("onSprite", static_cast<const engine::Sprite * T::*>(&T::onSprite),
                "the picture the button's Image shows while its choice is current")
            .required();
    }
};
