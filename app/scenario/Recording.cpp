/*
 * Writes a run as JSON Lines, reads such a file back into a Recording, and hashes the content
 * folder that a run used. read_recording takes the lines in order: the first goes to read_setup,
 * and each later one is told apart by the keys it holds. A LineReader made for each line puts the
 * file and line number in front of what goes wrong, and the first problem ends the read with a
 * RecordingError. The functions ending in _line are the writing side; each gives one line without
 * its newline, with the keys that the reader looks for.
 */
#include "app/scenario/Recording.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/scenario/Fnv.h"
#include "engine/core/BoundedFile.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Written by setup_line and compared for equality in read_setup, so raising it makes files written
// before unreadable.
constexpr int format_version = 1;
// As many frames as a run may have: the replay of a claim beyond it is refused
// before it starts, and no frame number near the integer limits is ever added to.
constexpr std::int64_t most_frames = 1'000'000'000'000;
// Below the largest int (2147483647), so read_setup can narrow the interval to int without loss.
constexpr std::int64_t most_checkpoint_every = 1'000'000'000;

// Checked access to the fields of one parsed line. It holds only the place for messages; the JSON
// object is passed to each call.
class LineReader {
public:
    LineReader(std::string file, int line) : file_(std::move(file)), line_(line) {}

    // Does not return, so callers use a value right after its check without an else branch.
    [[noreturn]] void fail(const std::string& problem) const {
        throw RecordingError(file_ + ":" + std::to_string(line_) + ": " + problem);
    }
    // Returns a reference into `object`, valid only while that object lives. A missing key and a
    // wrong type both throw.
    const json& field(const json& object, const char* key, json::value_t type) const {
        const auto found = object.find(key);
        if (found == object.end()) fail(std::string("missing \"") + key + "\"");
        // The JSON library keeps 5 as unsigned and -5 as signed, so a request for an integer must
        // accept both, and a request for an unsigned one accepts a signed value that is not
        // negative. A number such as 5.0 is a float and is refused.
        const bool fits =
            found->type() == type || (type == json::value_t::number_integer && found->is_number_unsigned()) ||
            (type == json::value_t::number_unsigned && found->is_number_integer() && found->get<std::int64_t>() >= 0);
        if (!fits) fail(std::string("\"") + key + "\" has the wrong type");
        return *found;
    }
    // A whole number from `low` to `high`, whatever JSON number the line holds.
    std::int64_t whole(const json& object, const char* key, std::int64_t low, std::int64_t high) const {
        const json& value = field(object, key, json::value_t::number_integer);
        // An unsigned value is compared as unsigned: 18446744073709551615 read as a signed 64-bit
        // number would be -1 and pass as small. The cast of `high` needs a bound that is not
        // negative.
        const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high)
                                                     : value.get<std::int64_t>() <= high;
        if (!fits || (!value.is_number_unsigned() && value.get<std::int64_t>() < low))
            fail(std::string("\"") + key + "\" is from " + std::to_string(low) + " to " + std::to_string(high) +
                 ", got " + value.dump());
        return value.get<std::int64_t>();
    }
    int line() const noexcept { return line_; }

private:
    std::string file_;
    int line_;
};

// Fills the set-up from the first line. Each field except "scene" must be there; their order does
// not matter, and keys not asked for are ignored.
RecordingSetup read_setup(const json& line, const LineReader& at) {
    RecordingSetup setup;
    // Comes first, so a file of another format is named as that and not blamed for a missing
    // field.
    if (at.field(line, "recording", json::value_t::number_integer).get<int>() != format_version)
        at.fail("a recording of format " + std::to_string(format_version) + " was expected");
    setup.content = at.field(line, "content", json::value_t::string).get<std::string>();
    setup.content_hash = at.field(line, "content_hash", json::value_t::string).get<std::string>();
    if (line.contains("scene")) setup.scene = at.field(line, "scene", json::value_t::string).get<std::string>();
    // Read as 64 bits and checked before it is narrowed; 4294967296 would otherwise turn into seed
    // 0.
    const auto seed = at.field(line, "seed", json::value_t::number_unsigned).get<std::uint64_t>();
    if (seed > std::numeric_limits<std::uint32_t>::max()) at.fail("\"seed\" is from 0 to 4294967295");
    setup.seed = static_cast<std::uint32_t>(seed);
    setup.clock = at.field(line, "clock_ticks", json::value_t::number_unsigned).get<std::uint64_t>();
    const std::int64_t fps = at.whole(line, "fps", -1, 1000);
    // The range from -1 to 1000 has a hole at 0, which needs its own check.
    if (fps == 0) at.fail("\"fps\" is a frame rate from 1 to 1000, or -1 for the default, got 0");
    setup.fps = static_cast<int>(fps);
    const json& screen = at.field(line, "screen", json::value_t::array);
    // The size is tested first, because indexing a const JSON array past its end is undefined.
    if (screen.size() != 2 || !screen[0].is_number_integer() || !screen[1].is_number_integer())
        at.fail("\"screen\" is [width, height]");
    // An unsigned value beyond the signed range reads as negative here, so the lower bound refuses
    // it.
    for (const json& side : screen)
        if (side.get<std::int64_t>() < 1 || side.get<std::int64_t>() > engine::Screen::max_side)
            at.fail("\"screen\" sides are from 1 to 16384 pixels");
    setup.screen = {screen[0].get<int>(), screen[1].get<int>()};
    setup.autopilot = at.field(line, "autopilot", json::value_t::boolean).get<bool>();
    setup.strict = at.field(line, "strict", json::value_t::boolean).get<bool>();
    for (const json& setting : at.field(line, "ads", json::value_t::array)) {
        if (!setting.is_string()) at.fail("\"ads\" holds settings as strings");
        setup.ads.push_back(setting.get<std::string>());
    }
    // The file keeps integers and strings in two maps so that "5" and 5 stay apart; both land in
    // the one preference map. A key in both ends up as its string, which is stored last.
    const json& prefs = at.field(line, "prefs", json::value_t::object);
    for (const auto& [key, value] : at.field(prefs, "ints", json::value_t::object).items()) {
        // The unsigned case is split off for the same reason as in LineReader::whole: a huge value
        // must not wrap into range.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                              : value.is_number_integer() &&
                                    value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) at.fail("the int preference \"" + key + "\" is not a 32-bit integer, got " + value.dump());
        setup.prefs[key] = value.get<std::int32_t>();
    }
    for (const auto& [key, value] : at.field(prefs, "strings", json::value_t::object).items()) {
        if (!value.is_string()) at.fail("the string preference \"" + key + "\" is not a string");
        setup.prefs[key] = value.get<std::string>();
    }
    setup.checkpoint_every = static_cast<int>(at.whole(line, "checkpoint_every", 1, most_checkpoint_every));
    return setup;
}

// An hour's session is a few megabytes.
constexpr engine::FileBounds recording_bounds{64u << 20, 1u << 20};

// The end a recorder writes: after the checkpoint of the last frame, which
// the one before it is at most an interval away from.
void check_end(const Recording& recording, const RecordingEnd& end, const LineReader& at) {
    // -1 stands for "no frame yet", so the sums below also hold for a recording without
    // checkpoints or inputs.
    const std::int64_t last = recording.checkpoints.empty() ? -1 : recording.checkpoints.back().frame;
    const std::int64_t last_input = recording.setup.inputs.empty() ? -1 : recording.setup.inputs.back().frame;
    // Frames count from 0, so a recording whose last entry is at frame 119 needs an end of at
    // least 120 frames.
    if (end.frames <= std::max(last, last_input))
        at.fail("the end claims " + std::to_string(end.frames) + " frames, but the recording has frame " +
                std::to_string(std::max(last, last_input)));
    // The last frame run is end.frames - 1. With an interval of 60 and a checkpoint at frame 120,
    // an end of 181 frames passes (180 - 120 = 60) and 182 is refused. Without this a replay would
    // step through frames that no checkpoint vouches for.
    if (end.frames - 1 - last > recording.setup.checkpoint_every)
        at.fail("the end claims " + std::to_string(end.frames) + " frames, more than a checkpoint interval (" +
                std::to_string(recording.setup.checkpoint_every) + ") past the last checkpoint" +
                (last < 0 ? "" : " at frame " + std::to_string(last)));
}

}  // namespace

Recording read_recording(const std::filesystem::path& file) {
    std::string why;
    const std::optional<std::string> whole = engine::read_bounded_file(file, recording_bounds, why);
    if (!whole) throw RecordingError(file.string() + ": cannot read the recording: " + why);
    Recording recording;
    int number = 0;
    std::int64_t last_frame = -1;
    for (const std::string_view text : engine::lines_of(*whole)) {
        ++number;
        const LineReader at(file.string(), number);
        // Tested before the line is parsed, so whatever follows the end gets this message.
        if (recording.end) at.fail("nothing may follow the end");
        // With exceptions turned off, bad JSON comes back as a discarded value, which lets the
        // error carry the file and line.
        const json line = json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object()) at.fail("expected one JSON object on the line");
        if (number == 1) {
            recording.setup = read_setup(line, at);
            continue;
        }
        // Looked for before "frame", since an end line has "frames" and no "frame".
        if (line.contains("end")) {
            RecordingEnd end;
            end.frames = at.whole(line, "frames", 0, most_frames);
            end.reason = at.field(line, "end", json::value_t::string).get<std::string>();
            // Needs all inputs and checkpoints to be read already, which holds because nothing may
            // follow the end.
            check_end(recording, end, at);
            recording.end = end;
            continue;
        }
        // One below the limit, so that the frame number plus one is still a permitted frame count.
        const std::int64_t frame = at.whole(line, "frame", 0, most_frames - 1);
        // Equal numbers pass, as several inputs and a checkpoint may share a frame. The replay
        // walks both lists with cursors that only move forward, so it depends on this order.
        if (frame < last_frame)
            at.fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(last_frame));
        last_frame = frame;
        // "hash" marks a checkpoint. "changed" and "gone" must then be present too, even when
        // empty.
        if (line.contains("hash")) {
            Checkpoint checkpoint;
            checkpoint.frame = frame;
            checkpoint.hash = at.field(line, "hash", json::value_t::string).get<std::string>();
            for (const auto& [key, value] : at.field(line, "changed", json::value_t::object).items()) {
                if (!value.is_string()) at.fail("a state entry's value is a string");
                checkpoint.changed[key] = value.get<std::string>();
            }
            for (const json& key : at.field(line, "gone", json::value_t::array)) {
                if (!key.is_string()) at.fail("\"gone\" holds state keys as strings");
                checkpoint.gone.push_back(key.get<std::string>());
            }
            recording.checkpoints.push_back(std::move(checkpoint));
            continue;
        }
        bool found = false;
        // An input line has its kind as a key, so each known name is tried; if a line held
        // several, the first in the order of the names would win.
        for (const std::string_view name : enum_names(engine::InputKind{})) {
            const auto value = line.find(std::string(name));
            if (value == line.end()) continue;
            if (!value->is_string()) at.fail("\"" + std::string(name) + "\" is a string");
            // The name comes from the same enumeration, so turning it back into a kind has a
            // value. Whether the text suits the kind is found out when the replay feeds it.
            recording.setup.inputs.push_back({.frame = frame,
                                              .kind = *engine::enum_from_name<engine::InputKind>(name),
                                              .text = value->get<std::string>()});
            found = true;
            break;
        }
        if (!found) at.fail("expected an input (press, call, axis, ads or autopilot), a checkpoint or the end");
    }
    if (number == 0) throw RecordingError(file.string() + ": the recording is empty");
    // A session that never closed its recording ran at least to its last
    // line, and wrote a checkpoint at least every interval on the way.
    if (!recording.end) {
        // The same bound as check_end, for a file without an end. With an interval of 60 and the
        // last checkpoint at 120, an input at 180 passes and one at 181 does not. Testing the last
        // input is enough, because frames never go down.
        const std::int64_t checked = recording.checkpoints.empty() ? -1 : recording.checkpoints.back().frame;
        if (!recording.setup.inputs.empty() &&
            recording.setup.inputs.back().frame - checked > recording.setup.checkpoint_every)
            throw RecordingError(file.string() + ":" + std::to_string(number) + ": an input at frame " +
                                 std::to_string(recording.setup.inputs.back().frame) +
                                 " is more than a checkpoint interval past the last checkpoint");
    }
    return recording;
}

// Must be the first line of the file. A set-up without a clock is written as 0 ticks, since
// read_setup demands the field.
std::string setup_line(const RecordingSetup& setup) {
    ordered_json line = {{"recording", format_version},
                         {"content", setup.content.string()},
                         {"content_hash", setup.content_hash},
                         {"seed", setup.seed},
                         {"clock_ticks", setup.clock.value_or(0)},
                         {"fps", setup.fps},
                         {"screen", {setup.screen.width, setup.screen.height}},
                         {"autopilot", setup.autopilot},
                         {"strict", setup.strict},
                         {"ads", setup.ads},
                         {"checkpoint_every", setup.checkpoint_every}};
    // Made objects explicitly: a default JSON value is null, which read_setup would refuse when
    // there are no preferences of a kind.
    ordered_json ints = ordered_json::object();
    ordered_json strings = ordered_json::object();
    for (const auto& [key, value] : setup.prefs) {
        if (const auto* number = std::get_if<std::int32_t>(&value))
            ints[key] = *number;
        else
            strings[key] = std::get<std::string>(value);
    }
    line["prefs"] = {{"ints", ints}, {"strings", strings}};
    if (setup.scene) line["scene"] = *setup.scene;
    // An indent of -1 keeps everything on one line, and line breaks inside strings are escaped.
    // Bytes that are not UTF-8 are replaced; the default handler would throw.
    return line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// The kind's name becomes the key, as in {"frame":12,"press":"/Canvas/Play"}.
std::string input_line(const RunInput& input) {
    return ordered_json{{"frame", input.frame}, {std::string(engine::to_string(input.kind)), input.text}}.dump(
        -1, ' ', false, ordered_json::error_handler_t::replace);
}

// Writes empty "changed" and "gone" as {} and [], because the reader requires both.
std::string checkpoint_line(const Checkpoint& checkpoint) {
    return ordered_json{{"frame", checkpoint.frame},
                        {"hash", checkpoint.hash},
                        {"changed", checkpoint.changed},
                        {"gone", checkpoint.gone}}
        .dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string end_line(const RecordingEnd& end) {
    return ordered_json{{"frames", end.frames}, {"end", end.reason}}.dump();
}

std::string content_hash(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), folder));
    // Directory iteration has no fixed order, so the hash would not be repeatable without sorting.
    std::sort(files.begin(), files.end());
    Fnv hash;
    for (const auto& file : files) {
        std::ifstream in(folder / file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        // Forward slashes on every platform, so the same tree gives the same names.
        hash.add(file.generic_string());
        // The length is given because "\0" alone would make an empty view. The NULs and the size
        // mark where a name ends and how long its bytes are: a file "a" holding "b" does not feed
        // the hash the same bytes as an empty file "ab".
        hash.add(std::string_view("\0", 1));
        hash.add(std::to_string(text.size()));
        hash.add(std::string_view("\0", 1));
        hash.add(text);
    }
    return hash.hex();
}
