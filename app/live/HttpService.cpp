/*
 * Serves HTTP on the loopback address through libmicrohttpd, with a thread for each connection.
 * The library calls answer() several times for a request: first with the headers, when begin()
 * applies the limits and the gate and leaves a Pending in the request's slot, then for the pieces
 * of the body, and at last with none, when the handler runs and send() queues its reply. Gate and
 * handler run on the connections' threads, so they can be called at the same time and must guard
 * what they share.
 */
#include "app/live/HttpService.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The first match wins. Sizes are compared first because strncasecmp looks only at the length of
// the name, and would take a longer key that begins with it. Headers ignore case, query parameters
// don't.
std::optional<std::string> find(const Pairs& pairs, std::string_view name, bool any_case) {
    for (const auto& [key, value] : pairs)
        if (key.size() == name.size() &&
            (any_case ? ::strncasecmp(key.data(), name.data(), name.size()) == 0 : key == name))
            return value;
    return std::nullopt;
}

// A query argument without "=" comes with a null value and is kept as an empty one. Answering yes
// keeps the library going through the rest.
MHD_Result collect(void* into, MHD_ValueKind, const char* key, const char* value) {
    static_cast<Pairs*>(into)->emplace_back(key, value ? value : "");
    return MHD_YES;
}

// A request between its headers and the end of its body.
struct Pending {
    HttpRequest request;
    bool too_big = false;
};

// What an endless reply has taken from its stream and not sent yet.
struct Streaming {
    HttpStream next;
    std::string unsent;
    std::size_t sent = 0;
};

// Hands out a piece in as many calls as the buffer needs, and asks for the next only when it is
// all sent: 40,000 bytes with room for 16,000 go as 16,000, 16,000 and 8,000. No piece ends the
// reply.
ssize_t read_stream(void* cls, std::uint64_t, char* buffer, std::size_t room) {
    auto& streaming = *static_cast<Streaming*>(cls);
    if (streaming.sent == streaming.unsent.size()) {
        std::optional<std::string> piece = streaming.next();
        if (!piece) return MHD_CONTENT_READER_END_OF_STREAM;
        streaming.unsent = std::move(*piece);
        streaming.sent = 0;
        // Nothing for a while: the stream is asked again.
        if (streaming.unsent.empty()) return 0;
    }
    const std::size_t size = std::min(room, streaming.unsent.size() - streaming.sent);
    std::memcpy(buffer, streaming.unsent.data() + streaming.sent, size);
    streaming.sent += size;
    return static_cast<ssize_t>(size);
}

// The library calls this when the response is destroyed, which also covers a client that leaves
// early.
void end_stream(void* cls) { delete static_cast<Streaming*>(cls); }

// Takes the reply by value: a stream moves into the response, while a body is copied, since the
// reply is gone before the library has sent it.
MHD_Result send(MHD_Connection* connection, HttpReply reply) {
    MHD_Response* response =
        reply.stream ? MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 16 * 1024, read_stream,
                                                         new Streaming{std::move(reply.stream), {}, 0}, end_stream)
                     : MHD_create_response_from_buffer(reply.body.size(), reply.body.data(), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, "Content-Type", reply.type.c_str());
    for (const auto& [name, value] : reply.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
    if (reply.close) MHD_add_response_header(response, "Connection", "close");
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
    // Gives up only the reference held here; a queued response lives on until it is sent.
    MHD_destroy_response(response);
    return queued;
}

HttpReply refusal(int status, std::string text) {
    HttpReply reply = HttpReply::of(status, "text/plain; charset=utf-8", std::move(text) + "\n");
    reply.close = true;
    return reply;
}

}  // namespace

HttpReply HttpReply::of(int status, std::string type, std::string body) {
    HttpReply reply;
    reply.status = status;
    reply.type = std::move(type);
    reply.body = std::move(body);
    return reply;
}

std::optional<std::string> HttpRequest::header(std::string_view name) const { return find(headers, name, true); }
std::optional<std::string> HttpRequest::parameter(std::string_view name) const { return find(query, name, false); }

// What the library's callbacks work on. The daemon keeps its bare address, so it must stay in
// place until the daemon has stopped.
struct HttpService::Parts {
    Gate gate;
    Handler handler;
    Limits limits;
    MHD_Daemon* daemon = nullptr;
    int port = 0;

    static MHD_Result answer(void* cls, MHD_Connection* connection, const char* url, const char* method,
                             const char*, const char* upload, std::size_t* upload_size, void** request_cls) {
        Parts& parts = *static_cast<Parts*>(cls);
        auto* pending = static_cast<Pending*>(*request_cls);
        // An empty slot marks the first call for a request, with the headers read and no body yet.
        if (!pending) return parts.begin(connection, url, method, request_cls);
        if (*upload_size > 0) {
            // Checked before appending, so the kept body never exceeds the limit. This also
            // catches a body sent without a Content-Length. The rest is read and dropped, and the
            // refusal waits for the end of the upload.
            if (pending->request.body.size() + *upload_size > parts.limits.body_bytes)
                pending->too_big = true;
            else
                pending->request.body.append(upload, *upload_size);
            *upload_size = 0;
            return MHD_YES;
        }
        if (pending->too_big) return send(connection, refusal(413, "the request's body is too large"));
        return send(connection, parts.handler(pending->request));
    }

    // The request line and headers are in: refused here, or let on to its body.
    MHD_Result begin(MHD_Connection* connection, const char* url, const char* method, void** request_cls) {
        // Owned here until the request is let on, so each refusal below frees it and leaves the
        // slot empty.
        auto pending = std::make_unique<Pending>();
        HttpRequest& request = pending->request;
        request.method = method;
        request.path = url;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, collect, &request.headers);
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, collect, &request.query);
        if (request.headers.size() > limits.header_count)
            return send(connection, refusal(431, "too many headers"));
        // The gate sees method, path, headers and query, but the body is still empty.
        if (auto refused = gate(request)) {
            refused->close = true;
            return send(connection, std::move(*refused));
        }
        if (const auto length = request.header("Content-Length")) {
            std::size_t bytes = 0;
            const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), bytes);
            // The whole text has to be a number: "12x", "-1" and an empty value are refused, as is
            // one too large for size_t. A length equal to the limit passes.
            if (error != std::errc() || end != length->data() + length->size() || bytes > limits.body_bytes)
                return send(connection, refusal(413, "the request's body is too large"));
        }
        *request_cls = pending.release();
        return MHD_YES;
    }

    // Runs when a request ends, also by a timeout or a lost connection. After a refusal in begin()
    // the slot is null, and deleting null does nothing.
    static void completed(void*, MHD_Connection*, void** request_cls, MHD_RequestTerminationCode) {
        delete static_cast<Pending*>(*request_cls);
        *request_cls = nullptr;
    }
};

HttpService::HttpService(Gate gate, Handler handler, Limits limits)
    : parts_(std::make_unique<Parts>(Parts{std::move(gate), std::move(handler), limits})) {}

// The daemon has to stop before the parts go, as its threads still use them.
HttpService::~HttpService() { stop(); }

// Gives the error's text, or nothing on success.
std::optional<std::string> HttpService::listen(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port argument is 0 because the socket address given in the options carries the port.
    parts_->daemon = MHD_start_daemon(
        MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL, 0, nullptr, nullptr,
        &Parts::answer, parts_.get(), MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_CONNECTION_LIMIT,
        parts_->limits.connections, MHD_OPTION_CONNECTION_TIMEOUT, parts_->limits.idle_seconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, parts_->limits.header_bytes, MHD_OPTION_NOTIFY_COMPLETED,
        &Parts::completed, nullptr, MHD_OPTION_END);
    if (!parts_->daemon) return "cannot listen on 127.0.0.1:" + std::to_string(port);
    // Asked back from the daemon because with port 0 the system picks a free one.
    const MHD_DaemonInfo* bound = MHD_get_daemon_info(parts_->daemon, MHD_DAEMON_INFO_BIND_PORT);
    parts_->port = bound ? bound->port : port;
    return std::nullopt;
}

int HttpService::port() const { return parts_->port; }

// Waits for the connections' threads, so a handler or stream that doesn't return holds it up.
// Calling it again, or without a listen, does nothing.
void HttpService::stop() {
    if (!parts_->daemon) return;
    MHD_stop_daemon(parts_->daemon);
    parts_->daemon = nullptr;
}
