// Who may drive the cockpit: the one place every request is checked before
// anything else is done with it.
//
// - Host names the server: one of its own addresses with its port
//   (127.0.0.1, localhost, [::1], the --listen address, or the address the
//   connection came in on), so that a page of another site whose name the
//   browser is led to resolve to this machine gets nothing (421; HTTP/1.1
//   without a Host gets 400).
// - An Origin, where sent, is the server's own (403).
// - Every /api/ request carries the token: "Authorization: Bearer TOKEN", or
//   the cookie the page was given when it was opened with ?token=TOKEN (401
//   without one, 403 with a wrong one).
// - A POST's body is JSON, as its Content-Type says (415): no form or plain
//   text a page of another site may send without asking.
#ifndef KSV80_COCKPIT_SERVER_ACCESS_H
#define KSV80_COCKPIT_SERVER_ACCESS_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cockpit/server/http_server.h"

namespace cockpit {

class Access {
public:
    // TOKEN is the server's; LISTEN the address it listens on, PORT its port.
    Access(std::string token, std::string listen, uint16_t port);

    // The answer that refuses the request, or nullopt when it may be served.
    std::optional<HttpResponse> refuse(const HttpRequest& request) const;

    // For the page opened with ?token=TOKEN (the right one): the header field
    // that gives it the cookie; nullopt for any other request.
    std::optional<std::pair<std::string, std::string>> cookie_for(const HttpRequest& request) const;

    const std::string& token() const { return token_; }
    // The cookie's name (one per port: a browser sends a host's cookies to
    // all its ports).
    std::string cookie_name() const;

private:
    bool own_host(const std::string& host, const std::string& local_address) const;
    bool has_token(const HttpRequest& request, bool* sent) const;

    std::string token_;
    std::string listen_;
    uint16_t port_;
};

// ---- The token kept between runs.

// Letters, digits and "-._~", 16 to 128 of them: safe in an address, a
// header field and a cookie.
bool valid_token(const std::string& token);
// 32 hexadecimal digits from the system's random source.
std::string new_token();
// Where the token is kept: $XDG_CONFIG_HOME/ksv80/cockpit-token, else
// ~/.config/ksv80/cockpit-token (under Windows %APPDATA%\ksv80 when
// XDG_CONFIG_HOME is not set).
std::filesystem::path token_file();
// The token to serve with: GIVEN (--token) or a new one (make_new) is kept
// in FILE for the next run; otherwise the one kept there, made and kept the
// first time. Throws std::runtime_error when it cannot be read or kept.
std::string kept_token(const std::filesystem::path& file, const std::optional<std::string>& given,
                       bool make_new);

}  // namespace cockpit

#endif  // KSV80_COCKPIT_SERVER_ACCESS_H
