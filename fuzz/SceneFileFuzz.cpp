// The content loader against arbitrary bytes read as a scene file of the
// game's own content: the text is either refused with a ContentError or
// compiled into a scene that can be built. Anything else (a crash, a hang,
// another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/GameClasses.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prototype.h"
#include "engine/content/YamlFile.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace {

struct Game {
    Game() : content(OUTRIDER_CONTENT_DIR, classes()), runtime(content) {}
    static const engine::ClassRegistry& classes() {
        static const engine::ClassRegistry registry = [] {
            engine::ClassRegistry made;
            register_game_classes(made);
            return made;
        }();
        return registry;
    }
    engine::ContentLibrary content;
    engine::Runtime runtime;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game game;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::Prototype scene =
            engine::Prototype::compile(engine::read_yaml_text(text, "fuzz.yaml"), false, "fuzz.yaml", game.content);
        for (engine::SceneObject* root : scene.instantiate(game.runtime.world())) game.runtime.world().destroy_now(*root);
    } catch (const engine::ContentError&) {
    }
    return 0;
}
