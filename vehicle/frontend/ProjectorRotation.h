#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}  // namespace engine

// A projector under a vehicle: points straight down and turns with the
// heading of the vehicle that carries it, whatever the vehicle's pitch and roll.
class ProjectorRotation : public engine::Component {
    ENGINE_COMPONENT(ProjectorRotation, engine::Component)
public:
    static void bind(engine::Binder<ProjectorRotation>& b);
    void update() override;
};
