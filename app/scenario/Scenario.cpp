/*
 * Turns a YAML scenario into a Scenario and checks it while reading. read_node hands each key to
 * its own small handler; steps and expectations go on to read_step and read_expectation, which
 * first gather their keys and then judge the combination, as keys may come in any order. One
 * ContentErrors is passed all the way down and collects problems entry by entry, so one read can
 * report several mistakes. Checks that span several keys of the scenario run last. Of the entry
 * points, the one given a ContentErrors leaves the problems to its caller; the other two throw
 * them together.
 */
#include "app/scenario/Scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "app/balance/BalanceReport.h"
#include "app/scenario/GoldenTrace.h"
#include "app/scenario/NumberText.h"
#include "app/scenario/StrictReader.h"
#include "engine/binding/ContentError.h"
#include "engine/binding/ContentNode.h"
#include "engine/binding/NearestName.h"
#include "engine/content/YamlFile.h"
#include "engine/platform/DeviceClock.h"
#include "engine/trace/EventKinds.h"

namespace {

using engine::ContentError;
using engine::ContentNode;

// Frames fit in 64 bits at any frame rate.
constexpr int max_fps = 1000;

// The name of an event the trace holds; a typo is an error naming the nearest one.
std::string event_name(const StrictReader& reader, const ContentNode& node, const std::string& what) {
    std::string name = reader.text(node, what);
    if (engine::is_trace_event_kind(name)) return name;
    // Built once, on the first unknown name, because nearest_name wants a list of strings.
    static const std::vector<std::string> kinds(engine::trace_event_kinds.begin(), engine::trace_event_kinds.end());
    // Empty when nothing is close enough; the message then lists all events instead of one
    // suggestion.
    const std::string nearest = engine::nearest_name(name, kinds);
    std::string known;
    for (const std::string& kind : kinds) known += (known.empty() ? "" : ", ") + kind;
    reader.fail(node, what + " '" + name + "' is no event of the trace" +
                          (nearest.empty() ? " (the events: " + known + ")" : "; did you mean '" + nearest + "'?"));
}

// The fields of `with: { FIELD: VALUE, … }`.
void read_fields(const StrictReader& reader, const ContentNode& node, const std::string& what, EventPattern& pattern,
                 engine::ContentErrors& errors) {
    if (!node.is_map()) reader.fail(node, what + " is a map of fields and their values");
    // Keys and items run in parallel. Each field has its own attempt, so a bad value does not hide
    // the problems of the fields after it.
    for (std::size_t i = 0; i < node.size(); ++i)
        errors.attempt([&] {
            // Values stay text, in file order. Field names are not checked against the event.
            pattern.fields.emplace_back(node.keys[i].text,
                                        reader.text(node.items[i], what + "'s " + node.keys[i].text));
        });
}

// `{ event: NAME, FIELD: VALUE, … }`, or with the fields under `with:` as an expectation writes them.
EventPattern read_pattern(const StrictReader& reader, const ContentNode& node, const std::string& what,
                          engine::ContentErrors& errors) {
    // Reads both spellings, and they may be mixed: { event: NAME, id: 3 } and { event: NAME, with:
    // { id: 3 } } both give the field id with the text 3. The position is kept for later messages.
    EventPattern pattern;
    pattern.line = node.line;
    pattern.column = node.column;
    if (!node.is_map()) reader.fail(node, what + " is a map: { event: NAME, FIELD: VALUE, … }");
    bool named = false;
    for (std::size_t i = 0; i < node.size(); ++i) {
        const std::string& key = node.keys[i].text;
        errors.attempt([&] {
            if (key == "event") {
                // Set before the name is checked, so a misspelt event is not reported as a missing
                // one as well.
                named = true;
                pattern.event = event_name(reader, node.items[i], what + "'s event");
            } else if (key == "with") {
                read_fields(reader, node.items[i], what + "'s with", pattern, errors);
            } else {
                // Each other key is taken as a field. A field that is itself called "event" or
                // "with" can therefore only be given under `with:`.
                pattern.fields.emplace_back(key, reader.text(node.items[i], what + "'s " + key));
            }
        });
    }
    // Tested after the loop, since the event may stand behind its fields.
    if (!named) reader.fail(node, what + " names its event: { event: NAME, … }");
    return pattern;
}

// Reads one step: when it is due, by `at` or `after`, and the one thing it does. Messages count
// steps from 1, so index 0 is "step 1".
ScenarioStep read_step(const StrictReader& reader, const ContentNode& node, std::size_t index,
                       engine::ContentErrors& errors) {
    const std::string what = "step " + std::to_string(index + 1);
    ScenarioStep step;
    step.place = StrictReader::place_of(node);
    // How many action keys the step has; exactly one is allowed.
    int actions = 0;
    const auto action = [&](engine::InputKind kind) {
        // Makes the handler for one kind of input. `kind` is captured by value because it is gone
        // once the outer lambda returns, while the rest lives until read_step ends.
        return [&, kind](const ContentNode& value) {
            // Counted before the value is read, so an action with a bad value is not also reported
            // as missing.
            ++actions;
            step.input.kind = kind;
            // The other kinds pass their text on as it is. This one is reduced to "on" or "off",
            // so later code need not know about "true" and "false".
            if (kind == engine::InputKind::autopilot) {
                const std::string text = reader.text(value, what + "'s autopilot");
                if (text == "on" || text == "true")
                    step.input.text = "on";
                else if (text == "off" || text == "false")
                    step.input.text = "off";
                else
                    reader.fail(value, what + "'s autopilot is on or off, got '" + text + "'");
                return;
            }
            step.input.text = reader.text(value, what + "'s " + std::string(engine::to_string(kind)));
        };
    };
    reader.for_each_key(
        node, what,
        {{"at", [&](const ContentNode& value) { step.input.time = reader.seconds(value, what + "'s at"); }},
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
    // Equal means both or neither was given, and both cases are refused.
    if (step.input.time.has_value() == step.after.has_value())
        reader.fail(node, what + " says when: either 'at: SECONDS' or 'after: { event: NAME, … }'");
    // The node is asked and not the step, so even a written `wait: 0` beside `at` is refused.
    if (step.input.time && node.find("wait") != nullptr)
        reader.fail(*node.find("wait"), what + ": 'wait' goes with 'after'");
    if (actions != 1) reader.fail(node, what + " does one thing: press, call, axis, ads or autopilot");
    return step;
}

// Reads one expectation, which is about a metric, a preference or an event. The handlers only
// store values and note what was seen; the checks after them sort out the kind, in that order, and
// refuse keys that belong to another one.
Expectation read_expectation(const StrictReader& reader, const ContentNode& node, std::size_t index,
                             engine::ContentErrors& errors) {
    const std::string what = "expectation " + std::to_string(index + 1);
    Expectation expectation;
    expectation.place = StrictReader::place_of(node);
    // Three of these say that a key was written. has_never holds the value instead, so `never:
    // false` counts as if it were left out.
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
              // FROM and TO may be equal. A set `to` is also how the checks below know that a
              // window was given.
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
              // A plain number is exact: `count: 3` sets both bounds to 3. A map gives a range: {
              // max: 2 } is 0 to 2, and { min: 1 } has no upper bound.
              if (value.is_map()) {
                  // Set first, so a map with only `max` also accepts no event at all.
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
              // `int` and `string` fill the same variant; its type later tells which one was
              // written.
              has_value = true;
              expectation.value =
                  reader.integer<std::int32_t>(value, what + "'s int", std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max());
          }},
         {"string",
          [&](const ContentNode& value) {
              has_value = true;
              expectation.value = reader.text(value, what + "'s string");
          }},
         {"metric",
          [&](const ContentNode& value) {
              expectation.metric = reader.text(value, what + "'s metric");
              const auto& names = metric_names();
              // An unknown metric is refused while reading, with all the known names in the
              // message.
              if (std::find(names.begin(), names.end(), expectation.metric) == names.end()) {
                  std::string known;
                  for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
                  reader.fail(value, what + "'s metric '" + expectation.metric + "' is none of " + known);
              }
          }},
         {"over",
          [&](const ContentNode& value) {
              expectation.over = reader.text(value, what + "'s over");
              // An empty Spread is enough here: only whether it knows the name matters, not the
              // number.
              if (!Spread{}.over(expectation.over))
                  reader.fail(value, what + "'s over is mean, median, p10, p90, min or max, got '" +
                                         expectation.over + "'");
          }},
         {"between",
          [&](const ContentNode& value) {
              if (!value.is_list() || value.size() != 2) reader.fail(value, what + "'s between is [LOW, HIGH]");
              // The limits are far apart but finite, and LOW may equal HIGH to ask for one exact
              // value.
              expectation.low = reader.number(value.items[0], what + "'s between", -1e12, 1e12);
              expectation.high = reader.number(value.items[1], what + "'s between", -1e12, 1e12);
              if (expectation.high < expectation.low)
                  reader.fail(value, what + "'s between ends below where it starts");
          }}},
        errors);
    if (!expectation.metric.empty()) {
        if (has_event || has_count || has_never || has_value || !expectation.pref.empty() || expectation.since)
            reader.fail(node, what +
                                  " checks a metric ('metric', 'over', 'between') or an event or a preference, not both");
        // `over` may be left out and then keeps its default, but a metric without a range would
        // check nothing.
        if (node.find("between") == nullptr)
            reader.fail(node, what + " says where the metric must lie: 'between: [LOW, HIGH]'");
        expectation.kind = Expectation::Kind::metric;
        return expectation;
    }
    // Reached only without a metric, so either key here has nothing to apply to.
    if (node.find("over") != nullptr || node.find("between") != nullptr)
        reader.fail(node, what + ": 'over' and 'between' go with 'metric'");
    if (!expectation.pref.empty()) {
        // A preference is checked by the value it ends with, so fields, a time window and `since`
        // have no meaning for it.
        if (has_event || has_count || has_never || !expectation.pattern.fields.empty() || expectation.to ||
            expectation.since)
            reader.fail(node, what + " checks a preference ('pref' with 'int' or 'string') or an event, not both");
        if (!has_value)
            reader.fail(node, what + " says the value the preference ends with: 'int: N' or 'string: TEXT'");
        expectation.kind = Expectation::Kind::pref;
        return expectation;
    }
    // What is left must be about an event, the only group that can be counted, forbidden or tied
    // to another event.
    if (!has_event) reader.fail(node, what + " names an 'event' or a 'pref'");
    if (has_value) reader.fail(node, what + ": 'int' and 'string' go with 'pref'");
    if (has_count && has_never) reader.fail(node, what + " has 'count' or 'never', not both");
    if (expectation.since && has_count)
        reader.fail(node, what + ": 'since' goes with an event that happens or never does, not with 'count'");
    // The window is measured from each `since` event, so without an end there would be no point at
    // which to give up waiting.
    if (expectation.since && !expectation.to)
        reader.fail(node, what + ": 'since' needs 'within: [FROM, TO]', counted from each such event");
    // `never` and `count` were refused together above, so the order does not matter here. With
    // neither, the event simply has to happen.
    expectation.kind = has_never   ? Expectation::Kind::never
                       : has_count ? Expectation::Kind::count
                                   : Expectation::Kind::happens;
    return expectation;
}

// A profile next to the scenario, else one of the shipped ones
// ("players/casual.yaml" from the project's folder).
std::filesystem::path player_file(const std::filesystem::path& folder, const std::string& name) {
    // A file beside the scenario wins over a shipped one of the same name. An absolute name
    // replaces the folder, as joining paths does.
    const std::filesystem::path beside = folder / name;
    std::error_code missing;
    if (std::filesystem::exists(beside, missing)) return beside;
    // Not tested for existence; opening it is left to the profile's reader. With content in
    // /p/content, "players/casual.yaml" becomes /p/players/casual.yaml.
    return std::filesystem::path(OUTRIDER_CONTENT_DIR).parent_path() / name;
}

// Sets the defaults first, then lets the keys overwrite them, so a key left out keeps its default.
// Paths in the file are taken relative to the scenario's own folder, not to the working directory.
Scenario read_node(const ContentNode& root, const std::filesystem::path& file, engine::ContentErrors& errors) {
    const StrictReader reader(file.string());
    Scenario scenario;
    scenario.file = file;
    scenario.content = OUTRIDER_CONTENT_DIR;
    // A fixed moment, noon on 1 January 2026, so a scenario that names no clock does not depend on
    // the day it is run.
    scenario.clock = engine::DeviceClock::ticks_of(2026, 1, 1, 12, 0, 0);
    const std::filesystem::path folder = file.parent_path();
    // Catches what goes wrong for the file as a whole, so the checks after it still run and can
    // add their own problems.
    errors.attempt([&] {
        reader.for_each_key(
            root, "the scenario",
            {{"description", [&](const ContentNode& value) { reader.text(value, "description"); }},
             {"content",
              [&](const ContentNode& value) {
                  scenario.content = folder / reader.text(value, "content");
                  std::error_code missing;
                  // Checked here so that the message can point at the value. The error code keeps
                  // an unreadable path from throwing.
                  if (!std::filesystem::is_directory(scenario.content, missing))
                      reader.fail(value, "content '" + scenario.content.string() + "' is not a folder");
              }},
             {"scene",
              [&](const ContentNode& value) {
                  scenario.scene = reader.text(value, "scene");
                  // Kept beside the name, which is not checked here, so a later complaint about
                  // the scene can point at its line.
                  scenario.scene_place = StrictReader::place_of(value);
              }},
             {"seed",
              [&](const ContentNode& value) {
                  scenario.seed =
                      reader.integer<std::uint32_t>(value, "seed", 0, std::numeric_limits<std::uint32_t>::max());
              }},
             {"clock",
              [&](const ContentNode& value) {
                  // Nothing comes back for text that is no date and time; the message then shows
                  // what was written.
                  const auto ticks = engine::DeviceClock::parse(reader.text(value, "clock"));
                  if (!ticks) reader.fail(value, "clock is YYYY-MM-DDTHH:MM:SS, got '" + value.text + "'");
                  scenario.clock = *ticks;
              }},
             {"fps", [&](const ContentNode& value) { scenario.fps = reader.integer<int>(value, "fps", 1, max_fps); }},
             {"seconds", [&](const ContentNode& value) { scenario.seconds = reader.seconds(value, "seconds"); }},
             {"frames",
              [&](const ContentNode& value) {
                  // The same ceiling as the frame limit of a recording, so a length accepted here
                  // also fits a recording's end.
                  scenario.frames = reader.integer<std::int64_t>(value, "frames", 0, 1'000'000'000'000);
              }},
             {"autopilot", [&](const ContentNode& value) { scenario.autopilot = reader.boolean(value, "autopilot"); }},
             {"player",
              [&](const ContentNode& value) {
                  // Stored before the profile is read, so the place is known even when the profile
                  // fails.
                  scenario.player_place = StrictReader::place_of(value);
                  scenario.player = read_player_profile(player_file(folder, reader.text(value, "player")));
              }},
             {"sessions",
              [&](const ContentNode& value) {
                  scenario.sessions = reader.integer<std::uint32_t>(value, "sessions", 1, 100'000);
              }},
             {"strict", [&](const ContentNode& value) { scenario.strict = reader.boolean(value, "strict"); }},
             {"prefs",
              [&](const ContentNode& value) {
                  // Makes the handler for one of the two maps. `kind` and `ints` are copied
                  // because they are parameters of a call that has ended by the time the handler
                  // runs.
                  const auto entries = [&](const char* kind, bool ints) {
                      return [&, kind, ints](const ContentNode& map) {
                          if (!map.is_map())
                              reader.fail(map, std::string("prefs ") + kind + " is a map of keys and values");
                          for (std::size_t i = 0; i < map.size(); ++i) {
                              const std::string& key = map.keys[i].text;
                              // One attempt for each key: a bad preference is reported and left
                              // out, and the others are still read.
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
                  scenario.ads_place = StrictReader::place_of(value);
                  // Settings are taken as plain text in file order; whether an ad network accepts
                  // them is not decided here.
                  for (const ContentNode& setting : reader.list(value, "ads").items)
                      errors.attempt([&] { scenario.ads.push_back(reader.text(setting, "an ad setting")); });
              }},
             {"golden",
              [&](const ContentNode& value) {
                  const std::string name = reader.text(value, "golden");
                  // The name is judged before it is joined to the folder, so a refused one never
                  // becomes a path.
                  if (auto problem = golden_name_problem(name)) reader.fail(value, *problem);
                  scenario.golden = folder / name;
              }},
             {"steps",
              [&](const ContentNode& value) {
                  const ContentNode& steps = reader.list(value, "steps");
                  // A step that fails is left out of the list, but `i` counts places in the file,
                  // so the messages for later steps keep the right number.
                  for (std::size_t i = 0; i < steps.size(); ++i)
                      errors.attempt([&] { scenario.steps.push_back(read_step(reader, steps.items[i], i, errors)); });
              }},
             {"expect",
              [&](const ContentNode& value) {
                  const ContentNode& list = reader.list(value, "expect");
                  // Numbered by place in the file, like the steps.
                  for (std::size_t i = 0; i < list.size(); ++i)
                      errors.attempt(
                          [&] { scenario.expectations.push_back(read_expectation(reader, list.items[i], i, errors)); });
              }}},
            errors);
    });
    // Has to wait until all keys are read, as `player` may stand below `expect`. The message is
    // put together by hand in the file:line:column form.
    for (const Expectation& expectation : scenario.expectations)
        if (expectation.kind == Expectation::Kind::metric && !scenario.player)
            errors.add(file.string() + ":" + std::to_string(expectation.place.line) + ":" +
                       std::to_string(expectation.place.column) +
                       ": a metric is of a player's sessions: the scenario names its 'player'");
    if (scenario.player && scenario.autopilot)
        errors.add(file.string() + ": a scenario with a player has it play with the autopilot; leave out 'autopilot'");
    // Only when neither limit is given: a profile with 5-minute sessions gives 300 seconds, no
    // player gives 10. A scenario with just `frames` keeps `seconds` unset, so the frame count
    // alone limits it.
    if (!scenario.seconds && !scenario.frames)
        scenario.seconds = scenario.player ? scenario.player->session_minutes * 60 : 10.0;
    return scenario;
}

}  // namespace

// Puts the expectation into words. Metrics and preferences return early; an event's text is its
// pattern with the count, the window and `since` added around it.
std::string Expectation::describe() const {
    if (kind == Kind::metric)
        return "metric " + metric + " over " + over + " between " + shortest_text(low) + " and " + shortest_text(high);
    if (kind == Kind::pref) {
        // Null when the variant holds a string, which is then shown in quotes, so the number 5 and
        // the text "5" read differently.
        const auto* number = std::get_if<std::int32_t>(&value);
        return "pref " + pref + " ends as " +
               (number ? std::to_string(*number) : "\"" + std::get<std::string>(value) + "\"");
    }
    std::string text = pattern.describe();
    if (kind == Kind::never) text = "no " + text;
    // Three forms: bounds of 3 and 3 give "3 times", 1 and 4 give "1 to 4 times", and a minimum of
    // 2 alone gives "at least 2 times".
    if (kind == Kind::count)
        text += max && *max == min ? " " + std::to_string(min) + " times"
                : max              ? " " + std::to_string(min) + " to " + std::to_string(*max) + " times"
                                   : " at least " + std::to_string(min) + " times";
    if (to) text += " within " + shortest_text(from) + "-" + shortest_text(*to) + " s";
    // Continues the window's text, as in "within 0-5 s of each …"; read_expectation makes sure
    // that `since` comes with a window.
    if (since) text += " of each " + since->describe();
    return text;
}

// The result may be partial: the caller must look at `errors` before using it.
Scenario read_scenario(const std::filesystem::path& file, engine::ContentErrors& errors) {
    Scenario scenario;
    // Set first, so the scenario still names its file when the read fails and the assignment below
    // does not happen.
    scenario.file = file;
    errors.attempt([&] { scenario = read_node(engine::read_yaml_file(file), file, errors); });
    return scenario;
}

Scenario read_scenario(const std::filesystem::path& file) {
    engine::ContentErrors errors;
    Scenario scenario = read_scenario(file, errors);
    // Throws after the whole file was read, so the exception can hold every problem collected.
    errors.throw_if_any();
    return scenario;
}

// `file` is not opened; it names the text in messages and is the base for relative paths. The text
// is parsed outside any attempt, so broken YAML throws at once and is not collected.
Scenario read_scenario_text(const std::string& text, const std::filesystem::path& file) {
    engine::ContentErrors errors;
    Scenario scenario = read_node(engine::read_yaml_text(text, file.string()), file, errors);
    errors.throw_if_any();
    return scenario;
}
