// The least a component source is: its class on Component, one callback.
// What it weighs once preprocessed is what every component pays before its
// own code, so CompileWeight.Component holds it to a budget.
#include "engine/core/Component.h"

namespace {

class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner, engine::Component)
public:
    void update() override { transform().set_position(transform().position()); }
};

}  // namespace
