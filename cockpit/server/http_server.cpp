// The HTTP side on Boost.Asio, all on one thread: requests are read with
// Boost.Beast's parser, and answers, which are always a whole body of known
// length, are written here: with Beast's generic writer this file took 9.4
// CPU-s to compile instead of 6.5 natively, and 7.4 instead of 5.7 for
// Windows.
#include "http_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <array>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cockpit {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

constexpr std::size_t kHeaderLimit = 16 * 1024;
// What is read and thrown away of a refused request before the connection
// closes, so that the client gets to read the answer instead of a reset.
constexpr std::size_t kDrainLimit = 1024 * 1024;

// The reason phrases of the statuses the server answers with.
const char* reason_phrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 413: return "Payload Too Large";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        default: return "";
    }
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, const Handler& handler, uint64_t& bytes_sent)
        : socket_(std::move(socket)), handler_(handler), bytes_sent_(bytes_sent) {}

    void start() { read(); }

private:
    void read() {
        parser_.emplace();
        parser_->body_limit(HttpServer::kBodyLimit);
        parser_->header_limit(kHeaderLimit);
        http::async_read(
            socket_, buffer_, *parser_,
            [self = shared_from_this()](error_code ec, std::size_t) { self->on_read(ec); });
    }

    void on_read(error_code ec) {
        if (ec == http::error::end_of_stream || ec == net::error::eof ||
            ec == net::error::connection_reset || ec == net::error::operation_aborted)
            return close();
        if (ec == http::error::body_limit)
            return refuse(HttpResponse::error(413, "the request body is over 64 KiB"));
        if (ec == http::error::header_limit)
            return refuse(HttpResponse::error(431, "the request header is over 16 KiB"));
        if (ec) return refuse(HttpResponse::error(400, "malformed HTTP request: " + ec.message()));

        http::request<http::string_body>& message = parser_->get();
        version_ = message.version();
        keep_alive_ = message.keep_alive();
        HttpRequest request;
        request.method = std::string(message.method_string());
        std::string target(message.target());
        std::size_t q = target.find('?');
        request.path = target.substr(0, q);
        if (q != std::string::npos) request.query = target.substr(q + 1);
        request.body = std::move(message.body());

        auto self = shared_from_this();
        auto replied = std::make_shared<bool>(false);
        Reply reply = [self, replied](HttpResponse response) {
            if (*replied) return;
            *replied = true;
            self->send(std::move(response), !self->keep_alive_);
        };
        try {
            handler_(request, reply);
        } catch (const std::exception& e) {
            reply(HttpResponse::error(500, std::string("internal error: ") + e.what()));
        }
    }

    // The answer goes out as the head (the status line and our few header
    // fields) and the body. The connection is kept as the request asked
    // (HTTP/1.1 keeps it unless told to close; 1.0 closes it unless told to
    // keep it), and the Connection field says so where that is not the
    // version's default.
    void send(HttpResponse response, bool close_after) {
        struct Message {
            std::string head, body;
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
        for (const auto& [name, value] : response.headers) field(name, value);
        if (version_ >= 11 && close_after) field("Connection", "close");
        if (version_ < 11 && !close_after) field("Connection", "keep-alive");
        field("Content-Length", std::to_string(response.body.size()));
        h += "\r\n";
        message->body = std::move(response.body);
        std::array<net::const_buffer, 2> parts{net::buffer(message->head),
                                               net::buffer(message->body)};
        net::async_write(
            socket_, parts,
            [self = shared_from_this(), message, close_after](error_code ec, std::size_t n) {
                self->bytes_sent_ += n;
                if (ec) return self->close();
                if (close_after) return self->drain();
                self->read();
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
        socket_.async_read_some(net::buffer(scratch_),
                                [self = shared_from_this()](error_code ec, std::size_t n) {
                                    self->drained_ += n;
                                    if (ec || self->drained_ > kDrainLimit) return self->close();
                                    self->drain();
                                });
    }

    void close() {
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    tcp::socket socket_;
    const Handler& handler_;
    uint64_t& bytes_sent_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    unsigned version_ = 11;
    bool keep_alive_ = true;
    std::array<char, 8192> scratch_{};
    std::size_t drained_ = 0;
};

}  // namespace

HttpResponse HttpResponse::error(int status, std::string reason) {
    // One line, whatever of the request it repeats: control characters
    // become '?', and a long reason is cut.
    constexpr std::size_t kLongest = 300;
    if (reason.size() > kLongest) reason = reason.substr(0, kLongest) + "...";
    for (char& c : reason)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    HttpResponse r;
    r.status = status;
    r.content_type = "text/plain; charset=utf-8";
    r.body = std::move(reason) + "\n";
    return r;
}

struct HttpServer::Impl {
    net::io_context context{1};
    tcp::acceptor acceptor{context};
    Handler handler;
    uint64_t bytes_sent = 0;
    struct Ticker {
        net::steady_timer timer;
        std::chrono::nanoseconds period;
        std::chrono::steady_clock::time_point next;
        std::function<void()> tick;
    };
    std::vector<std::unique_ptr<Ticker>> tickers;

    void accept() {
        acceptor.async_accept([this](error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) return;
            if (!ec) std::make_shared<Session>(std::move(socket), handler, bytes_sent)->start();
            accept();
        });
    }

    void schedule(Ticker& t) {
        t.timer.expires_at(t.next);
        t.timer.async_wait([this, &t](error_code ec) {
            if (ec) return;
            t.tick();
            t.next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(t.period);
            // Ticks missed by far are dropped rather than run in a burst.
            auto now = std::chrono::steady_clock::now();
            if (t.next + t.period < now) t.next = now;
            schedule(t);
        });
    }
};

HttpServer::HttpServer(const std::string& address, uint16_t port, Handler handler)
    : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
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

void HttpServer::every(std::chrono::nanoseconds period, std::function<void()> tick) {
    auto t = std::make_unique<Impl::Ticker>(
        Impl::Ticker{net::steady_timer(impl_->context), period,
                     std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(period),
                     std::move(tick)});
    impl_->schedule(*t);
    impl_->tickers.push_back(std::move(t));
}

void HttpServer::run() { impl_->context.run(); }
void HttpServer::stop() { impl_->context.stop(); }

}  // namespace cockpit
