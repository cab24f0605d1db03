// The request reader on Boost.Beast's parser, fed by hand so that the bytes
// held, and what the parser may throw, stay within this file.
#include "cockpit/server/request_reader.h"

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cockpit {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using error_code = boost::system::error_code;
using Parser = http::request_parser<http::string_body>;

// Gives "" both for an absent field and for an empty one; take() sets has_host separately to tell
// these apart for Host.
std::string field_of(const http::request<http::string_body>& m, http::field f) {
    auto it = m.find(f);
    return it == m.end() ? std::string() : std::string(it->value());
}

}  // namespace

// The state behind one connection. on_chunk captures this, so an Impl must stay at one address;
// the reader holds it by unique_ptr and cannot be copied.
struct RequestReader::Impl {
    std::vector<char> buffer = std::vector<char>(buffer_limit);
    // begin <= end <= buffer.size() holds throughout: next() moves begin forward, received() moves
    // end.
    std::size_t begin = 0, end = 0;  // the bytes not yet parsed
    bool eof = false;
    // Tells an exceeded limit from a malformed extension, as both can carry the same error code.
    bool over_extensions = false;
    std::size_t extension_bytes = 0;
    // Present only while a request is being read; its absence means the reader stands between
    // requests.
    std::optional<Parser> parser;
    // Counts the chunk extensions (the parser holds on to it).
    std::function<void(std::uint64_t, boost::beast::string_view, error_code&)> on_chunk =
        [this](std::uint64_t, boost::beast::string_view extensions, error_code& ec) {
            extension_bytes += extensions.size();
            if (extension_bytes > chunk_extension_limit) {
                over_extensions = true;
                ec = http::error::bad_chunk_extension;
            }
        };

    void new_parser() {
        parser.emplace();
        // Lets one put() go on from the head into the body instead of stopping after each part.
        parser->eager(true);
        parser->header_limit(header_limit);
        parser->body_limit(body_limit);
        // The count lives outside the parser, so it has to start again with each request.
        extension_bytes = 0;
        over_extensions = false;
        parser->on_chunk_header(on_chunk);
    }

    void compact() {
        if (begin == 0) return;
        // memmove, because the old and new places can overlap: bytes 100 to 150 become 0 to 50.
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
    }

    static HttpResponse refusal_for(error_code ec, bool over_extensions) {
        if (ec == http::error::body_limit)
            return HttpResponse::error(413, "the request body is over 64 KiB");
        if (ec == http::error::header_limit)
            return HttpResponse::error(431, "the request head is over 16 KiB");
        // Comes before the general answer, which would otherwise report the exceeded limit as a
        // 400.
        if (over_extensions) return HttpResponse::error(431, "the chunk extensions are over 4 KiB");
        return HttpResponse::error(400, "malformed HTTP request: " + ec.message());
    }

    // Must be called only when the parser is done. Dropping the parser makes the next call start a
    // new request, and bytes already buffered after this one stay for it.
    Result take(HttpRequest* request) {
        http::request<http::string_body> message = parser->release();
        parser.reset();
        request->version = message.version();
        request->keep_alive = message.keep_alive();
        request->method = std::string(message.method_string());
        std::string target(message.target());
        std::size_t q = target.find('?');
        // Cut at the first '?', so "/a?b?c" gives the path "/a" and the query "b?c". Both are
        // still percent-encoded.
        request->path = target.substr(0, q);
        request->query = q == std::string::npos ? std::string() : target.substr(q + 1);
        request->has_host = message.find(http::field::host) != message.end();
        request->host = field_of(message, http::field::host);
        request->origin = field_of(message, http::field::origin);
        request->content_type = field_of(message, http::field::content_type);
        request->authorization = field_of(message, http::field::authorization);
        request->cookie = field_of(message, http::field::cookie);
        request->body = std::move(message.body());
        return Result::request;
    }

    Result next(HttpRequest* request, HttpResponse* refusal) {
        if (!parser) {
            // Without a byte no parser is made, so an end of input here is a normal close and not
            // a request cut short.
            if (begin == end) {
                if (eof) return Result::closed;
                return Result::need_more;
            }
            new_parser();
        }
        for (;;) {
            if (parser->is_done()) return take(request);
            error_code ec;
            // The parser has taken everything and the request is still incomplete.
            if (begin == end) {
                if (!eof) return Result::need_more;
                parser->put_eof(ec);
                if (!ec && parser->is_done()) return take(request);
                *refusal = HttpResponse::error(400, "the request was cut short");
                return Result::refused;
            }
            std::size_t used =
                parser->put(boost::asio::const_buffer(buffer.data() + begin, end - begin), ec);
            // Counts what was consumed even when put() reports an error: with need_more, the
            // unfinished rest stays in the buffer and is offered again together with the bytes
            // that follow.
            begin += used;
            if (ec == http::error::need_more) {
                if (eof) {
                    *refusal = HttpResponse::error(400, "the request was cut short");
                    return Result::refused;
                }
                compact();
                // A full buffer after compacting leaves space() with no room, so asking for more
                // could never bring progress.
                if (end == buffer.size()) {
                    *refusal = HttpResponse::error(
                        431,
                        "a line of the request (a chunk header or a trailer field) is "
                        "over 32 KiB");
                    return Result::refused;
                }
                return Result::need_more;
            }
            if (ec) {
                *refusal = refusal_for(ec, over_extensions);
                return Result::refused;
            }
            if (used == 0 && !parser->is_done()) {
                // No progress without an error: never loop on it.
                *refusal = HttpResponse::error(400, "malformed HTTP request");
                return Result::refused;
            }
        }
    }
};

RequestReader::RequestReader() : impl_(std::make_unique<Impl>()) {}
RequestReader::~RequestReader() = default;

RequestReader::Result RequestReader::next(HttpRequest* request, HttpResponse* refusal) {
    try {
        // request is filled in only when the result is request, and refusal only when it is
        // refused.
        return impl_->next(request, refusal);
    } catch (const std::exception& e) {
        // The parser's containers refuse what they cannot hold by throwing.
        *refusal = HttpResponse::error(400, std::string("malformed HTTP request: ") + e.what());
        return Result::refused;
    }
}

RequestReader::Space RequestReader::space() {
    // Moving the held bytes to the front gives the largest free stretch. This also shifts them, so
    // a pointer from an earlier call no longer marks where new bytes belong.
    impl_->compact();
    return {impl_->buffer.data() + impl_->end, impl_->buffer.size() - impl_->end};
}

void RequestReader::received(std::size_t n) {
    // Clamped to the free room, so end cannot pass the buffer whatever n is.
    impl_->end += std::min(n, impl_->buffer.size() - impl_->end);
}

// Bytes already buffered are still parsed; next() acts on the end only once it runs out of them.
void RequestReader::end_of_input() { impl_->eof = true; }

bool RequestReader::started() const {
    // Unparsed bytes count, and so does a parser that has consumed some: after half a head the
    // buffer may be empty while the request is under way.
    return impl_->begin != impl_->end || (impl_->parser && impl_->parser->got_some());
}

}  // namespace cockpit
