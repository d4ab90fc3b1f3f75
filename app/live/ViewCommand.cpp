/*
 * Runs the view command from opening the session to its exit code: bind, print the address, serve
 * until told to stop, then quit the game.
 */
#include "app/live/ViewCommand.h"

#include <csignal>
#include <memory>

#include "app/Cli.h"
#include "app/live/LiveSession.h"
#include "app/live/ViewServer.h"

namespace {

// A signal handler may write this type, so it only sets the flag and run() polls it.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void on_interrupt(int) { interrupted = 1; }

}  // namespace

int serve_view(const RunOptions& options, int port, std::ostream& out, std::ostream& err) {
    int code = exit_ok;
    std::unique_ptr<LiveSession> session = open_live_session(options, "view", err, code);
    if (!session) return code;
    ViewServer server(options, std::move(session), port);
    if (auto problem = server.bind()) {
        err << "outrider view: " << *problem << '\n';
        return exit_failure;
    }
    out << "outrider view: open " << server.address() << " (Ctrl-C ends the game)\n" << std::flush;
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    server.run([] { return interrupted != 0; });
    // The session is asked for again because the first pointer was moved away and a recording may
    // have replaced the session since.
    if (auto problem = server.session().quit()) {
        err << "outrider view: " << *problem << '\n';
        return exit_failure;
    }
    out << "outrider view: the game has ended\n";
    return exit_ok;
}
