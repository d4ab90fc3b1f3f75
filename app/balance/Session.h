#pragma once

#include <cstdint>

#include "app/balance/ItemCatalogue.h"
#include "app/balance/PlayerProfile.h"
#include "app/balance/SessionResult.h"

namespace engine {
class ContentLibrary;
class TraceWriter;
}  // namespace engine

// One session of the balance lab: a fresh install (preferences in memory),
// the device clock at 2026-01-01T12:00:00, 60 frames a second, the
// profile's ad networks, its player model playing and the autopilot
// fighting and driving, for `minutes` of unscaled time.
struct SessionSetup {
    const engine::ContentLibrary* content = nullptr;
    const ItemCatalogue* catalogue = nullptr;
    const PlayerProfile* profile = nullptr;
    std::uint32_t seed = 1;
    double minutes = 10.0;
    engine::TraceWriter* writer = nullptr;  // sees the session's trace, when given
};

// Throws std::runtime_error when the profile's ad settings are not ones the
// networks know or the run fails.
SessionResult run_session(const SessionSetup& setup);
