#pragma once

#include <ostream>

#include "app/RunCommand.h"

// `outrider play`: the game in real time on a curses screen in the terminal,
// driven from the keyboard. Exits as `outrider run` does; needs a terminal.
int play_in_terminal(const RunOptions& options, std::ostream& err);
