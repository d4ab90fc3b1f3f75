/*
 * Tests a parsed scenario against the content it will run on and gathers its mistakes, each with
 * file, line and column, instead of stopping at the first. read_checked_scenario parses the file,
 * loads the content it names and passes a runtime that is never booted to check_scenario. There
 * scene names are looked up in the build, ad settings are tried on throwaway networks and other
 * step inputs on a scripted input of the function's own. Schema and content mistakes share one
 * ContentErrors, which throws at the end.
 */
#include "app/scenario/ScenarioCheck.h"

#include "app/RunSteps.h"
#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/platform/AdNetworks.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/trace/Trace.h"

namespace {

std::string where(const Scenario& scenario, int line, int column) {
    return scenario.file.string() + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// An ad setting checked on networks of its own, so that a bad one is found
// before the run rather than as a warning in it.
std::optional<std::string> ad_setting_problem(const std::string& setting) {
    // Each object is handed ones declared above it, and locals are destroyed in reverse order, so
    // the networks go before what they were built on.
    engine::Trace trace;
    engine::Log log(trace);
    engine::Time time(trace);
    engine::MainThreadQueue queue;
    engine::AdNetworks networks(trace, log, time, queue);
    return networks.configure(setting);
}

// The scene a pattern of a scene event names, checked like the scenario's own.
void check_pattern(const Scenario& scenario, const engine::ContentLibrary& content, const EventPattern& pattern,
                   engine::ContentErrors& errors) {
    // Other events name no scene to look up here, and a scene event without a `name` field leaves
    // the scene open, so there is nothing to check.
    if (pattern.event != "scene.load" && pattern.event != "scene.loaded") return;
    const std::string* name = pattern.field("name");
    if (name == nullptr) return;
    if (auto problem = scene_outside_build(content, *name))
        errors.add(where(scenario, pattern.line, pattern.column) + *problem);
}

}  // namespace

void check_scenario(const Scenario& scenario, engine::Runtime& runtime, engine::ContentErrors& errors) {
    const engine::ContentLibrary& content = runtime.content();
    if (scenario.scene)
        if (auto problem = scene_outside_build(content, *scenario.scene))
            errors.add(where(scenario, scenario.scene_place.line, scenario.scene_place.column) + *problem);
    if (scenario.player) {
        const std::string place = where(scenario, scenario.player_place.line, scenario.player_place.column);
        for (const auto* scenes : {&scenario.player->missions, &scenario.player->highways})
            for (const std::string& scene : *scenes)
                if (auto problem = scene_outside_build(content, scene))
                    errors.add(place + "player profile " + scenario.player->name + ": " + *problem);
        for (const std::string& setting : scenario.player->ads)
            if (auto problem = ad_setting_problem(setting))
                errors.add(place + "player profile " + scenario.player->name + ": " + *problem);
    }
    for (const std::string& setting : scenario.ads)
        if (auto problem = ad_setting_problem(setting))
            errors.add(where(scenario, scenario.ads_place.line, scenario.ads_place.column) + *problem);
    // Inputs tried on this local object go with it on return. Time 0.0 is a placeholder: a step
    // with `after` has no time yet, and only its kind and text are judged.
    engine::ScriptedInput check(runtime);
    for (const ScenarioStep& step : scenario.steps) {
        const RunInput& input = step.input;
        const auto problem = input.kind == engine::InputKind::ads ? ad_setting_problem(input.text)
                                                                  : check.add_input(input.kind, 0.0, input.text);
        if (problem) errors.add(where(scenario, step.place.line, step.place.column) + *problem);
        if (step.after) check_pattern(scenario, content, *step.after, errors);
    }
    for (const Expectation& expectation : scenario.expectations) {
        // Pref expectations have no pattern, and metric ones read the balance report rather than
        // the trace.
        if (expectation.kind != Expectation::Kind::pref && expectation.kind != Expectation::Kind::metric)
            check_pattern(scenario, content, expectation.pattern, errors);
        if (expectation.since) check_pattern(scenario, content, *expectation.since, errors);
    }
}

Scenario read_checked_scenario(const std::filesystem::path& file, const engine::ClassRegistry& classes) {
    engine::ContentErrors errors;
    Scenario scenario = read_scenario(file, errors);
    // Content that does not load is the run's failure, reported when it runs.
    std::optional<engine::ContentLibrary> content;
    try {
        content.emplace(scenario.content, classes);
    } catch (const engine::ContentError&) {
        // Schema mistakes are still thrown here. With none, the scenario goes back without its
        // content checks, and run_scenario meets the same load error and returns it in its
        // outcome.
        errors.throw_if_any();
        return scenario;
    }
    engine::Runtime runtime(*content, {});
    check_scenario(scenario, runtime, errors);
    errors.throw_if_any();
    return scenario;
}
