#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
class Binder;
}

// A row of game modes kept in step with their stored ownership: an owned
// mode can be picked (its box collider is on) and hides its "Price Label"
// child; one not owned cannot be picked and shows its price. Modes 0 and 1
// are owned from the first run.
class LevelHandler : public engine::Component {
    ENGINE_COMPONENT(LevelHandler, engine::Component)
public:
    static void bind(engine::Binder<LevelHandler>& b);

    std::vector<engine::Ref<engine::SceneObject>> modes;

    void Check();
    // Makes mode `index` owned; it charges nothing. An index outside the row
    // is refused with an error.
    void Purchase(int index);

    void awake() override;
    void start() override;

private:
    void CheckContent() const;
};
