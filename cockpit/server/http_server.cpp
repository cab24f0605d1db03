// The HTTP side on Boost.Asio, all on one thread: requests are read by
// RequestReader (Boost.Beast's parser within fixed bounds), and answers,
// which are always a whole body of known length, are written here: with
// Beast's generic writer this file took 9.4 CPU-s to compile instead of 6.5
// natively, and 7.4 instead of 5.7 for Windows.
//
// A connection reads one request, answers it, and only then reads the next,
// so that a client that sends and never reads holds one answer and no more.
// Every connection has a deadline: a request must be whole within
// the request time of its first byte, and a connection that nothing is read
// from or written to for the idle time is closed (HttpLimits). A connection's error, or an
// exception of its handler, ends that connection only.
#include "http_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "cockpit/server/request_reader.h"

namespace cockpit {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;
using clock = std::chrono::steady_clock;

// What is read and thrown away of a refused request before the connection
// closes, so that the client gets to read the answer instead of a reset, and
// for how long at most.
constexpr std::size_t drain_limit = 1024 * 1024;
constexpr std::chrono::seconds drain_time{5};
// What the system holds of a connection's answers that its client has not
// read: a client that sends and never reads takes this much, not more (left
// to itself, the system would take megabytes of answers for each such
// connection, and copying them ahead of everyone else stalls the rest).
constexpr int send_buffer = 128 * 1024;
// Connections answered 503 at once beyond the cap; beyond these, closed.
constexpr std::size_t busy_answers = 64;
// Descriptors kept for everything but connections (modules, files, Wine's own).
constexpr std::size_t other_descriptors = 64;

// The reason phrases of the statuses the server answers with.
const char* reason_phrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 413: return "Payload Too Large";
        case 415: return "Unsupported Media Type";
        case 421: return "Misdirected Request";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "";
    }
}

void report(const char* what, const char* why) {
    std::fprintf(stderr, "ksv80-cockpit: %s: %s\n", what, why);
}

}  // namespace

struct HttpServer::Impl {
    net::io_context context{1};
    tcp::acceptor acceptor{context};
    net::steady_timer accept_pause{context};
    Handler handler;
    uint64_t bytes_sent = 0;
    HttpLimits limits;
    std::size_t live = 0, busy = 0, max_live = 0;
    bool accept_failed = false;
    struct Ticker {
        net::steady_timer timer;
        std::chrono::nanoseconds period;
        clock::time_point next;
        std::function<void()> tick;
    };
    std::vector<std::unique_ptr<Ticker>> tickers;

    void accept();
    void answer_busy(tcp::socket socket);
    void schedule(Ticker& t);
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, HttpServer::Impl& server)
        : socket_(std::move(socket)), timer_(socket_.get_executor()), server_(server) {
        ++server_.live;
    }
    ~Session() { --server_.live; }

    void start() {
        error_code ec;
        socket_.set_option(net::socket_base::send_buffer_size(send_buffer), ec);
        tcp::endpoint local = socket_.local_endpoint(ec);
        if (!ec) {
            net::ip::address a = local.address();
            // An IPv4 client of a dual-stack socket comes in as ::ffff:a.b.c.d.
            if (a.is_v6() && a.to_v6().is_v4_mapped())
                a = net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6());
            local_address_ = a.to_string();
        }
        idle_until_ = clock::now() + server_.limits.idle_time;
        process();
    }

private:
    // The next request from what was read, or more bytes read.
    void process() {
        if (closed_) return;
        HttpRequest request;
        HttpResponse refusal;
        switch (reader_.next(&request, &refusal)) {
            case RequestReader::Result::request:
                request_started_ = false;
                disarm();
                return handle(std::move(request));
            case RequestReader::Result::refused: return refuse(std::move(refusal));
            case RequestReader::Result::closed: return close();
            case RequestReader::Result::need_more: break;
        }
        if (reader_.started() && !request_started_) {
            request_started_ = true;
            request_until_ = clock::now() + server_.limits.request_time;
        }
        arm(request_started_ ? std::min(request_until_, idle_until_) : idle_until_);
        RequestReader::Space space = reader_.space();
        socket_.async_read_some(net::buffer(space.data, space.size),
                                [self = shared_from_this()](error_code ec, std::size_t n) {
                                    if (self->closed_) return;
                                    if (ec == net::error::eof) self->reader_.end_of_input();
                                    else if (ec) return self->close();
                                    else self->reader_.received(n);
                                    self->idle_until_ =
                                        clock::now() + self->server_.limits.idle_time;
                                    self->process();
                                });
    }

    void handle(HttpRequest request) {
        version_ = request.version;
        keep_alive_ = request.keep_alive;
        request.local_address = local_address_;
        auto self = shared_from_this();
        auto replied = std::make_shared<bool>(false);
        Reply reply = [self, replied](HttpResponse response) {
            if (*replied) return;
            *replied = true;
            self->send(std::move(response), !self->keep_alive_);
        };
        try {
            server_.handler(request, reply);
        } catch (const std::exception& e) {
            reply(HttpResponse::error(500, std::string("internal error: ") + e.what()));
        } catch (...) {
            reply(HttpResponse::error(500, "internal error"));
        }
    }

    // The answer goes out as the head (the status line and our few header
    // fields) and the body. The connection is kept as the request asked
    // (HTTP/1.1 keeps it unless told to close; 1.0 closes it unless told to
    // keep it), and the Connection field says so where that is not the
    // version's default.
    void send(HttpResponse response, bool close_after) {
        if (closed_) return;
        struct Message {
            std::string head, body;
            std::shared_ptr<const std::string> shared;
        };
        auto message = std::make_shared<Message>();
        std::string& h = message->head;
        h += "HTTP/" + std::to_string(version_ / 10) + "." + std::to_string(version_ % 10) + " ";
        h += std::to_string(response.status) + " " + reason_phrase(response.status) + "\r\n";
        auto field = [&h](std::string_view name, std::string_view value) {
            h.append(name).append(": ").append(value).append("\r\n");
        };
        field("Server", "ksv80-cockpit");
        field("Content-Type", response.content_type);
        field("Cache-Control", "no-store");
        // Not to be shown inside another site's page, nor read as another type.
        field("X-Frame-Options", "DENY");
        field("Content-Security-Policy", "frame-ancestors 'none'");
        field("X-Content-Type-Options", "nosniff");
        // The page's address carries the token: no other site is told it.
        field("Referrer-Policy", "no-referrer");
        for (const auto& [name, value] : response.headers) field(name, value);
        if (version_ >= 11 && close_after) field("Connection", "close");
        if (version_ < 11 && !close_after) field("Connection", "keep-alive");
        field("Content-Length", std::to_string(response.body_size()));
        h += "\r\n";
        message->shared = std::move(response.shared_body);
        if (!message->shared) message->body = std::move(response.body);
        const std::string& body = message->shared ? *message->shared : message->body;
        std::array<net::const_buffer, 2> parts{net::buffer(message->head), net::buffer(body)};
        // An answer the client does not take within the idle time closes it.
        arm(clock::now() + server_.limits.idle_time);
        net::async_write(
            socket_, parts,
            [self = shared_from_this(), message, close_after](error_code ec, std::size_t n) {
                self->server_.bytes_sent += n;
                if (ec || self->closed_) return self->close();
                if (close_after) return self->drain();
                self->idle_until_ = clock::now() + self->server_.limits.idle_time;
                self->process();
            });
    }

    // Answers a request that cannot be read on, then closes.
    void refuse(HttpResponse response) {
        keep_alive_ = false;
        send(std::move(response), true);
    }

    // Stops sending, then reads what the client still sends until it closes.
    void drain() {
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        arm(clock::now() + drain_time);
        drain_some();
    }
    void drain_some() {
        socket_.async_read_some(net::buffer(scratch_),
                                [self = shared_from_this()](error_code ec, std::size_t n) {
                                    self->drained_ += n;
                                    if (ec || self->closed_ || self->drained_ > drain_limit)
                                        return self->close();
                                    self->drain_some();
                                });
    }

    // The connection closes at `until` unless arm or disarm is called again first.
    void arm(clock::time_point until) {
        timer_.expires_at(until);
        timer_.async_wait([self = shared_from_this(), generation = ++generation_](error_code ec) {
            if (ec || generation != self->generation_) return;
            self->close();
        });
    }
    void disarm() {
        ++generation_;
        timer_.cancel();
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        disarm();
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    tcp::socket socket_;
    net::steady_timer timer_;
    HttpServer::Impl& server_;
    RequestReader reader_;
    std::string local_address_;
    unsigned version_ = 11;
    bool keep_alive_ = true;
    bool closed_ = false;
    bool request_started_ = false;
    clock::time_point request_until_, idle_until_;
    uint64_t generation_ = 0;
    std::array<char, 4096> scratch_{};
    std::size_t drained_ = 0;
};

}  // namespace

HttpResponse HttpResponse::error(int status, std::string reason) {
    // One line, whatever of the request it repeats: control characters
    // become '?', and a long reason is cut.
    constexpr std::size_t longest = 300;
    if (reason.size() > longest) reason = reason.substr(0, longest) + "...";
    for (char& c : reason)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    HttpResponse r;
    r.status = status;
    r.content_type = "text/plain; charset=utf-8";
    r.body = std::move(reason) + "\n";
    return r;
}

void HttpServer::Impl::accept() {
    acceptor.async_accept([this](error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted) return;
        if (ec && ec != net::error::connection_aborted) {
            // Most often no descriptor is left: accepting again at once
            // would fail again at once. Served connections free some.
            if (!accept_failed) report("cannot accept a connection", ec.message().c_str());
            accept_failed = true;
            accept_pause.expires_after(limits.accept_pause);
            accept_pause.async_wait([this](error_code e) {
                if (!e) accept();
            });
            return;
        }
        accept_failed = false;
        if (!ec) {
            if (live >= max_live) answer_busy(std::move(socket));
            else std::make_shared<Session>(std::move(socket), *this)->start();
        }
        accept();
    });
}

void HttpServer::Impl::answer_busy(tcp::socket socket) {
    if (busy >= busy_answers) return;  // the socket closes as it goes
    static const std::string answer =
        "HTTP/1.1 503 Service Unavailable\r\nServer: ksv80-cockpit\r\n"
        "Content-Type: text/plain; charset=utf-8\r\nConnection: close\r\n"
        "Content-Length: 40\r\n\r\nthe cockpit serves too many connections\n";
    ++busy;
    auto s = std::make_shared<tcp::socket>(std::move(socket));
    net::async_write(*s, net::buffer(answer), [this, s](error_code, std::size_t n) {
        bytes_sent += n;
        --busy;
        error_code ignored;
        s->shutdown(tcp::socket::shutdown_both, ignored);
        s->close(ignored);
    });
}

void HttpServer::Impl::schedule(Ticker& t) {
    t.timer.expires_at(t.next);
    t.timer.async_wait([this, &t](error_code ec) {
        if (ec) return;
        try {
            t.tick();
        } catch (const std::exception& e) {
            report("a timed task failed", e.what());
        }
        t.next += std::chrono::duration_cast<clock::duration>(t.period);
        // Ticks missed by far are dropped rather than run in a burst.
        auto now = clock::now();
        if (t.next + t.period < now) t.next = now;
        schedule(t);
    });
}

HttpServer::HttpServer(const std::string& address, uint16_t port, Handler handler,
                       HttpLimits limits)
    : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
    impl_->limits = limits;
    impl_->max_live = limits.max_connections;
#if !defined(_WIN32)
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        impl_->max_live = std::clamp<std::size_t>(limit.rlim_cur > other_descriptors * 2
                                                      ? limit.rlim_cur - other_descriptors
                                                      : limit.rlim_cur / 2,
                                                  1, limits.max_connections);
#endif
    error_code ec;
    net::ip::address ip = net::ip::make_address(address, ec);
    if (ec) throw std::runtime_error(address + ": not an IP address");
    tcp::endpoint endpoint(ip, port);
    tcp::acceptor& a = impl_->acceptor;
    a.open(endpoint.protocol(), ec);
#ifndef _WIN32
    // (Under Windows the same option would let another program take the port.)
    if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
#endif
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": " +
                                 ec.message());
    impl_->accept();
}

HttpServer::~HttpServer() = default;

uint16_t HttpServer::port() const { return impl_->acceptor.local_endpoint().port(); }
uint64_t HttpServer::bytes_sent() const { return impl_->bytes_sent; }
std::size_t HttpServer::connections() const { return impl_->live; }
std::size_t HttpServer::max_connections() const { return impl_->max_live; }

void HttpServer::every(std::chrono::nanoseconds period, std::function<void()> tick) {
    auto t = std::make_unique<Impl::Ticker>(Impl::Ticker{
        net::steady_timer(impl_->context), period,
        clock::now() + std::chrono::duration_cast<clock::duration>(period), std::move(tick)});
    impl_->schedule(*t);
    impl_->tickers.push_back(std::move(t));
}

void HttpServer::run() {
    for (;;) {
        try {
            impl_->context.run();
            return;
        } catch (const std::exception& e) {
            report("error", e.what());
        } catch (...) {
            report("error", "an unknown exception");
        }
    }
}

void HttpServer::stop() { impl_->context.stop(); }

std::string network_address(bool v6) {
    // A datagram socket "connected" to a documentation address takes the
    // address of the way out; connecting sends nothing.
    net::io_context context;
    net::ip::udp::socket socket(context);
    error_code ec;
    net::ip::udp::endpoint out(net::ip::make_address(v6 ? "2001:db8::1" : "192.0.2.1", ec), 9);
    socket.connect(out, ec);
    if (ec) return "";
    net::ip::address a = socket.local_endpoint(ec).address();
    if (ec || a.is_loopback() || a.is_unspecified()) return "";
    return a.to_string();
}

}  // namespace cockpit
