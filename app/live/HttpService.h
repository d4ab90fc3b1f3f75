#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One HTTP request as the live view's routes see it: what came before the
// body, and the body once it is read.
struct HttpRequest {
    std::string method;
    std::string path;
    // Names as sent; header() looks them up whatever their case.
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::pair<std::string, std::string>> query;
    std::string body;

    std::optional<std::string> header(std::string_view name) const;
    std::optional<std::string> parameter(std::string_view name) const;
};

// The next piece of an endless answer: text to send (empty when nothing came
// for a while), or nothing once the answer is over.
using HttpStream = std::function<std::optional<std::string>()>;

struct HttpReply {
    int status = 200;
    std::string type = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the body is this stream's pieces, sent as they come.
    HttpStream stream;
    // The connection closes once the reply is sent.
    bool close = false;

    static HttpReply of(int status, std::string type, std::string body = {});
};

// A small HTTP/1.1 server on 127.0.0.1 with a thread for every connection,
// so that no connection, however slow, holds up another. A request is
// bounded before anything of it reaches the routes: its request line and
// headers in bytes and in count, its body in bytes, and every connection
// is closed after a few seconds without a byte either way.
class HttpService {
public:
    struct Limits {
        unsigned connections = 256;
        unsigned idle_seconds = 3;
        // The request line and every header together, and their number.
        std::size_t header_bytes = 32 * 1024;
        std::size_t header_count = 64;
        std::size_t body_bytes = 64 * 1024;
    };
    // Sees a request once its headers are read, before its body: a reply
    // refuses it there (the connection then closes), nothing lets it go on.
    using Gate = std::function<std::optional<HttpReply>(const HttpRequest&)>;
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    HttpService(Gate gate, Handler handler, Limits limits);
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;
    ~HttpService();

    // Listens on 127.0.0.1:`port` (0: any free one) and serves on threads of
    // its own from then on, or says why it cannot.
    std::optional<std::string> listen(int port);
    int port() const;
    // Closes every connection and stops serving; streams must have ended or
    // end soon by themselves.
    void stop();

    struct Parts;

private:
    std::unique_ptr<Parts> parts_;
};
