#pragma once

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/ScoreManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/platform/TouchInput.h"
#include "engine/shooter/FpsPlayer.h"
#include "tests/TestRuntime.h"

namespace shooter_test {

using namespace engine;

// The arena of tests/data/shooter with the shipped Commando templates placed
// by the test, at 60 frames a second.
struct ShooterArena : testing_support::TestRuntime {
    explicit ShooterArena(RuntimeOptions options = default_options())
        : TestRuntime(testing_support::test_data("shooter"), std::move(options)) {
        boot("Arena");
        frames(1);
    }

    // A copy of the template at the pose, under its own name.
    SceneObject& place(const std::string& template_path, const std::string& name, const Vec3& position,
                       float yaw = 0.0f) {
        const Template* source = content.find_template(template_path);
        if (source == nullptr) throw std::runtime_error("no template " + template_path);
        SceneObject& placed = runtime.instantiate(*source, position, Quat::angle_axis(yaw, Vec3::up()));
        placed.set_name(name);
        return placed;
    }
    // The shipped player, standing on the floor at (x, z) facing `yaw`.
    FpsPlayer& place_player(float x = 0.0f, float z = 0.0f, float yaw = 0.0f) {
        return *place("Commando/Player", "Player", {x, 0.9f, z}, yaw).get_component<FpsPlayer>();
    }

    void seconds(double s) { frames(std::lround(s * 60.0)); }
    void axis(InputAxis which, float value) { runtime.touch_input().set_axis(which, value); }
    Vec3 position(const std::string& path) { return object(path).transform().position(); }
    std::int32_t coins() { return runtime.find_object_of_type<ScoreManager>()->score; }
    int enemies_left() { return static_cast<int>(runtime.world().find_all_with_tag("Enemy").size()); }
    std::vector<std::string> errors() const { return trace.matching({R"("event":"log")", R"("level":"error")"}); }
};

}  // namespace shooter_test
