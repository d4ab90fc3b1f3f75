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

constexpr int format_version = 1;

class LineReader {
public:
    LineReader(std::string file, int line) : file_(std::move(file)), line_(line) {}

    [[noreturn]] void fail(const std::string& problem) const {
        throw RecordingError(file_ + ":" + std::to_string(line_) + ": " + problem);
    }
    const json& field(const json& object, const char* key, json::value_t type) const {
        const auto found = object.find(key);
        if (found == object.end()) fail(std::string("missing \"") + key + "\"");
        const bool fits =
            found->type() == type || (type == json::value_t::number_integer && found->is_number_unsigned()) ||
            (type == json::value_t::number_unsigned && found->is_number_integer() && found->get<std::int64_t>() >= 0);
        if (!fits) fail(std::string("\"") + key + "\" has the wrong type");
        return *found;
    }

private:
    std::string file_;
    int line_;
};

RecordingSetup read_setup(const json& line, const LineReader& at) {
    RecordingSetup setup;
    if (at.field(line, "recording", json::value_t::number_integer).get<int>() != format_version)
        at.fail("a recording of format " + std::to_string(format_version) + " was expected");
    setup.content = at.field(line, "content", json::value_t::string).get<std::string>();
    setup.content_hash = at.field(line, "content_hash", json::value_t::string).get<std::string>();
    if (line.contains("scene")) setup.scene = at.field(line, "scene", json::value_t::string).get<std::string>();
    const auto seed = at.field(line, "seed", json::value_t::number_unsigned).get<std::uint64_t>();
    if (seed > std::numeric_limits<std::uint32_t>::max()) at.fail("\"seed\" is from 0 to 4294967295");
    setup.seed = static_cast<std::uint32_t>(seed);
    setup.clock_ticks = at.field(line, "clock_ticks", json::value_t::number_unsigned).get<std::uint64_t>();
    const auto fps = at.field(line, "fps", json::value_t::number_integer).get<std::int64_t>();
    if (fps > 1000 || fps < -1) at.fail("\"fps\" is a frame rate up to 1000, or -1 for the default");
    setup.fps = static_cast<int>(fps);
    const json& screen = at.field(line, "screen", json::value_t::array);
    if (screen.size() != 2 || !screen[0].is_number_integer() || !screen[1].is_number_integer())
        at.fail("\"screen\" is [width, height]");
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
    const json& prefs = at.field(line, "prefs", json::value_t::object);
    for (const auto& [key, value] : at.field(prefs, "ints", json::value_t::object).items()) {
        if (!value.is_number_integer()) at.fail("the int preference \"" + key + "\" is not an integer");
        setup.prefs[key] = value.get<std::int32_t>();
    }
    for (const auto& [key, value] : at.field(prefs, "strings", json::value_t::object).items()) {
        if (!value.is_string()) at.fail("the string preference \"" + key + "\" is not a string");
        setup.prefs[key] = value.get<std::string>();
    }
    setup.checkpoint_every = at.field(line, "checkpoint_every", json::value_t::number_integer).get<int>();
    if (setup.checkpoint_every < 1) at.fail("\"checkpoint_every\" is at least 1");
    return setup;
}

// An hour's session is a few megabytes.
constexpr engine::FileBounds recording_bounds{64u << 20, 1u << 20};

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
        if (recording.end) at.fail("nothing may follow the end");
        const json line = json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object()) at.fail("expected one JSON object on the line");
        if (number == 1) {
            recording.setup = read_setup(line, at);
            continue;
        }
        if (line.contains("end")) {
            RecordingEnd end;
            end.frames = at.field(line, "frames", json::value_t::number_unsigned).get<std::int64_t>();
            end.reason = at.field(line, "end", json::value_t::string).get<std::string>();
            recording.end = end;
            continue;
        }
        const std::int64_t frame = at.field(line, "frame", json::value_t::number_unsigned).get<std::int64_t>();
        if (frame < last_frame)
            at.fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(last_frame));
        last_frame = frame;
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
        for (const std::string_view name : enum_names(engine::InputKind{})) {
            const auto value = line.find(std::string(name));
            if (value == line.end()) continue;
            if (!value->is_string()) at.fail("\"" + std::string(name) + "\" is a string");
            recording.inputs.push_back(
                {frame, *engine::enum_from_name<engine::InputKind>(name), value->get<std::string>()});
            found = true;
            break;
        }
        if (!found) at.fail("expected an input (press, call, axis, ads or autopilot), a checkpoint or the end");
    }
    if (number == 0) throw RecordingError(file.string() + ": the recording is empty");
    return recording;
}

std::string setup_line(const RecordingSetup& setup) {
    ordered_json line = {{"recording", format_version},
                         {"content", setup.content.string()},
                         {"content_hash", setup.content_hash},
                         {"seed", setup.seed},
                         {"clock_ticks", setup.clock_ticks},
                         {"fps", setup.fps},
                         {"screen", {setup.screen.width, setup.screen.height}},
                         {"autopilot", setup.autopilot},
                         {"strict", setup.strict},
                         {"ads", setup.ads},
                         {"checkpoint_every", setup.checkpoint_every}};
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
    return line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string input_line(const RecordedInput& input) {
    return ordered_json{{"frame", input.frame}, {std::string(engine::to_string(input.kind)), input.text}}.dump(
        -1, ' ', false, ordered_json::error_handler_t::replace);
}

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
    std::sort(files.begin(), files.end());
    Fnv hash;
    for (const auto& file : files) {
        std::ifstream in(folder / file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        hash.add(file.generic_string());
        hash.add(std::string_view("\0", 1));
        hash.add(std::to_string(text.size()));
        hash.add(std::string_view("\0", 1));
        hash.add(text);
    }
    return hash.hex();
}
