// The cockpit server's HTTP side: one thread runs the listener, every
// connection and the frame timer, so the panel host is only ever called from
// that thread and needs no lock. Requests are handed to one handler, which may
// answer at once or keep the reply for later (a long poll answered after the
// next frame).
#ifndef KSV80_COCKPIT_SERVER_HTTP_SERVER_H
#define KSV80_COCKPIT_SERVER_HTTP_SERVER_H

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
    unsigned version = 11;  // 10 for HTTP/1.0, 11 for HTTP/1.1
    bool keep_alive = true;
    // The header fields the server's checks read, as sent ("" when absent).
    bool has_host = false;
    std::string host, origin, content_type, authorization, cookie;
    // The address the connection came in on ("127.0.0.1", "192.168.1.5", "::1").
    std::string local_address;
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    // A body shared by many answers (a cached picture); sent instead of body.
    std::shared_ptr<const std::string> shared_body;
    std::vector<std::pair<std::string, std::string>> headers;

    std::size_t body_size() const { return shared_body ? shared_body->size() : body.size(); }

    // A 4xx/5xx answer whose body is the one-line reason.
    static HttpResponse error(int status, std::string reason);
};

using Reply = std::function<void(HttpResponse)>;
// Called for every well-formed request; calls reply exactly once, now or later.
using Handler = std::function<void(const HttpRequest&, Reply)>;

// What a server allows each connection.
struct HttpLimits {
    // A request not whole this long after its first byte, and a
    // connection idle this long (nothing read from it or written to it),
    // are closed.
    std::chrono::milliseconds request_time{std::chrono::seconds(10)};
    std::chrono::milliseconds idle_time{std::chrono::seconds(60)};
    // Connections served at once (fewer where the process may open
    // fewer descriptors); beyond it a connection is answered 503 and closed.
    std::size_t max_connections = 4096;
    // The pause before accepting again after accepting failed (no
    // descriptor left).
    std::chrono::milliseconds accept_pause{100};
};

class HttpServer {
public:
    // Listens on address:port (port 0 picks a free one). Throws
    // std::runtime_error naming the address when it cannot listen.
    HttpServer(const std::string& address, uint16_t port, Handler handler, HttpLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    uint16_t port() const;
    // The connections open now, and the most there may be.
    std::size_t connections() const;
    std::size_t max_connections() const;
    // Bytes written to clients so far, headers and bodies.
    uint64_t bytes_sent() const;
    // Calls tick every period on the server's thread, on a steady schedule
    // (a late tick does not push the later ones back).
    void every(std::chrono::nanoseconds period, std::function<void()> tick);
    // Serves until stop() (or forever). What a tick or an answer throws is
    // reported on stderr and serving goes on.
    void run();
    void stop();

    struct Impl;  // (its connections reach it)

private:
    std::unique_ptr<Impl> impl_;
};

// This machine's address on its network, as another device would reach it
// (IPv6 where v6), for a server listening on every address; "" when it has
// none. Nothing is sent to find it.
std::string network_address(bool v6);

}  // namespace cockpit

#endif  // KSV80_COCKPIT_SERVER_HTTP_SERVER_H
