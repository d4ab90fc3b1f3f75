/*
 * Turns the command line into one call of a command handler and an exit code. run_cli wraps both
 * output streams and catches exceptions; inside it, parse_and_run declares the subcommands, lets
 * CLI11 parse, checks that the named inputs can be read, and then picks the handler. Options that
 * need checks of their own are first held as text in RunTexts, and finish_trace_filter and
 * finish_run_options turn them into RunOptions. These helpers return a message for a bad value and
 * nothing on success, and bad_arguments prints that message.
 */
#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <exception>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>
#include <utility>

#include "app/ContentCommands.h"
#include "app/DescribeCommand.h"
#include "app/EscapedOutput.h"
#include "app/RunCommand.h"
#include "app/live/PlayCommand.h"
#include "app/live/ShotCommand.h"
#include "app/live/ViewCommand.h"
#include "app/scenario/Replay.h"
#include "app/scenario/ScenarioCommand.h"
#include "app/scenario/TestCommand.h"
#include "app/balance/BalanceCommand.h"
#include "engine/platform/DeviceClock.h"

namespace {

// Far beyond any useful run, and small enough that their frames fit in 64
// bits at any frame rate.
constexpr double max_seconds = 1e9;
// At the highest --fps of 1000, the longest run of 1e9 seconds has 1e12 frames, which is this same
// limit.
constexpr std::int64_t max_frames = 1'000'000'000'000;
// Beyond a sample a frame at any frame rate.
constexpr double max_pose_rate = 1e6;

// Splits at the first equals sign, so a value may contain more of them: "a=b=c" gives the key "a"
// and the value "b=c". An empty key is refused, while an empty value is passed on and left to the
// caller to judge.
std::optional<std::pair<std::string, std::string>> split_setting(const std::string& text) {
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    return std::pair{text.substr(0, equals), text.substr(equals + 1)};
}

// Accepts a text only when the whole of it is a number that fits the type. from_chars takes
// neither leading spaces nor a plus sign, and it does not depend on the locale.
template <class Number>
std::optional<Number> parse_number(const std::string& text) {
    Number value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The pointer test refuses trailing text: for "12x" the parse succeeds with 12 but stops at
    // the x. An empty text or an overflow is caught by the error code.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The raw texts of the options that RunOptions holds in parsed form.
struct RunTexts {
    // These are vectors because the option can be given several times; the entries keep the order
    // of the command line.
    std::vector<std::string> set_ints;
    std::vector<std::string> set_strings;
    // An unset optional means that the option was not given, so the steps that read it can tell
    // that from a given value and keep the default.
    std::optional<std::string> clock;
    std::optional<std::string> prefs;
    std::optional<std::string> seconds;
    std::optional<std::string> frames;
    std::optional<std::string> screen;
    std::optional<std::string> poses;
    std::optional<std::string> only;
    std::optional<std::string> except;
    std::vector<std::string> presses;
    std::vector<std::string> calls;
    std::vector<std::string> axes;
};

// --only and --except as the filter of the shown trace; a message for a bad list.
std::optional<std::string> finish_trace_filter(TraceFilter& filter, const RunTexts& texts) {
    // Each tuple joins an option's text, the list it fills and its name for the message, so both
    // options go through the same steps.
    for (auto [text, prefixes, name] : {std::tuple{&texts.only, &filter.only, "--only"},
                                        std::tuple{&texts.except, &filter.except, "--except"}}) {
        // An option that was not given leaves its list in the filter as it is.
        if (!*text) continue;
        auto parsed = parse_prefixes(**text);
        if (!parsed)
            return std::string(name) + " expects event name prefixes separated by commas, e.g. log.info,camera, got '" +
                   **text + "'";
        *prefixes = std::move(*parsed);
    }
    return std::nullopt;
}

// Turns the raw option values into RunOptions; a message for the first bad one.
std::optional<std::string> finish_run_options(RunOptions& options, const RunTexts& texts, bool headless) {
    if (texts.seconds) {
        const auto seconds = parse_number<double>(*texts.seconds);
        // from_chars also reads "inf" and "nan" as doubles, so isfinite is needed: a nan would
        // pass both range comparisons. The message spells out the limit, so it has to change
        // together with max_seconds.
        if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > max_seconds)
            return "--seconds expects a number of seconds from 0 to 1000000000, got '" + *texts.seconds + "'";
        options.seconds = *seconds;
    }
    if (texts.frames) {
        const auto frames = parse_number<std::int64_t>(*texts.frames);
        if (!frames || *frames < 0 || *frames > max_frames)
            return "--frames expects a whole number of frames from 0 to 1000000000000, got '" + *texts.frames + "'";
        options.frames = *frames;
    }
    // The default length applies only when neither limit was given. With --frames 6000 at 60
    // frames a second the run lasts 100 seconds, and a default of 10 seconds added here would cut
    // it short.
    if (headless && !options.seconds && !options.frames) options.seconds = RunOptions::default_seconds;
    if (texts.poses) {
        const auto rate = parse_number<double>(*texts.poses);
        // Zero is refused here, unlike for --seconds, because a rate of no samples a second has no
        // meaning.
        if (!rate || !std::isfinite(*rate) || *rate <= 0 || *rate > max_pose_rate)
            return "--poses expects samples per second above 0 and up to 1000000, got '" + *texts.poses + "'";
        options.poses = *rate;
    }
    for (const std::string& entry : texts.set_ints) {
        const auto setting = split_setting(entry);
        // A missing equals sign and a bad number both end as an empty value, so one message serves
        // both. 2147483648 is refused too, being one above the 32-bit range.
        const auto value = setting ? parse_number<std::int32_t>(setting->second) : std::nullopt;
        if (!value) return "--set-int expects KEY=VALUE with a 32-bit integer, got '" + entry + "'";
        options.set_ints.emplace_back(setting->first, *value);
    }
    for (const std::string& entry : texts.set_strings) {
        const auto setting = split_setting(entry);
        // Only the form is checked. "KEY=" is accepted and writes an empty string.
        if (!setting) return "--set-string expects KEY=VALUE, got '" + entry + "'";
        options.set_strings.emplace_back(setting->first, setting->second);
    }
    // The inputs are added by kind: all presses, then all calls, then all axes, each in
    // command-line order. They are not sorted by time here.
    for (const auto& [kind, written] :
         {std::pair{engine::InputKind::press, &texts.presses}, std::pair{engine::InputKind::call, &texts.calls},
          std::pair{engine::InputKind::axis, &texts.axes}})
        for (const std::string& text : *written) {
            RunInput input;
            // parse_timed_input fills the input and returns a message only when the text is bad.
            // The option's name in front of it is built from the kind.
            if (auto problem = parse_timed_input(kind, text, input))
                return "--" + std::string(engine::to_string(kind)) + " " + *problem;
            options.inputs.push_back(std::move(input));
        }
    if (texts.clock) {
        // The parsed clock goes into the option first and is tested there; an empty result means
        // that the text did not match the form.
        options.clock = engine::DeviceClock::parse(*texts.clock);
        if (!options.clock) return "--clock expects YYYY-MM-DDTHH:MM:SS, got '" + *texts.clock + "'";
    }
    if (texts.screen) {
        // "1920x1080" splits at the first x into 1920 and 1080. Without an x both sides stay
        // empty, and in "1920x1080x2" the height text "1080x2" is no whole number, so both are
        // refused below.
        const auto by = texts.screen->find('x');
        const auto width = by == std::string::npos ? std::nullopt : parse_number<int>(texts.screen->substr(0, by));
        const auto height = by == std::string::npos ? std::nullopt : parse_number<int>(texts.screen->substr(by + 1));
        // An empty side fails the same test as one out of range, so the checks need no separate
        // case. The 16384 in the message repeats Screen::max_side and must follow it.
        const auto fits = [](const std::optional<int>& side) {
            return side && *side >= 1 && *side <= engine::Screen::max_side;
        };
        if (!fits(width) || !fits(height))
            return "--screen expects WIDTHxHEIGHT in pixels, each from 1 to 16384, got '" + *texts.screen + "'";
        options.screen = {*width, *height};
    }
    if (texts.prefs) {
        options.prefs_file = *texts.prefs;
    } else {
        // The home folder is looked up only when --prefs is absent, so a run with --prefs works in
        // an environment without HOME.
        const auto file = default_prefs_file();
        if (!file) return "no home folder for the preferences (set HOME or XDG_DATA_HOME, or pass --prefs FILE)";
        options.prefs_file = *file;
    }
    return std::nullopt;
}

// Why `path` cannot be read as the file (or folder) a command takes, or nothing.
std::optional<std::string> unreadable_input(const std::filesystem::path& path, bool folder) {
    // The error code version of status is used so that a missing path gives a message and not an
    // exception.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Tested before the error code, because status may set that for a missing path as well, and
    // the plain words are clearer than the system's.
    if (!std::filesystem::exists(status)) return folder ? "no such folder" : "no such file";
    if (error) return error.message();
    if (folder) {
        if (!std::filesystem::is_directory(status)) return "not a folder";
        // Opening the listing is the real test: a folder can exist and still not be readable by
        // this user.
        std::filesystem::directory_iterator listing(path, error);
        if (error) return error.message();
        return std::nullopt;
    }
    // Anything but a regular file (a FIFO would block the command) is no input.
    if (std::filesystem::is_directory(status)) return "a folder, not a file";
    if (!std::filesystem::is_regular_file(status)) return "not a regular file";
    // Cleared so that a value left by an earlier call is not reported as the reason. The stream
    // need not set errno itself, hence the general message below.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return errno != 0 ? std::strerror(errno) : "it cannot be opened";
    return std::nullopt;
}

// The options that set up a game, shared by run, play and view.
void add_run_options(CLI::App& command, RunOptions& run, RunTexts& texts, std::string& content_dir) {
    // CLI11 keeps references to these variables and writes them while parsing, so they must
    // outlive the parse. Options bound to run get their final type there, and those bound to texts
    // are checked later by finish_run_options or finish_trace_filter.
    command.add_option("--content", content_dir, "Content folder");
    command.add_option("--prefs", texts.prefs, "Preferences file (default: $XDG_DATA_HOME/outrider/prefs.yaml)");
    command.add_option("--scene", run.scene, "Start in this scene instead of build index 0");
    command.add_option("--fps", run.fps, "Target frame rate (default 60)")->check(CLI::Range(1, 1000));
    command.add_option("--seed", run.seed, "Seed of the random numbers, 0 to 4294967295");
    command.add_option("--clock", texts.clock, "Device clock at start, YYYY-MM-DDTHH:MM:SS local time");
    command.add_option("--set-int", texts.set_ints, "Write an int preference before the first frame (KEY=VALUE)");
    command.add_option("--set-string", texts.set_strings, "Write a string preference before the first frame");
    command.add_option("--press", texts.presses, "Press a button at unscaled time T (T:/Path/To/Button)");
    command.add_option("--call", texts.calls, "Call a bound method at time T (T:[/Path#]Component.Method[=ARG])");
    command.add_option("--axis", texts.axes,
                       "Hold a touch axis from unscaled time T (T:NAME=VALUE[@SECONDS]), e.g. 2:Mouse X=0.5@1");
    command.add_option("--screen", texts.screen, "Screen size the cameras project onto (default 1920x1080)");
    command.add_option("--ads", run.ads, "Set up the simulated ad networks, e.g. video.rewardedVideo=finished");
    command.add_option("--poses", texts.poses, "Trace the pose of every object that moved, at most HZ times a second");
    command.add_flag("--strict", run.strict,
                     "Every warning and ignored input is an error: the run stops and exits with 1");
    command.add_flag("--autopilot", run.autopilot, "The player's character or vehicle plays itself (fights, drives)");
    command.add_option("--record", run.record, "Record the run into FILE, for `outrider replay FILE`");
    command.add_option("--only", texts.only, "Show only events whose names start so, e.g. scene.,pref");
    command.add_option("--except", texts.except, "Show no events whose names start so, e.g. log.info,camera");
}

// Declares the commands, parses, checks the inputs and hands over to one handler, whose result
// becomes the exit code. The order decides which problem is reported first: a missing content
// folder comes before a bad --seconds.
int parse_and_run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App cli{"Outrider: the game logic, headless, with its trace", "outrider"};
    // Exactly one command must be given. The code below relies on this when it takes the last
    // parsed command, and when several commands write to the same variables.
    cli.require_subcommand(1);
    cli.set_version_flag("--version", std::string("outrider ") + OUTRIDER_VERSION);
    // The folder set at build time, used unless --content replaces it. As it always has a value,
    // it cannot tell whether the option was given.
    std::string content_dir = OUTRIDER_CONTENT_DIR;

    // One set of options serves run, play, view and shot. Only one of them is parsed in a call, so
    // they cannot overwrite each other's values.
    RunOptions run;
    RunTexts texts;
    std::string format = "text";
    CLI::App* run_command = cli.add_subcommand("run", "Run the game from the first scene and print the trace");
    add_run_options(*run_command, run, texts, content_dir);
    // --seconds and --frames belong to run alone; play, view and shot do not offer them.
    run_command->add_option("--seconds", texts.seconds, "Stop after this much unscaled time, 0 to 1e9 (default 10)");
    run_command->add_option("--frames", texts.frames, "Stop after this many frames, 0 to 1e12");
    run_command->add_option("--format", format, "Trace format")->check(CLI::IsMember({"text", "jsonl"}));
    std::optional<std::string> scenario_file;
    bool summary = false;
    run_command->add_option("--scenario", scenario_file, "Run a scenario file (it gives the set-up and input)");
    run_command->add_flag("--summary", summary, "After the trace, what the run amounted to (scenes, coins, kills…)");
    // A sweep's failing seed, run again alone with its trace: `run --scenario FILE --seed N`.

    CLI::App* play_command =
        cli.add_subcommand("play", "Play the game in real time in the terminal (keys are listed on screen)");
    add_run_options(*play_command, run, texts, content_dir);

    int port = 0;
    CLI::App* view_command =
        cli.add_subcommand("view", "Run the game in real time and watch and drive it from a browser page on 127.0.0.1");
    add_run_options(*view_command, run, texts, content_dir);
    view_command->add_option("--port", port, "Port to serve on (default: any free one)")->check(CLI::Range(0, 65535));

    ShotOptions shot;
    CLI::App* shot_command =
        cli.add_subcommand("shot", "Run the game headless to a moment and draw a picture of it with a headless browser");
    add_run_options(*shot_command, run, texts, content_dir);
    shot_command->add_option("--at", shot.at, "Seconds of the run (unscaled game time) at which to take the picture")
        ->required()
        ->check(CLI::Range(0.0, 1e6));
    shot_command->add_option("--out", shot.out, "The picture, a .png file")->required();
    shot_command->add_option("--pane", shot.pane, "What to draw: the camera pane (with the screen over it), the map, "
                                                  "or the screen alone (default camera)")
        ->check(CLI::IsMember({"camera", "map", "screen"}));
    shot_command->add_option("--camera", shot.camera, "The camera to look through, by its path (default: the main one)");

    CLI::App* check_command = cli.add_subcommand("check", "Validate all content");
    check_command->add_option("--content", content_dir, "Content folder");

    std::string inspect_target;
    CLI::App* inspect_command = cli.add_subcommand("inspect", "Print a scene's objects, components and fields");
    inspect_command->add_option("scene", inspect_target, "Scene name")->required();
    inspect_command->add_option("--content", content_dir, "Content folder");
    std::string inspect_format = "text";
    inspect_command->add_option("--format", inspect_format, "text or json")->check(CLI::IsMember({"text", "json"}));

    std::string replay_file;
    // Kept apart from content_dir, which has a default: here an unset value has a meaning of its
    // own, namely the folder named in the recording.
    std::optional<std::string> replay_content;
    CLI::App* replay_command =
        cli.add_subcommand("replay", "Run a recording again and say whether it is identical or where it differs");
    replay_command->add_option("file", replay_file, "Recording written by `outrider run --record`")->required();
    // Unset means that the replay prints no trace, so there is no default format as there is for
    // run.
    std::optional<std::string> replay_format;
    replay_command->add_option("--format", replay_format, "Also print the replay's trace: text or jsonl")
        ->check(CLI::IsMember({"text", "jsonl"}));
    replay_command->add_option("--content", replay_content, "Content folder (default: the recorded one)");
    bool changed_content = false;
    replay_command->add_flag("--changed-content", changed_content,
                             "Replay over content that is not the recorded one, to see the first change it makes");

    TestOptions test;
    std::string seeds;
    CLI::App* test_command = cli.add_subcommand("test", "Run scenario files and check their expectations");
    test_command->add_option("files", test.files, "Scenario files")->required();
    test_command->add_option("-j,--jobs", test.jobs, "Scenarios run at once (default: one per core)")
        ->check(CLI::Range(1, 1024));
    test_command->add_option("--seeds", seeds, "Run each scenario with each of these seeds, e.g. 1-200 or 1,5,9-12");
    test_command->add_option("--junit", test.junit, "Also write the results as JUnit XML into FILE");
    test_command->add_flag("--update-golden", test.update_golden,
                           "Write each scenario's golden trace anew from this run instead of comparing");

    BalanceOptions balance;
    std::string balance_seeds, balance_shard;
    std::vector<std::string> merge_folders;
    std::string merge_out;
    CLI::App* balance_command_line =
        cli.add_subcommand("balance", "Play player profiles over many seeds and report the game's economy and ads");
    balance_command_line->add_option("profiles", balance.profiles, "Player profiles (players/*.yaml)");
    balance_command_line->add_option("--content", content_dir, "Content folder");
    balance_command_line->add_option("--sessions", balance.sessions, "Sessions of each profile, on seeds 1 to N (default 100)")
        ->check(CLI::Range(1u, 100'000'000u));
    balance_command_line->add_option("--seeds", balance_seeds, "The seeds instead, e.g. 1-1000 or 1,5,9-12");
    balance_command_line->add_option("--minutes", balance.minutes, "Each session's length (default: the profiles')")
        ->check(CLI::Range(0.01, 1440.0));
    balance_command_line->add_option("-j,--jobs", balance.jobs, "Sessions played at once (default: one per core)")
        ->check(CLI::Range(1, 1024));
    balance_command_line->add_option("--shard", balance_shard, "Play only the K-th of N parts of the sessions (K/N)");
    balance_command_line->add_option("--out", balance.out, "Folder for report.json, report.html and sessions.csv");
    CLI::App* merge_command = balance_command_line->add_subcommand(
        "merge", "Put the reports of the shards of one run together, as the run without shards writes them");
    merge_command->add_option("folders", merge_folders, "The shards' out folders")->required();
    merge_command->add_option("--out", merge_out, "Folder for the merged report")->required();

    std::optional<std::string> describe_target;
    CLI::App* describe_command =
        cli.add_subcommand("describe", "List the component classes, or one class's fields, methods and callbacks");
    describe_command->add_option("class", describe_target, "Class name");

    // CLI11 reports help and version requests as exceptions derived from ParseError, so their
    // handlers must stand before the general one. Otherwise asking for help would end as an error.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return exit_ok;
    } catch (const CLI::CallForAllHelp&) {
        out << cli.help("", CLI::AppFormatMode::All);
        return exit_ok;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return exit_ok;
    } catch (const CLI::ParseError& error) {
        // A first word that is neither an option nor a command gets a message listing the
        // commands. For a word that is a command, the fault lies further on, and CLI11's own text
        // is used.
        if (argc > 1 && argv[1][0] != '-') {
            std::string commands;
            bool known = false;
            // The filter that accepts everything returns all declared commands; without a filter
            // only the parsed ones would come back.
            for (const CLI::App* command : std::as_const(cli).get_subcommands([](const CLI::App*) { return true; })) {
                commands += (commands.empty() ? "" : ", ") + command->get_name();
                known = known || command->get_name() == argv[1];
            }
            if (!known)
                return bad_arguments(err, "", "unknown command '" + std::string(argv[1]) + "' (the commands: " +
                                                  commands + ")");
        }
        // The message carries the name of the command when one was recognised. The list can be
        // empty, for example when no command was given, and back() must not be called then.
        const auto chosen = cli.get_subcommands();
        return bad_arguments(err, chosen.empty() ? "" : chosen.back()->get_name(), error.what());
    }

    // Every input a command names is there and readable before anything runs.
    const CLI::App* chosen = cli.get_subcommands().back();
    std::vector<std::pair<std::filesystem::path, bool>> inputs;  // path, whether a folder
    // test and describe have no --content option, and replay has its own optional one, which is
    // added below.
    if (chosen != test_command && chosen != describe_command && chosen != replay_command)
        inputs.emplace_back(content_dir, true);
    if (scenario_file) inputs.emplace_back(*scenario_file, false);
    // No test needs to be made here for the chosen command: the lists of the commands that were
    // not given are empty and add nothing.
    for (const std::filesystem::path& file : test.files) inputs.emplace_back(file, false);
    for (const std::filesystem::path& file : balance.profiles) inputs.emplace_back(file, false);
    for (const std::string& folder : merge_folders) inputs.emplace_back(folder, true);
    if (chosen == replay_command) inputs.emplace_back(replay_file, false);
    if (replay_content) inputs.emplace_back(*replay_content, true);
    // Stops at the first input that cannot be read, in the order in which they were added, so the
    // content folder is reported before any file.
    for (const auto& [path, folder] : inputs)
        if (auto problem = unreadable_input(path, folder)) {
            err << "outrider " << chosen->get_name() << ": cannot read '" << path.string() << "': " << *problem << '\n';
            return exit_missing_input;
        }

    if (check_command->parsed()) return check_content(content_dir, out, err);
    if (inspect_command->parsed()) return inspect_scene(content_dir, inspect_target, inspect_format == "json", out, err);
    if (describe_command->parsed()) return describe_classes(describe_target, out, err);
    if (test_command->parsed()) {
        // The seeds stay as text until here because CLI11 knows nothing of ranges. Without
        // --seeds, test.seeds keeps its default.
        if (!seeds.empty()) {
            auto parsed = parse_seeds(seeds);
            if (!parsed)
                return bad_arguments(err, "test",
                                     "--seeds expects seeds from 0 to 4294967295 as N, A-B or a list of them "
                                     "separated by commas, got '" +
                                         seeds + "'");
            test.seeds = std::move(*parsed);
        }
        // A progress line is for a person watching, never for a log or a pipe.
        test.progress = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
        return test_scenarios(test, out, err);
    }
    // Has to come before the test for balance: merge is a subcommand of balance, so both count as
    // parsed when it is given.
    if (merge_command->parsed()) {
        std::vector<std::filesystem::path> folders(merge_folders.begin(), merge_folders.end());
        return balance_merge(folders, merge_out, out, err);
    }
    if (balance_command_line->parsed()) {
        // Checked by hand and not marked as required above, since merge is given below balance and
        // would then be asked for profiles as well.
        if (balance.profiles.empty()) return bad_arguments(err, "balance", "name at least one player profile");
        if (balance.out.empty()) return bad_arguments(err, "balance", "--out FOLDER is required");
        if (!balance_seeds.empty()) {
            // Both options choose the seeds, so neither is given precedence. The test works
            // because sessions is set only when its option was given.
            if (balance.sessions)
                return bad_arguments(err, "balance", "give --sessions or --seeds, not both");
            auto parsed = parse_seeds(balance_seeds);
            if (!parsed)
                return bad_arguments(err, "balance",
                                     "--seeds expects seeds from 0 to 4294967295 as N, A-B or a list of them "
                                     "separated by commas, got '" +
                                         balance_seeds + "'");
            balance.seeds = std::move(*parsed);
        }
        if (!balance_shard.empty()) {
            // The pair's first number is the part to play and its second the number of parts.
            // Without --shard both fields keep their defaults.
            const auto shard = parse_shard(balance_shard);
            if (!shard) return bad_arguments(err, "balance", "--shard expects K/N with 1 <= K <= N, got '" + balance_shard + "'");
            balance.shard = shard->first;
            balance.shards = shard->second;
        }
        balance.content = content_dir;
        return balance_command(balance, out, err);
    }
    if (replay_command->parsed()) {
        std::optional<std::filesystem::path> folder;
        if (replay_content) folder = *replay_content;
        return replay_recording_command(replay_file, folder, replay_format, changed_content, out, err);
    }

    // The count tells whether an option was written at all, so "--fps 60" is refused even though
    // it equals the default. Options that do not set up the game, such as --record, --summary,
    // --only and --except, stay allowed, as does --seed.
    if (scenario_file) {
        // The scenario gives all of these itself.
        for (const char* name :
             {"--content", "--prefs", "--scene", "--seconds", "--frames", "--fps", "--clock", "--set-int",
              "--set-string", "--press", "--call", "--axis", "--ads", "--strict", "--autopilot", "--screen", "--poses"})
            if (run_command->count(name) > 0)
                return bad_arguments(err, "run",
                                     std::string(name) + " does not go with --scenario, which sets up the run");
    }
    {
        const std::string command = play_command->parsed() ? "play" : view_command->parsed() ? "view" : "run";
        // Done before the scenario branch because both kinds of run take the filter, and a
        // scenario run returns before finish_run_options.
        if (auto problem = finish_trace_filter(run.trace_filter, texts)) return bad_arguments(err, command, *problem);
    }
    if (scenario_file) {
        // run.seed has a value even when --seed was not given, so only the count shows whether it
        // should be passed on. Left empty, it tells the scenario command that no seed was asked
        // for.
        std::optional<std::uint32_t> seed;
        if (run_command->count("--seed") > 0) seed = run.seed;
        return run_scenario_command({*scenario_file, format == "jsonl", run.record, summary, seed, run.trace_filter},
                                    out, err);
    }
    // Copied only now, after the scenario branch, which receives the same choices as separate
    // arguments.
    run.summary = summary;
    run.content = content_dir;
    run.jsonl = format == "jsonl";
    const std::string command = play_command->parsed()   ? "play"
                                : view_command->parsed() ? "view"
                                : shot_command->parsed() ? "shot"
                                                         : "run";
    // A person ends a live game; only a headless run stops by itself.
    if (auto problem = finish_run_options(run, texts, command == "run")) return bad_arguments(err, command, *problem);
    if (play_command->parsed()) return play_in_terminal(run, err);
    if (view_command->parsed()) return serve_view(run, port, out, err);
    if (shot_command->parsed()) {
        // Checked before the game runs, so that a wrong name does not cost a whole run. The
        // comparison is by exact case: "picture.PNG" is refused.
        if (shot.out.extension() != ".png") return bad_arguments(err, "shot", "--out must name a .png file");
        return take_shot(run, shot, out, err);
    }
    return run_game(run, out, err);
}

}  // namespace

// Names the command twice, in front and in the hint: the command "shot" gives "outrider shot: ...
// (see outrider shot --help)". With an empty command both places say just "outrider".
int bad_arguments(std::ostream& err, std::string_view command, std::string_view problem) {
    const std::string program = command.empty() ? "outrider" : "outrider " + std::string(command);
    err << program << ": " << problem << " (see " << program << " --help)\n";
    return exit_bad_arguments;
}

// Ends a command that writes to out. When the flush succeeds, the code given comes back unchanged;
// when it fails, exit_failure replaces it, so that a cut-off trace does not pass for a good run.
int trace_written(std::ostream& out, std::ostream& err, std::string_view command, int code) {
    // A stream that failed earlier keeps no reason; one that fails now leaves it in errno.
    errno = 0;
    out.flush();
    if (out) return code;
    // Copied before anything is written to err, as that write may itself change errno.
    const int error = errno;
    err << "outrider " << command
        << ": cannot write the trace: " << (error != 0 ? std::strerror(error) : "the output is closed or full") << '\n';
    return exit_failure;
}

int run_cli(int argc, const char* const* argv, std::ostream& raw_out, std::ostream& raw_err) {
    // Names from content, files and arguments reach these lines: nothing of
    // them may steer the terminal.
    EscapedOutput out(raw_out);
    // Declared outside the try block because the handlers below write their message through it as
    // well.
    EscapedOutput err(raw_err);
    // The last line of defence: whatever slipped through is still one line.
    try {
        return parse_and_run(argc, argv, out, err);
    } catch (const std::exception& error) {
        // Reaching a handler leads to the exit_failure at the end, while a normal return inside
        // the try block passes on the command's own code.
        err << "outrider: " << error.what() << '\n';
    } catch (...) {
        err << "outrider: unexpected failure\n";
    }
    return exit_failure;
}
