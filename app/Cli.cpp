#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>

#include "app/ContentCommands.h"
#include "app/DescribeCommand.h"
#include "app/RunCommand.h"
#include "engine/platform/DeviceClock.h"

namespace {

std::optional<std::pair<std::string, std::string>> split_setting(const std::string& text) {
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    return std::pair{text.substr(0, equals), text.substr(equals + 1)};
}

std::optional<std::int32_t> parse_int32(const std::string& text) {
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Turns the raw option values into RunOptions; a message for the first bad one.
std::optional<std::string> finish_run_options(RunOptions& options, const std::vector<std::string>& set_ints,
                                              const std::vector<std::string>& set_strings,
                                              const std::optional<std::string>& clock,
                                              const std::optional<std::string>& prefs) {
    for (const std::string& entry : set_ints) {
        const auto setting = split_setting(entry);
        const auto value = setting ? parse_int32(setting->second) : std::nullopt;
        if (!value) return "--set-int expects KEY=VALUE with a 32-bit integer, got '" + entry + "'";
        options.set_ints.emplace_back(setting->first, *value);
    }
    for (const std::string& entry : set_strings) {
        const auto setting = split_setting(entry);
        if (!setting) return "--set-string expects KEY=VALUE, got '" + entry + "'";
        options.set_strings.emplace_back(setting->first, setting->second);
    }
    if (clock) {
        options.clock = engine::DeviceClock::parse(*clock);
        if (!options.clock) return "--clock expects YYYY-MM-DDTHH:MM:SS, got '" + *clock + "'";
    }
    if (prefs) {
        options.prefs = *prefs;
    } else {
        const auto file = default_prefs_file();
        if (!file) return "no home folder for the preferences (set HOME or XDG_DATA_HOME, or pass --prefs FILE)";
        options.prefs = *file;
    }
    return std::nullopt;
}

}  // namespace

int run_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App cli{"Outrider: the game logic, headless, with its trace", "outrider"};
    cli.require_subcommand(1);
    std::string content_dir = OUTRIDER_CONTENT_DIR;

    RunOptions run;
    std::vector<std::string> set_ints, set_strings;
    std::optional<std::string> clock, prefs;
    std::string format = "text";
    CLI::App* run_command = cli.add_subcommand("run", "Run the game from the first scene and print the trace");
    run_command->add_option("--content", content_dir, "Content folder")->check(CLI::ExistingDirectory);
    run_command->add_option("--prefs", prefs, "Preferences file (default: $XDG_DATA_HOME/outrider/prefs.yaml)");
    run_command->add_option("--scene", run.scene, "Start in this scene instead of build index 0");
    run_command->add_option("--seconds", run.seconds, "Stop after this much unscaled time")
        ->check(CLI::NonNegativeNumber);
    run_command->add_option("--frames", run.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    run_command->add_option("--fps", run.fps, "Target frame rate (default 60)")->check(CLI::Range(1, 1000));
    run_command->add_option("--seed", run.seed, "Seed of the random numbers");
    run_command->add_option("--clock", clock, "Device clock at start, YYYY-MM-DDTHH:MM:SS local time");
    run_command->add_option("--set-int", set_ints, "Write an int preference before the first frame (KEY=VALUE)");
    run_command->add_option("--set-string", set_strings, "Write a string preference before the first frame");
    run_command->add_option("--press", run.presses, "Press a button at unscaled time T (T:/Path/To/Button)");
    run_command->add_option("--call", run.calls, "Call a bound method at time T (T:[/Path#]Component.Method[=ARG])");
    run_command->add_option("--ads", run.ads, "Set up the simulated ad networks, e.g. video.rewardedVideo=finished");
    run_command
        ->add_option("--poses", run.poses, "Trace the pose of every object that moved, at most HZ times a second")
        ->check(CLI::PositiveNumber);
    run_command->add_option("--format", format, "Trace format")->check(CLI::IsMember({"text", "jsonl"}));

    CLI::App* check_command = cli.add_subcommand("check", "Validate all content");
    check_command->add_option("--content", content_dir, "Content folder")->check(CLI::ExistingDirectory);

    std::string inspect_target;
    CLI::App* inspect_command = cli.add_subcommand("inspect", "Print a scene's objects, components and fields");
    inspect_command->add_option("scene", inspect_target, "Scene name")->required();
    inspect_command->add_option("--content", content_dir, "Content folder")->check(CLI::ExistingDirectory);
    std::string inspect_format = "text";
    inspect_command->add_option("--format", inspect_format, "text or json")->check(CLI::IsMember({"text", "json"}));

    std::optional<std::string> describe_target;
    CLI::App* describe_command =
        cli.add_subcommand("describe", "List the component classes, or one class's fields, methods and callbacks");
    describe_command->add_option("class", describe_target, "Class name");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << cli.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "outrider: " << error.what() << " (see outrider --help)\n";
        return 2;
    }

    if (check_command->parsed()) return check_content(content_dir, out, err);
    if (inspect_command->parsed()) return inspect_scene(content_dir, inspect_target, inspect_format == "json", out, err);
    if (describe_command->parsed()) return describe_classes(describe_target, out, err);

    run.content = content_dir;
    run.jsonl = format == "jsonl";
    if (auto problem = finish_run_options(run, set_ints, set_strings, clock, prefs)) {
        err << "outrider run: " << *problem << '\n';
        return 2;
    }
    return run_game(run, out, err);
}
