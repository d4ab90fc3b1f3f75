#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

// What decides how a run goes on from a frame: every preference, every
// object's own active flag, transform (local position, rotation and scale),
// label text and rigid body velocities. Entries are keyed "pref KEY",
// "active PATH", "transform PATH", "text PATH" and "body PATH"; an object
// whose path an earlier object already has is "PATH[2]", "PATH[3]", … in
// creation order. Values are exact: a float as its shortest text that reads
// back as the same float.
using StateEntries = std::map<std::string, std::string>;

StateEntries capture_state(engine::Runtime& runtime);

// A hash of the entries, as 16 hexadecimal digits; equal states, equal hashes.
std::string state_hash(const StateEntries& state);

// One entry whose value differs between two states; nothing: the entry is
// missing on that side.
struct StateDifference {
    std::string key;
    std::optional<std::string> expected;
    std::optional<std::string> actual;
};
std::vector<StateDifference> compare_states(const StateEntries& expected, const StateEntries& actual);
