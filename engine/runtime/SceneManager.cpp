#include "engine/runtime/SceneManager.h"

#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prototype.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace engine {

int SceneManager::scene_count() const noexcept { return static_cast<int>(runtime_.content().build_list().size()); }

std::optional<int> SceneManager::index_of(std::string_view name) const {
    const auto& list = runtime_.content().build_list();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

void SceneManager::load_async(std::string_view name) {
    const std::optional<int> index = index_of(name);
    if (!index) {
        runtime_.log().error("Scene '" + std::string(name) + "' cannot be loaded: it is not in the build list");
        return;
    }
    request(*index);
}

void SceneManager::load_async(int build_index) {
    if (build_index < 0 || build_index >= scene_count()) {
        runtime_.log().error("Scene with build index " + std::to_string(build_index) +
                             " cannot be loaded: the build list has " + std::to_string(scene_count()) + " scenes");
        return;
    }
    request(build_index);
}

void SceneManager::reload() {
    if (current_index_ < 0) {
        runtime_.log().error("No scene is loaded to reload");
        return;
    }
    request(current_index_);
}

void SceneManager::request(int index) {
    // A later request in the same wait replaces the earlier one: the game
    // ends up in the scene it asked for last.
    pending_ = index;
    requested_in_frame_ = runtime_.time().frame_count();
    const std::string& name = runtime_.content().build_list()[static_cast<std::size_t>(index)];
    runtime_.trace().emit("scene.load", {{"name", name}});
}

void SceneManager::switch_if_due() {
    if (!pending_ || runtime_.time().frame_count() <= requested_in_frame_) return;
    const int index = *pending_;
    pending_.reset();
    const std::string& name = runtime_.content().build_list()[static_cast<std::size_t>(index)];
    const ContentLibrary& content = runtime_.content();
    World& world = runtime_.world();

    // Compiled (and so checked) before the old scene goes: a scene that
    // fails to load leaves the current one playing.
    const Prototype* scene = nullptr;
    try {
        scene = &content.scene(name);
    } catch (const ContentError& error) {
        const std::string message = "Scene '" + name + "' failed to load: " + error.what();
        runtime_.log().error(message);
        if (!load_failure_) load_failure_ = message;
        return;
    }
    // The old scene is disabled, destroyed and freed before the first object
    // of the new one exists, so nothing of either sees the other.
    world.clear_scene();
    current_name_ = name;
    current_index_ = index;
    runtime_.trace().emit("scene.loaded", {{"name", name}, {"index", std::int64_t{index}}});
    world.wake(scene->instantiate(world));
}

}  // namespace engine
