// The server's connections with short limits: idle and slow connections
// closed in time, a cap on connections, one answer at a time per connection,
// and a handler's exception ending nothing.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cockpit/server/http_server.h"

namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

// Runs a real server on the loopback address with limits of a few hundred milliseconds. run() has
// a thread of its own, while each test talks to it through blocking sockets. A request to /throw
// fails in the handler, one to /later has its reply kept in held until the test sets release, and
// any other path is answered at once.
class Server : public ::testing::Test {
protected:
    void SetUp() override {
        cockpit::HttpLimits limits;
        limits.request_time = 300ms;
        limits.idle_time = 600ms;
        limits.max_connections = 3;
        // Port 0 lets the system pick a free port, which port() then reports for connect() to use.
        server = std::make_unique<cockpit::HttpServer>(
            "127.0.0.1", 0,
            [this](const cockpit::HttpRequest& r, cockpit::Reply reply) {
                // Counted before the path is looked at, so /throw and /later count as well.
                ++handled;
                if (r.path == "/throw") throw std::runtime_error("the handler failed");
                if (r.path == "/later") {
                    // The handler returns without an answer, so the connection stays in the middle
                    // of its request until the timer below replies.
                    held = std::move(reply);
                    return;
                }
                cockpit::HttpResponse ok;
                ok.body = "ok " + r.path;
                reply(ok);
            },
            limits);
        port = server->port();
        // A held answer goes out on the server's thread once released.
        server->every(std::chrono::milliseconds(20), [this] {
            if (!release || !held) return;
            cockpit::HttpResponse ok;
            ok.body = "ok later";
            // Moved out and cleared before the call: a moved-from callable may still test as set,
            // and the next tick would then answer a second time. Clearing afterwards could wipe
            // out a reply stored during the call.
            cockpit::Reply reply = std::move(held);
            held = nullptr;
            reply(ok);
        });
        // Started last, once the timer is registered and the port read, so the setup never runs
        // beside the server.
        thread = std::thread([this] { server->run(); });
    }
    void TearDown() override {
        // run() has to return before join() can, and a thread still joinable when destroyed would
        // end the whole test program.
        server->stop();
        thread.join();
    }

    tcp::socket connect() {
        tcp::socket s(context);
        s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        return s;
    }
    // Everything the server sends until it closes the connection.
    static std::string read_all(tcp::socket& s) {
        std::string out;
        boost::system::error_code ec;
        char buffer[4096];
        for (;;) {
            std::size_t n = s.read_some(net::buffer(buffer), ec);
            // The end of the stream and a reset both land here, so what came before either is
            // returned. While the server keeps the connection open, this blocks.
            if (ec) return out;
            out.append(buffer, n);
        }
    }
    static void send(tcp::socket& s, const std::string& text) { net::write(s, net::buffer(text)); }

    net::io_context context;
    std::unique_ptr<cockpit::HttpServer> server;
    std::thread thread;
    uint16_t port = 0;
    // Raised on the server's thread and read by the test, hence atomic; release goes the other
    // way. held needs no lock, as only the handler and the timer touch it.
    std::atomic<int> handled{0};
    cockpit::Reply held;
    std::atomic<bool> release{false};
};

double seconds_since(clock_type::time_point t) {
    return std::chrono::duration<double>(clock_type::now() - t).count();
}

TEST_F(Server, IdleAndSlowConnectionsAreClosedInTime) {
    auto start = clock_type::now();
    tcp::socket idle = connect();
    // Nothing is sent, so the return of read_all marks the moment the server closed the
    // connection, due after the 600 ms of idle_time.
    EXPECT_EQ(read_all(idle), "");
    double idle_s = seconds_since(start);
    EXPECT_GT(idle_s, 0.5);
    EXPECT_LT(idle_s, 2.0);

    // A head sent a byte at a time keeps the connection busy, not whole.
    tcp::socket slow = connect();
    start = clock_type::now();
    // 133 bytes at 20 ms each would take about 2.7 s, and the blank line that ends a head never
    // comes. The 300 ms for a request must therefore cut it off, well before the 1.5 s checked
    // below.
    std::string head = "GET / HTTP/1.1\r\nHost: h\r\nX-Slow: " + std::string(100, 's');
    boost::system::error_code ec;
    for (char c : head) {
        // A write just after the server has closed can still succeed, and a later one fails. The
        // error code form turns that failure into the end of the loop instead of an exception.
        net::write(slow, net::buffer(&c, 1), ec);
        if (ec) break;
        std::this_thread::sleep_for(20ms);
    }
    double slow_s = seconds_since(start);
    EXPECT_TRUE(ec) << "the connection was still open after " << slow_s << " s";
    EXPECT_LT(slow_s, 1.5);
    EXPECT_EQ(handled, 0);
}

TEST_F(Server, BeyondTheCapA503AndServedAgainAfterwards) {
    std::vector<tcp::socket> open;
    for (int i = 0; i < 3; ++i) open.push_back(connect());
    // connect() can succeed before the server has accepted the connection, so the pause lets it
    // count all three, which is max_connections.
    std::this_thread::sleep_for(50ms);
    tcp::socket extra = connect();
    // The extra connection sends no request: the refusal comes on connecting, and the close after
    // it lets read_all return.
    EXPECT_EQ(read_all(extra).rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u);
    // Destroying the sockets closes them; the server needs the pause after it to notice and free
    // their places.
    open.clear();
    std::this_thread::sleep_for(100ms);
    tcp::socket again = connect();
    send(again, "GET /b HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    EXPECT_NE(read_all(again).find("ok /b"), std::string::npos);
}

TEST_F(Server, TheNextRequestWaitsForTheAnswerAndAThrowEndsNothing) {
    tcp::socket s = connect();
    // Both requests go out in one write, so the second is already on its way while the first is
    // unanswered. Its "Connection: close" is what ends read_all later.
    send(s,
         "GET /later HTTP/1.1\r\nHost: h\r\n\r\nGET /b HTTP/1.1\r\nHost: h\r\nConnection: "
         "close\r\n\r\n");
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(handled, 1);  // the second request is not read yet
    release = true;
    std::string answers = read_all(s);
    EXPECT_EQ(handled, 2);
    std::size_t first = answers.find("ok later"), second = answers.find("ok /b");
    ASSERT_NE(first, std::string::npos) << answers;
    ASSERT_NE(second, std::string::npos) << answers;
    // Both answers share one connection, so their order in the text is the order in which they
    // were sent.
    EXPECT_LT(first, second);

    tcp::socket t = connect();
    send(t, "GET /throw HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    std::string failed = read_all(t);
    EXPECT_EQ(failed.rfind("HTTP/1.1 500 ", 0), 0u) << failed;
    EXPECT_NE(failed.find("internal error: the handler failed"), std::string::npos);
    // A new connection shows that the exception ended neither the server's thread nor its
    // accepting.
    tcp::socket u = connect();
    send(u, "GET /c HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    EXPECT_NE(read_all(u).find("ok /c"), std::string::npos);
}

}  // namespace
