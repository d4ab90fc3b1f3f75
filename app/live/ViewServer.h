#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/RunCommand.h"

class LiveSession;

// The live view's HTTP server on 127.0.0.1, over a live session that it runs
// in real time: the page and its files, the scene as JSON (`/state`), the
// pieces of the world the camera pane draws (`/pieces`), server-sent events
// with the scene and the new trace and what moved (`/events`), and the
// page's commands (`POST /command`, {"do": "pause", "value": true} and so
// on). Every request is checked by ViewAccess first.
class ViewServer {
public:
    // `options` set the game up again when the page starts a recording.
    ViewServer(const RunOptions& options, std::unique_ptr<LiveSession> session, int port);
    ViewServer(const ViewServer&) = delete;
    ViewServer& operator=(const ViewServer&) = delete;
    ~ViewServer();

    // Listens on the port (0: any free one), or says why it cannot.
    std::optional<std::string> bind();
    // The page's address with the token: what a person opens.
    std::string address() const;
    // Serves while the game runs on this thread, until the page quits the
    // game, quit() is called from another thread, or `interrupted` says so.
    void run(const std::function<bool()>& interrupted);
    void quit();
    LiveSession& session();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
