#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/motion/BoxCollider.h"
#include "tests/TestRuntime.h"

namespace vehicle_test {

// The game's content and classes with nothing loaded: a test builds the
// ground it needs in code and puts the real vehicle templates on it.
struct VehicleRig {
    VehicleRig() { game.runtime.time().set_target_frame_rate(50); }

    // A static box whose top face is at `top` height, centred on (x, z).
    engine::SceneObject& box(const std::string& name, const engine::Vec3& size, float x, float top, float z) {
        engine::SceneObject& object = game.runtime.world().create(name);
        object.transform().set_position({x, top - size.y / 2.0f, z});
        object.add_component<engine::BoxCollider>().set_size(size);
        game.runtime.world().wake(object);
        return object;
    }

    // A flat road 40 wide along +z, from z = -100 to `length` - 100.
    void road(float length) { box("Road", {40.0f, 1.0f, length}, 0.0f, 0.0f, length / 2.0f - 100.0f); }

    engine::SceneObject& vehicle(const std::string& name, const engine::Vec3& position) {
        const engine::Template* source = game.runtime.content().find_template("PlayerVehicles/" + name);
        if (source == nullptr) throw std::runtime_error("no template PlayerVehicles/" + name);
        return game.runtime.instantiate(*source, position, engine::Quat::identity());
    }

    std::vector<std::string> errors() const { return game.trace.matching({R"("event":"log")", R"("level":"error")"}); }

    testing_support::TestRuntime game;
};

}  // namespace vehicle_test
