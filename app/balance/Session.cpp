/*
 * Plays one session from boot to its last minute and returns what it amounted to. The ad settings
 * and the caller's trace writer go in before boot, the metrics and the player model after it,
 * because the metrics start from the preferences they find at that moment. A refused ad setting or
 * a failed run leaves by exception, so a result comes only from a run that reached its end.
 */
#include "app/balance/Session.h"

#include <optional>
#include <stdexcept>

#include "app/RunSteps.h"
#include "app/balance/PlayerModel.h"
#include "app/balance/SessionMetrics.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/DeviceClock.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/trace/Trace.h"

SessionResult run_session(const SessionSetup& setup) {
    engine::RuntimeOptions options;
    options.seed = setup.seed;
    options.clock_start = engine::DeviceClock::ticks_of(2026, 1, 1, 12, 0, 0);
    options.target_frame_rate = 60;
    options.autopilot = true;
    // Both outlive the runtime they step with.
    std::optional<PlayerModel> player;
    std::optional<SessionMetrics> metrics;
    engine::Runtime runtime(*setup.content, options);
    for (const std::string& setting : setup.profile->ads)
        if (auto problem = runtime.ads().configure(setting))
            throw std::runtime_error("player profile " + setup.profile->name + ": " + *problem);
    // Added before boot, so that the events of booting reach it too.
    if (setup.writer != nullptr) runtime.trace().add_writer(*setup.writer);
    runtime.boot();
    metrics.emplace(runtime, *setup.catalogue);
    player.emplace(runtime, *setup.profile, setup.seed);
    run_to_end(runtime, nullptr, setup.minutes * 60.0, std::nullopt);
    if (auto failure = runtime.failure())
        throw std::runtime_error("session " + setup.profile->name + " seed " + std::to_string(setup.seed) + ": " +
                                 *failure);
    SessionResult result = metrics->finish(setup.profile->name, setup.seed);
    if (setup.writer != nullptr) runtime.trace().remove_writer(*setup.writer);
    return result;
}
