#pragma once

#include <ostream>

// The `outrider` command line: run, check, inspect. Returns the exit code:
// 0 success, 1 a failure of the content or the run, 2 bad arguments.
int run_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
