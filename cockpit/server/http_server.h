// The cockpit server's HTTP side: one thread runs the listener, every
// connection and the frame timer, so the panel host is only ever called from
// that thread and needs no lock. Requests are handed to one handler, which may
// answer at once or keep the reply for later (a long poll answered after the
// next frame).
#ifndef KSV80_COCKPIT_HTTP_SERVER_H
#define KSV80_COCKPIT_HTTP_SERVER_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cockpit {

struct HttpRequest {
    std::string method;  // as sent: "GET", "POST", ...
    std::string path;    // the target up to '?', still percent-encoded
    std::string query;   // after '?', still percent-encoded
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    // A 4xx/5xx answer whose body is the one-line reason.
    static HttpResponse error(int status, std::string reason);
};

using Reply = std::function<void(HttpResponse)>;
// Called for every well-formed request; calls reply exactly once, now or later.
using Handler = std::function<void(const HttpRequest&, Reply)>;

class HttpServer {
public:
    // Bodies over this many bytes are refused (413) without being read.
    static constexpr std::size_t kBodyLimit = 64 * 1024;

    // Listens on address:port (port 0 picks a free one). Throws
    // std::runtime_error naming the address when it cannot listen.
    HttpServer(const std::string& address, uint16_t port, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    uint16_t port() const;
    // Bytes written to clients so far, headers and bodies.
    uint64_t bytes_sent() const;
    // Calls tick every period on the server's thread, on a steady schedule
    // (a late tick does not push the later ones back).
    void every(std::chrono::nanoseconds period, std::function<void()> tick);
    // Serves until stop() (or forever).
    void run();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cockpit

#endif  // KSV80_COCKPIT_HTTP_SERVER_H
