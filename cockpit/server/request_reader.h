// Reading HTTP requests from a connection's bytes, within fixed bounds: the
// request head, the body, every chunk header with its extensions and the
// trailer, and the bytes held between reads. Whatever the bytes, the reader
// ends with a request, a wish for more bytes, or an answer that refuses them
// (and the connection then closes); it never throws.
#ifndef KSV80_COCKPIT_SERVER_REQUEST_READER_H
#define KSV80_COCKPIT_SERVER_REQUEST_READER_H

#include <cstddef>
#include <memory>
#include <string_view>

#include "cockpit/server/http_server.h"

namespace cockpit {

class RequestReader {
public:
    // The request head (request line and header fields) and the trailer.
    static constexpr std::size_t header_limit = 16 * 1024;
    // The body, as sent or as the chunks add up to.
    static constexpr std::size_t body_limit = 64 * 1024;
    // All chunk extensions of one request together.
    static constexpr std::size_t chunk_extension_limit = 4 * 1024;
    // Bytes read and not yet parsed: a chunk header or a trailer that does
    // not fit is refused.
    static constexpr std::size_t buffer_limit = 32 * 1024;

    RequestReader();
    ~RequestReader();
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;

    enum class Result {
        need_more,  // read more bytes (room() of them at most), then call next() again
        request,    // a whole request, in *request
        refused,    // the bytes are not a request we take: *refusal answers them
        closed,     // the connection ended between requests
    };
    Result next(HttpRequest* request, HttpResponse* refusal);

    // Where the next bytes read go, and how many fit.
    struct Space {
        char* data;
        std::size_t size;
    };
    Space space();
    // n bytes were written to space().
    void received(std::size_t n);
    // The connection sends no more.
    void end_of_input();
    // Whether part of a request has arrived (its head or body not complete).
    bool started() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cockpit

#endif  // KSV80_COCKPIT_SERVER_REQUEST_READER_H
