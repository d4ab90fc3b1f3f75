#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/SceneManager.h"
#include "tests/TestRuntime.h"

namespace testing_support {

// The game from its first scene into `scene`, as a player reaches it from
// a menu: the ad facade comes from the splash.
inline void start_scene(TestRuntime& game, const std::string& scene) {
    game.boot();
    game.run(0.5);
    game.runtime.scenes().load_async(scene);
    game.frames(2);
    ASSERT_EQ(game.runtime.scenes().current_name(), scene);
}

}  // namespace testing_support
