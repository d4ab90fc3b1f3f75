#pragma once

#include <ostream>
#include <string_view>

// What the `outrider` command ends with.
enum ExitCode : int {
    exit_ok = 0,
    exit_failure = 1,        // the content, the preferences or the run failed
    exit_bad_arguments = 2,  // the command line is wrong; nothing ran
    exit_missing_input = 3,  // an input file or folder it names is missing or cannot be read; nothing ran
    exit_interrupted = 130,  // Ctrl-C or SIGTERM ended the run between two frames, as shells count it
};

// The `outrider` command line: run, check, inspect. No exception leaves it:
// every failure is one line on `err` and an exit code.
int run_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Writes the one line for bad arguments to `command` ("run", or empty for the
// program itself), pointing to its help, and returns exit_bad_arguments.
int bad_arguments(std::ostream& err, std::string_view command, std::string_view problem);

// Ends a command whose trace went to `out`: when it could not all be written
// (a closed or full standard output), says so in one line on `err` and
// returns exit_failure; otherwise returns `code`.
int trace_written(std::ostream& out, std::ostream& err, std::string_view command, int code);
