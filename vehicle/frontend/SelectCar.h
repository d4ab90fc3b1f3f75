#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// The showroom's select control: the vehicle on the stand becomes the one
// the stages are driven with.
class SelectCar : public engine::Component {
    ENGINE_COMPONENT(SelectCar, engine::Component)
public:
    static void bind(engine::Binder<SelectCar>& b);

    void SelectedCar();
};
