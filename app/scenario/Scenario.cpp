#include "app/scenario/Scenario.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "app/scenario/NumberText.h"
#include "engine/binding/ContentError.h"
#include "engine/binding/ContentNode.h"
#include "engine/binding/NearestName.h"
#include "engine/content/YamlFile.h"
#include "engine/platform/DeviceClock.h"
#include "engine/trace/EventKinds.h"

namespace {

using engine::ContentError;
using engine::ContentNode;

// Beyond any useful scenario; frames fit in 64 bits at any frame rate.
constexpr double max_seconds = 1e9;
constexpr int max_fps = 1000;

class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void fail(const ContentNode& node, const std::string& problem) const {
        throw ContentError(engine::place(file_, node) + problem);
    }

    // Calls the handler of each key of `map`; an unknown key is an error
    // that lists the known ones.
    void for_each_key(const ContentNode& map, const std::string& what,
                      const std::map<std::string, std::function<void(const ContentNode&)>>& handlers,
                      engine::ContentErrors& errors) const {
        if (!map.is_map()) fail(map, what + " is a map of keys and values");
        for (std::size_t i = 0; i < map.size(); ++i) {
            const ContentNode& key = map.keys[i];
            const auto handler = handlers.find(key.text);
            if (handler == handlers.end()) {
                std::string known;
                for (const auto& [name, _] : handlers) known += (known.empty() ? "" : ", ") + name;
                errors.add(engine::place(file_, key) + "unknown key '" + key.text + "' in " + what +
                           " (known: " + known + ")");
                continue;
            }
            errors.attempt([&] { handler->second(map.items[i]); });
        }
    }

    std::string text(const ContentNode& node, const std::string& what) const {
        if (!node.is_scalar()) fail(node, what + " is a text");
        return node.text;
    }
    double seconds(const ContentNode& node, const std::string& what) const {
        double value = 0;
        if (!node.is_scalar() || !parse(node.text, value) || !std::isfinite(value) || value < 0 || value > max_seconds)
            fail(node, what + " is a number of seconds from 0 to 1000000000, got " + shown(node));
        return value;
    }
    template <class Integer>
    Integer integer(const ContentNode& node, const std::string& what, Integer low, Integer high) const {
        Integer value{};
        if (!node.is_scalar() || !parse(node.text, value) || value < low || value > high)
            fail(node, what + " is a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                           ", got " + shown(node));
        return value;
    }
    bool boolean(const ContentNode& node, const std::string& what) const {
        if (node.is_scalar() && node.text == "true") return true;
        if (node.is_scalar() && node.text == "false") return false;
        fail(node, what + " is true or false, got " + shown(node));
    }
    const ContentNode& list(const ContentNode& node, const std::string& what) const {
        if (!node.is_list()) fail(node, what + " is a list");
        return node;
    }
    static ScenarioPlace place_of(const ContentNode& node) { return {node.line, node.column}; }

private:
    template <class Number>
    static bool parse(const std::string& text, Number& value) {
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        return result.ec == std::errc{} && result.ptr == text.data() + text.size();
    }
    static std::string shown(const ContentNode& node) {
        if (node.is_scalar()) return "'" + node.text + "'";
        return node.is_null() ? "nothing" : node.is_list() ? "a list" : "a map";
    }

    std::string file_;
};

// The name of an event the trace holds; a typo is an error naming the nearest one.
std::string event_name(const Reader& reader, const ContentNode& node, const std::string& what) {
    std::string name = reader.text(node, what);
    if (engine::is_trace_event_kind(name)) return name;
    static const std::vector<std::string> kinds(engine::trace_event_kinds.begin(), engine::trace_event_kinds.end());
    const std::string nearest = engine::nearest_name(name, kinds);
    std::string known;
    for (const std::string& kind : kinds) known += (known.empty() ? "" : ", ") + kind;
    reader.fail(node, what + " '" + name + "' is no event of the trace" +
                          (nearest.empty() ? " (the events: " + known + ")" : "; did you mean '" + nearest + "'?"));
}

// The fields of `with: { FIELD: VALUE, … }`.
void read_fields(const Reader& reader, const ContentNode& node, const std::string& what, EventPattern& pattern,
                 engine::ContentErrors& errors) {
    if (!node.is_map()) reader.fail(node, what + " is a map of fields and their values");
    for (std::size_t i = 0; i < node.size(); ++i)
        errors.attempt([&] {
            pattern.fields.emplace_back(node.keys[i].text,
                                        reader.text(node.items[i], what + "'s " + node.keys[i].text));
        });
}

// `{ event: NAME, FIELD: VALUE, … }`, or with the fields under `with:` as an expectation writes them.
EventPattern read_pattern(const Reader& reader, const ContentNode& node, const std::string& what,
                          engine::ContentErrors& errors) {
    EventPattern pattern;
    pattern.line = node.line;
    pattern.column = node.column;
    if (!node.is_map()) reader.fail(node, what + " is a map: { event: NAME, FIELD: VALUE, … }");
    bool named = false;
    for (std::size_t i = 0; i < node.size(); ++i) {
        const std::string& key = node.keys[i].text;
        errors.attempt([&] {
            if (key == "event") {
                named = true;
                pattern.event = event_name(reader, node.items[i], what + "'s event");
            } else if (key == "with") {
                read_fields(reader, node.items[i], what + "'s with", pattern, errors);
            } else {
                pattern.fields.emplace_back(key, reader.text(node.items[i], what + "'s " + key));
            }
        });
    }
    if (!named) reader.fail(node, what + " names its event: { event: NAME, … }");
    return pattern;
}

ScenarioStep read_step(const Reader& reader, const ContentNode& node, std::size_t index,
                       engine::ContentErrors& errors) {
    const std::string what = "step " + std::to_string(index + 1);
    ScenarioStep step;
    step.place = Reader::place_of(node);
    int actions = 0;
    const auto action = [&](engine::InputKind kind) {
        return [&, kind](const ContentNode& value) {
            ++actions;
            step.kind = kind;
            if (kind == engine::InputKind::autopilot) {
                const std::string text = reader.text(value, what + "'s autopilot");
                if (text == "on" || text == "true")
                    step.text = "on";
                else if (text == "off" || text == "false")
                    step.text = "off";
                else
                    reader.fail(value, what + "'s autopilot is on or off, got '" + text + "'");
                return;
            }
            step.text = reader.text(value, what + "'s " + std::string(engine::to_string(kind)));
        };
    };
    reader.for_each_key(
        node, what,
        {{"at", [&](const ContentNode& value) { step.at = reader.seconds(value, what + "'s at"); }},
         {"after",
          [&](const ContentNode& value) { step.after = read_pattern(reader, value, what + "'s after", errors); }},
         {"wait", [&](const ContentNode& value) { step.wait = reader.seconds(value, what + "'s wait"); }},
         {"optional", [&](const ContentNode& value) { step.optional = reader.boolean(value, what + "'s optional"); }},
         {"press", action(engine::InputKind::press)},
         {"call", action(engine::InputKind::call)},
         {"axis", action(engine::InputKind::axis)},
         {"ads", action(engine::InputKind::ads)},
         {"autopilot", action(engine::InputKind::autopilot)}},
        errors);
    if (step.at.has_value() == step.after.has_value())
        reader.fail(node, what + " says when: either 'at: SECONDS' or 'after: { event: NAME, … }'");
    if (step.at && node.find("wait") != nullptr) reader.fail(*node.find("wait"), what + ": 'wait' goes with 'after'");
    if (actions != 1) reader.fail(node, what + " does one thing: press, call, axis, ads or autopilot");
    return step;
}

Expectation read_expectation(const Reader& reader, const ContentNode& node, std::size_t index,
                             engine::ContentErrors& errors) {
    const std::string what = "expectation " + std::to_string(index + 1);
    Expectation expectation;
    expectation.place = Reader::place_of(node);
    bool has_event = false, has_count = false, has_never = false, has_value = false;
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    reader.for_each_key(
        node, what,
        {{"event",
          [&](const ContentNode& value) {
              has_event = true;
              expectation.pattern.line = value.line;
              expectation.pattern.column = value.column;
              expectation.pattern.event = event_name(reader, value, what + "'s event");
          }},
         {"with",
          [&](const ContentNode& value) {
              read_fields(reader, value, what + "'s with", expectation.pattern, errors);
          }},
         {"within",
          [&](const ContentNode& value) {
              if (!value.is_list() || value.size() != 2)
                  reader.fail(value, what + "'s within is [FROM, TO] in seconds");
              expectation.from = reader.seconds(value.items[0], what + "'s within");
              expectation.to = reader.seconds(value.items[1], what + "'s within");
              if (*expectation.to < expectation.from) reader.fail(value, what + "'s within ends before it starts");
          }},
         {"since",
          [&](const ContentNode& value) {
              expectation.since = read_pattern(reader, value, what + "'s since", errors);
          }},
         {"count",
          [&](const ContentNode& value) {
              has_count = true;
              if (value.is_map()) {
                  expectation.min = 0;
                  reader.for_each_key(value, what + "'s count",
                                      {{"min",
                                        [&](const ContentNode& v) {
                                            expectation.min = reader.integer<std::int64_t>(v, "min", 0, most);
                                        }},
                                       {"max",
                                        [&](const ContentNode& v) {
                                            expectation.max = reader.integer<std::int64_t>(v, "max", 0, most);
                                        }}},
                                      errors);
                  if (expectation.max && *expectation.max < expectation.min)
                      reader.fail(value, what + "'s count has a max below its min");
              } else {
                  expectation.min = reader.integer<std::int64_t>(value, what + "'s count", 0, most);
                  expectation.max = expectation.min;
              }
          }},
         {"never", [&](const ContentNode& value) { has_never = reader.boolean(value, what + "'s never"); }},
         {"pref", [&](const ContentNode& value) { expectation.pref = reader.text(value, what + "'s pref"); }},
         {"int",
          [&](const ContentNode& value) {
              has_value = true;
              expectation.value =
                  reader.integer<std::int32_t>(value, what + "'s int", std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max());
          }},
         {"string",
          [&](const ContentNode& value) {
              has_value = true;
              expectation.value = reader.text(value, what + "'s string");
          }}},
        errors);
    if (!expectation.pref.empty()) {
        if (has_event || has_count || has_never || !expectation.pattern.fields.empty() || expectation.to ||
            expectation.since)
            reader.fail(node, what + " checks a preference ('pref' with 'int' or 'string') or an event, not both");
        if (!has_value)
            reader.fail(node, what + " says the value the preference ends with: 'int: N' or 'string: TEXT'");
        expectation.kind = Expectation::Kind::pref;
        return expectation;
    }
    if (!has_event) reader.fail(node, what + " names an 'event' or a 'pref'");
    if (has_value) reader.fail(node, what + ": 'int' and 'string' go with 'pref'");
    if (has_count && has_never) reader.fail(node, what + " has 'count' or 'never', not both");
    if (expectation.since && has_count)
        reader.fail(node, what + ": 'since' goes with an event that happens or never does, not with 'count'");
    if (expectation.since && !expectation.to)
        reader.fail(node, what + ": 'since' needs 'within: [FROM, TO]', counted from each such event");
    expectation.kind = has_never   ? Expectation::Kind::never
                       : has_count ? Expectation::Kind::count
                                   : Expectation::Kind::happens;
    return expectation;
}

Scenario read_node(const ContentNode& root, const std::filesystem::path& file, engine::ContentErrors& errors) {
    const Reader reader(file.string());
    Scenario scenario;
    scenario.file = file;
    scenario.content = OUTRIDER_CONTENT_DIR;
    scenario.clock = engine::DeviceClock::ticks_of(2026, 1, 1, 12, 0, 0);
    const std::filesystem::path folder = file.parent_path();
    errors.attempt([&] {
        reader.for_each_key(
            root, "the scenario",
            {{"description", [&](const ContentNode& value) { reader.text(value, "description"); }},
             {"content",
              [&](const ContentNode& value) {
                  scenario.content = folder / reader.text(value, "content");
                  std::error_code missing;
                  if (!std::filesystem::is_directory(scenario.content, missing))
                      reader.fail(value, "content '" + scenario.content.string() + "' is not a folder");
              }},
             {"scene",
              [&](const ContentNode& value) {
                  scenario.scene = reader.text(value, "scene");
                  scenario.scene_place = Reader::place_of(value);
              }},
             {"seed",
              [&](const ContentNode& value) {
                  scenario.seed =
                      reader.integer<std::uint32_t>(value, "seed", 0, std::numeric_limits<std::uint32_t>::max());
              }},
             {"clock",
              [&](const ContentNode& value) {
                  const auto ticks = engine::DeviceClock::parse(reader.text(value, "clock"));
                  if (!ticks) reader.fail(value, "clock is YYYY-MM-DDTHH:MM:SS, got '" + value.text + "'");
                  scenario.clock = *ticks;
              }},
             {"fps", [&](const ContentNode& value) { scenario.fps = reader.integer<int>(value, "fps", 1, max_fps); }},
             {"seconds", [&](const ContentNode& value) { scenario.seconds = reader.seconds(value, "seconds"); }},
             {"frames",
              [&](const ContentNode& value) {
                  scenario.frames = reader.integer<std::int64_t>(value, "frames", 0, 1'000'000'000'000);
              }},
             {"autopilot", [&](const ContentNode& value) { scenario.autopilot = reader.boolean(value, "autopilot"); }},
             {"strict", [&](const ContentNode& value) { scenario.strict = reader.boolean(value, "strict"); }},
             {"prefs",
              [&](const ContentNode& value) {
                  const auto entries = [&](const char* kind, bool ints) {
                      return [&, kind, ints](const ContentNode& map) {
                          if (!map.is_map())
                              reader.fail(map, std::string("prefs ") + kind + " is a map of keys and values");
                          for (std::size_t i = 0; i < map.size(); ++i) {
                              const std::string& key = map.keys[i].text;
                              errors.attempt([&] {
                                  if (ints)
                                      scenario.prefs[key] =
                                          reader.integer<std::int32_t>(map.items[i], "the int preference " + key,
                                                                       std::numeric_limits<std::int32_t>::min(),
                                                                       std::numeric_limits<std::int32_t>::max());
                                  else
                                      scenario.prefs[key] = reader.text(map.items[i], "the string preference " + key);
                              });
                          }
                      };
                  };
                  reader.for_each_key(value, "prefs",
                                      {{"ints", entries("ints", true)}, {"strings", entries("strings", false)}},
                                      errors);
              }},
             {"ads",
              [&](const ContentNode& value) {
                  scenario.ads_place = Reader::place_of(value);
                  for (const ContentNode& setting : reader.list(value, "ads").items)
                      errors.attempt([&] { scenario.ads.push_back(reader.text(setting, "an ad setting")); });
              }},
             {"golden", [&](const ContentNode& value) { scenario.golden = folder / reader.text(value, "golden"); }},
             {"steps",
              [&](const ContentNode& value) {
                  const ContentNode& steps = reader.list(value, "steps");
                  for (std::size_t i = 0; i < steps.size(); ++i)
                      errors.attempt([&] { scenario.steps.push_back(read_step(reader, steps.items[i], i, errors)); });
              }},
             {"expect",
              [&](const ContentNode& value) {
                  const ContentNode& list = reader.list(value, "expect");
                  for (std::size_t i = 0; i < list.size(); ++i)
                      errors.attempt(
                          [&] { scenario.expectations.push_back(read_expectation(reader, list.items[i], i, errors)); });
              }}},
            errors);
    });
    if (!scenario.seconds && !scenario.frames) scenario.seconds = 10.0;
    return scenario;
}

}  // namespace

std::string Expectation::describe() const {
    if (kind == Kind::pref) {
        const auto* number = std::get_if<std::int32_t>(&value);
        return "pref " + pref + " ends as " +
               (number ? std::to_string(*number) : "\"" + std::get<std::string>(value) + "\"");
    }
    std::string text = pattern.describe();
    if (kind == Kind::never) text = "no " + text;
    if (kind == Kind::count)
        text += max && *max == min ? " " + std::to_string(min) + " times"
                : max              ? " " + std::to_string(min) + " to " + std::to_string(*max) + " times"
                                   : " at least " + std::to_string(min) + " times";
    if (to) text += " within " + shortest_text(from) + "-" + shortest_text(*to) + " s";
    if (since) text += " of each " + since->describe();
    return text;
}

Scenario read_scenario(const std::filesystem::path& file, engine::ContentErrors& errors) {
    Scenario scenario;
    scenario.file = file;
    errors.attempt([&] { scenario = read_node(engine::read_yaml_file(file), file, errors); });
    return scenario;
}

Scenario read_scenario(const std::filesystem::path& file) {
    engine::ContentErrors errors;
    Scenario scenario = read_scenario(file, errors);
    errors.throw_if_any();
    return scenario;
}

Scenario read_scenario_text(const std::string& text, const std::filesystem::path& file) {
    engine::ContentErrors errors;
    Scenario scenario = read_node(engine::read_yaml_text(text, file.string()), file, errors);
    errors.throw_if_any();
    return scenario;
}
