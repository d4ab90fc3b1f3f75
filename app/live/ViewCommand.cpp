#include "app/live/ViewCommand.h"

#include <csignal>
#include <memory>
#include <stdexcept>

#include "app/Cli.h"
#include "app/live/LiveSession.h"
#include "app/live/ViewServer.h"
#include "engine/binding/ContentError.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;
extern "C" void on_interrupt(int) { interrupted = 1; }

}  // namespace

int serve_view(const RunOptions& options, int port, std::ostream& out, std::ostream& err) {
    std::unique_ptr<LiveSession> session;
    try {
        session = std::make_unique<LiveSession>(options);
    } catch (const engine::ContentError& error) {
        err << error.what() << '\n';
        return exit_failure;
    } catch (const std::invalid_argument& error) {
        return bad_arguments(err, "view", error.what());
    } catch (const std::exception& error) {
        err << "outrider view: " << error.what() << '\n';
        return exit_failure;
    }
    ViewServer server(options, std::move(session), port);
    if (auto problem = server.bind()) {
        err << "outrider view: " << *problem << '\n';
        return exit_failure;
    }
    out << "outrider view: open " << server.address() << " (Ctrl-C ends the game)\n" << std::flush;
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    server.run([] { return interrupted != 0; });
    if (auto problem = server.session().quit()) {
        err << "outrider view: " << *problem << '\n';
        return exit_failure;
    }
    out << "outrider view: the game has ended\n";
    return exit_ok;
}
