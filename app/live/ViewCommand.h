#pragma once

#include <ostream>

#include "app/RunCommand.h"

// `outrider view`: the game in real time, shown and driven from a browser
// page served on 127.0.0.1 (`port` 0: any free port). Prints the page's
// address with the run's token, and serves until the page quits the game,
// the game quits, or the process is interrupted; then saves as the game does.
int serve_view(const RunOptions& options, int port, std::ostream& out, std::ostream& err);
