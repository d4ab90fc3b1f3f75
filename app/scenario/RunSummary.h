#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/runtime/FrameStepper.h"
#include "engine/trace/Trace.h"

namespace engine {
class Runtime;
}

// What a run amounted to, for people: the scenes it went through, the coins
// of both modes earned and spent, the waves cleared and enemies killed (as
// the game counts them in its preferences), and the distance the player's
// vehicles drove (the object tagged "Player" while it is one; the commando
// soldier walks).
class RunSummary final : public engine::TraceWriter, public engine::FrameStepper {
public:
    // Listens to the runtime's trace and steps with its frames from now on;
    // the summary must live as long as the runtime.
    void attach(engine::Runtime& runtime);

    void write(const engine::TraceEvent& event) override;
    void end_frame() override;

    void print(std::ostream& out) const;

private:
    struct Flow {
        std::int64_t earned = 0;
        std::int64_t spent = 0;
    };

    engine::Runtime* runtime_ = nullptr;
    std::vector<std::string> scenes_;
    // The counted keys' last values; none while a key was never stored.
    std::map<std::string, std::optional<std::int64_t>, std::less<>> last_;
    Flow coins_;
    Flow vehicle_coins_;
    std::int64_t waves_ = 0;
    std::int64_t kills_ = 0;
    double distance_ = 0.0;
    engine::Ref<engine::SceneObject> last_vehicle_;  // where the last frame left it
    float last_x_ = 0, last_y_ = 0, last_z_ = 0;
};
