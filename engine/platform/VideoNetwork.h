#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Callable.h"
#include "engine/core/EnumNames.h"

namespace engine {

enum class VideoShowResult { failed, skipped, finished };

constexpr std::array<std::string_view, 3> enum_names(VideoShowResult) { return {"failed", "skipped", "finished"}; }

using VideoShowCallback = Callable<void(const std::string& placement, VideoShowResult result)>;

// The video network: full-screen videos by placement, once initialised with
// the game's id. A show's result arrives later at the callback given to that
// show, on the main thread at the start of a frame.
class VideoNetwork {
public:
    // The placement a game gets without naming one.
    static constexpr std::string_view default_placement = "default";

    virtual ~VideoNetwork() = default;

    virtual bool is_initialized() const = 0;
    virtual void initialize(std::string_view game_id, bool test_mode) = 0;
    virtual bool is_ready(std::string_view placement) const = 0;
    // `on_result` may be empty: the caller does not want to know.
    virtual void show(std::string_view placement, VideoShowCallback on_result) = 0;
};

}  // namespace engine
