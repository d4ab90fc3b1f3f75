#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/scenario/Recording.h"
#include "app/scenario/StateDigest.h"

namespace engine {
class ContentLibrary;
class TraceWriter;
}  // namespace engine

// How a replay compares with its recording.
struct ReplayReport {
    bool identical = true;
    std::int64_t frames = 0;  // frames replayed
    // When not identical: the first frame whose state differs (or where the
    // replay ended otherwise), with what differs.
    std::int64_t frame = -1;
    std::string problem;
    std::vector<StateDifference> differences;
};

// Runs the recording again over `content`, which the caller has checked is
// the recorded one, and stops at the first checkpoint that differs;
// `trace`, when given, sees the replay's trace.
ReplayReport replay(const Recording& recording, const engine::ContentLibrary& content,
                    engine::TraceWriter* trace = nullptr);

// `outrider replay FILE`: prints "identical" or the first differing frame and
// what differs, after the replay's trace when `format` is "text" or
// "jsonl"; exits with 1 for a difference, a content folder that is not the
// recorded one (unless `changed_content` asks what a change of the content
// does to the run), or a file that is no recording.
int replay_recording_command(const std::filesystem::path& file, const std::optional<std::filesystem::path>& content,
                             const std::optional<std::string>& format, bool changed_content, std::ostream& out,
                             std::ostream& err);
