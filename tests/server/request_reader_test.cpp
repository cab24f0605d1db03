// Reading requests from a connection's bytes: whole requests in order, and
// every part of a request held to its limit, ending in a clear refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cockpit/server/request_reader.h"

namespace {

using cockpit::RequestReader;
using Result = RequestReader::Result;

// What one run of feed() saw: the requests completed before the end, the result that ended it, and
// how many bytes the reader had taken by then.
struct Outcome {
    std::vector<cockpit::HttpRequest> requests;
    Result last = Result::need_more;
    int status = 0;  // of the refusal
    std::size_t fed = 0;
};

// Feeds BYTES in pieces of STEP bytes as the reader takes them.
Outcome feed(const std::string& bytes, std::size_t step = 4096, bool end = true) {
    RequestReader reader;
    Outcome out;
    for (;;) {
        cockpit::HttpRequest request;
        cockpit::HttpResponse refusal;
        // Asked before any bytes are given and again after each request, so requests already in
        // the buffer come out before more is fed.
        out.last = reader.next(&request, &refusal);
        if (out.last == Result::request) {
            out.requests.push_back(std::move(request));
            continue;
        }
        if (out.last == Result::refused) out.status = refusal.status;
        // Closed and refused are both final; nothing more is fed after either.
        if (out.last != Result::need_more) return out;
        if (out.fed == bytes.size()) {
            if (!end) return out;
            // With the bytes used up, the reader is told so and asked once more: between requests
            // that gives closed, inside one a refusal.
            reader.end_of_input();
            continue;
        }
        RequestReader::Space space = reader.space();
        // The reader may offer less room than STEP, so the smallest of the three counts. The loop
        // relies on need_more coming with some room, as a piece of 0 bytes would get it nowhere.
        std::size_t n = std::min({step, space.size, bytes.size() - out.fed});
        bytes.copy(space.data, n, out.fed);
        // The bytes are written straight into the reader's own space, and this call tells it how
        // many of them are valid.
        reader.received(n);
        out.fed += n;
    }
}

// A complete head that announces a chunked body; the cases add their chunks to it.
const std::string post =
    "POST /api/tokens HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n";

TEST(RequestReader, ReadsRequestsInOrderWithTheirFields) {
    std::string two =
        "GET /api/layout?x=1 HTTP/1.1\r\nHost: 127.0.0.1:8\r\nOrigin: http://o\r\n"
        "Authorization: Bearer t\r\nCookie: c=1\r\n\r\n"
        "POST /api/tokens HTTP/1.0\r\nContent-Type: application/json\r\nContent-Length: "
        "2\r\n\r\n{}";
    // Single bytes split every name and line ending, while 4096 delivers both requests in one
    // piece; the results must be the same.
    for (std::size_t step : {1u, 7u, 4096u}) {
        Outcome o = feed(two, step);
        ASSERT_EQ(o.requests.size(), 2u) << step;
        EXPECT_EQ(o.last, Result::closed);
        const cockpit::HttpRequest& a = o.requests[0];
        EXPECT_EQ(a.path, "/api/layout");
        EXPECT_EQ(a.query, "x=1");
        EXPECT_TRUE(a.has_host);
        EXPECT_EQ(a.host, "127.0.0.1:8");
        EXPECT_EQ(a.origin, "http://o");
        EXPECT_EQ(a.authorization, "Bearer t");
        EXPECT_EQ(a.cookie, "c=1");
        // The version is the major number times ten plus the minor, so HTTP/1.1 is 11 and HTTP/1.0
        // is 10.
        EXPECT_EQ(a.version, 11u);
        const cockpit::HttpRequest& b = o.requests[1];
        EXPECT_EQ(b.method, "POST");
        // A missing Host is told apart from an empty one, and an HTTP/1.0 request may come without
        // it.
        EXPECT_FALSE(b.has_host);
        EXPECT_EQ(b.version, 10u);
        EXPECT_FALSE(b.keep_alive);
        EXPECT_EQ(b.content_type, "application/json");
        EXPECT_EQ(b.body, "{}");
    }
    // The chunk's extension and the trailer field are read past and leave no trace in the body.
    Outcome chunked = feed(post + "2;a=b\r\n{}\r\n0\r\nX-T: 1\r\n\r\n", 3);
    ASSERT_EQ(chunked.requests.size(), 1u);
    EXPECT_EQ(chunked.requests[0].body, "{}");
}

TEST(RequestReader, EveryPartHeldToItsLimit) {
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    // 71,680 bytes, more than the 70,000 that both body cases announce (11170 in hex), so the
    // refusal cannot come from the body being cut short.
    const std::string big(70 * 1024, 'x');
    const Case cases[] = {
        {"a long header field", "GET / HTTP/1.1\r\nX: " + std::string(17 * 1024, 'h') + "\r\n\r\n",
         431},
        {"a body over the limit", "POST / HTTP/1.1\r\nContent-Length: 70000\r\n\r\n" + big, 413},
        {"chunks over the body limit", post + "11170\r\n" + big + "\r\n0\r\n\r\n", 413},
        {"a trailer field of 65,534 bytes",
         post + "2\r\n{}\r\n0\r\nX: " + std::string(65534, 't') + "\r\n\r\n", 431},
        {"endless trailer fields", post + "0\r\n" + std::string(40000, 't'), 431},
        {"a long chunk extension", post + "2;" + std::string(5000, 'e') + "\r\n{}\r\n0\r\n\r\n",
         431},
        {"an endless chunk extension", post + "2;" + std::string(40000, 'e'), 431},
        {"extensions adding up",
         post +
             [] {
                 std::string s;
                 // Each extension is some 15 bytes and the body only 300 in all, so neither a
                 // single chunk nor the body is too large: the extensions' total of about 4,500
                 // bytes is what gets refused.
                 for (int i = 0; i < 300; ++i) s += "1;ext=aaaaaaaaaa\r\nx\r\n";
                 return s;
             }() +
             "0\r\n\r\n",
         431},
        {"not HTTP", "NOT HTTP AT ALL\r\n\r\n", 400},
        {"a bad chunk size", post + "zz\r\n", 400},
        {"a cut-off request", "GET / HTTP/1.1\r\nHost: h\r\n", 400},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
    };
    for (const Case& c : cases) {
        // A limit must hold however the bytes arrive, in many small pieces or in as large a piece
        // as the reader has room for.
        for (std::size_t step : {1000u, 65536u}) {
            Outcome o = feed(c.bytes, step);
            EXPECT_EQ(o.last, Result::refused) << c.what;
            EXPECT_EQ(o.status, c.status) << c.what;
            EXPECT_TRUE(o.requests.empty()) << c.what;
        }
    }
}

TEST(RequestReader, HoldsNoMoreThanItsBuffer) {
    // A client that sends a head without end: the reader asks for more until
    // its buffer is full, then refuses; it never holds more.
    Outcome o = feed("GET / HTTP/1.1\r\nX: " + std::string(1 << 20, 'h'), 100000);
    EXPECT_EQ(o.last, Result::refused);
    // fed counts the bytes taken over the whole run, not those held at one moment, so the bound is
    // the sum of both limits, far below the 1 MiB on offer.
    EXPECT_LE(o.fed, RequestReader::buffer_limit + RequestReader::header_limit);
    // A request half sent: more wanted, and the reader says it has started.
    RequestReader reader;
    // Cut off inside the version, so not even the first line is whole.
    std::string half = "GET / HT";
    RequestReader::Space space = reader.space();
    half.copy(space.data, half.size());
    reader.received(half.size());
    cockpit::HttpRequest request;
    cockpit::HttpResponse refusal;
    EXPECT_EQ(reader.next(&request, &refusal), Result::need_more);
    EXPECT_TRUE(reader.started());
    // A new reader has not started, so it is the received bytes that make the difference.
    EXPECT_FALSE(RequestReader().started());
}

}  // namespace
