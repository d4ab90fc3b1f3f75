#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/live/ScenePieces.h"

// What the camera pane is sent of the world: each piece's look once (and
// again when it changes), then only the poses that moved, as numbers to the
// millimetre and the ten-thousandth, and the pieces gone. Every message holds
// whole values, never differences, so a page that sees one twice draws the
// same:
//     {"frame":…,"time":…,"looks":[[id,{look}],…],"poses":[[id,x,y,z,qx,qy,qz,qw],…],"gone":[id,…]}
class PieceDeltas {
public:
    // The changes since the last call, or an empty string when nothing
    // changed.
    std::string next(const std::vector<PieceView>& pieces, std::int64_t frame, double time);
    // Everything as last sent, as one message for a page that joins now.
    std::string whole() const;

private:
    using Pose = std::array<std::int32_t, 7>;
    struct Sent {
        std::uint64_t id = 0;
        std::string look;
        Pose pose{};
        bool seen = false;  // in the latest frame
    };
    std::unordered_map<const void*, Sent> sent_;
    std::uint64_t next_id_ = 1;
    std::int64_t frame_ = 0;
    double time_ = 0.0;
};
