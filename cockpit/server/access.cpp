/*
 * Judges a parsed request by its fields alone and keeps the token that judgement rests on in a
 * file between runs. refuse runs its tests in a fixed order and returns the first refusal it
 * meets; own_host decides both the Host and the Origin test, and has_token looks in the
 * Authorization field first and the cookie second. A page gets that cookie through cookie_for,
 * which compares the token in the query string. The members are set by the constructor and the
 * other methods are const, so they may be called in any order. kept_token reads or makes the
 * token, and whatever it stores goes through keep, which swaps a finished file into place.
 */
#include "cockpit/server/access.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cockpit {
namespace {

// The cast matters: tolower is undefined for negative values, which a plain char may hold for
// bytes above 127.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result is a view into the caller's text, so it must not outlive it; a text of nothing but
// blanks gives an empty view.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Compares in a time that does not depend on where the texts differ.
bool same_secret(std::string_view a, std::string_view b) {
    // The loop below indexes both texts by the length of a, so unequal lengths have to leave
    // first.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Differing bits are gathered with OR and the loop has no early exit: one wrong byte anywhere
    // leaves diff nonzero.
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// "a=1; b=2" -> the value of NAME, or nullopt.
std::optional<std::string_view> cookie_value(std::string_view cookies, std::string_view name) {
    // One pair is cut off per pass. A piece without "=" is skipped, and the first pair with the
    // right name wins.
    while (!cookies.empty()) {
        std::size_t semi = cookies.find(';');
        std::string_view pair = trim(cookies.substr(0, semi));
        // The npos case needs its own branch: npos + 1 wraps to 0, so substr would give the same
        // text again and the loop would never end.
        cookies = semi == std::string_view::npos ? std::string_view() : cookies.substr(semi + 1);
        std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos && trim(pair.substr(0, eq)) == name)
            return trim(pair.substr(eq + 1));
    }
    return std::nullopt;
}

// The value of NAME in a query string, as sent (tokens need no decoding).
std::optional<std::string_view> query_value(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        // As in cookie_value, the last pair must leave an empty rest, or the loop would start
        // over.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
    }
    return std::nullopt;
}

// An address as it stands in a Host field: IPv6 in brackets.
std::string host_form(const std::string& address) {
    return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

bool unspecified(const std::string& address) { return address == "0.0.0.0" || address == "::"; }

}  // namespace

// listen is lowered once here because own_host compares it with a lowered Host.
Access::Access(std::string token, std::string listen, uint16_t port)
    : token_(std::move(token)), listen_(lower(listen)), port_(port) {}

std::string Access::cookie_name() const { return "ksv80_cockpit_" + std::to_string(port_); }

// Cuts the port off the end and looks the remaining name up among the server's own. With port
// 8080, "LocalHost:8080" gives "localhost" and is accepted, while "localhost" alone or with
// another port is not.
bool Access::own_host(const std::string& host, const std::string& local_address) const {
    std::string h = lower(trim(host));
    std::string port = ":" + std::to_string(port_);
    std::string name;
    // The strict > keeps a bare ":8080" from passing with an empty name. On port 80 clients leave
    // the default port out, so the branches below also take a name without one; an IPv6 address
    // has colons of its own and is known by its brackets.
    if (h.size() > port.size() && h.compare(h.size() - port.size(), port.size(), port) == 0)
        name = h.substr(0, h.size() - port.size());
    else if (port_ == 80 && h.find(':') == std::string::npos) name = h;
    else if (port_ == 80 && !h.empty() && h.front() == '[' && h.back() == ']') name = h;
    else return false;
    std::vector<std::string> own = {"127.0.0.1", "localhost", "[::1]"};
    // A wildcard address names no host a client could ask for; the address the connection came in
    // on, added next, stands for it.
    if (!unspecified(listen_)) own.push_back(host_form(listen_));
    if (!local_address.empty()) own.push_back(host_form(lower(local_address)));
    return std::find(own.begin(), own.end(), name) != own.end();
}

// *sent becomes true when credentials of either kind are present, right or wrong, which lets
// refuse choose between 401 and 403. A wrong Authorization field does not end the search: the
// cookie is still tried.
bool Access::has_token(const HttpRequest& request, bool* sent) const {
    *sent = false;
    std::string_view auth = trim(request.authorization);
    if (!auth.empty()) {
        *sent = true;
        constexpr std::string_view bearer = "bearer ";
        // The scheme's name is compared without regard to case, the token exactly.
        if (auth.size() > bearer.size() && lower(auth.substr(0, bearer.size())) == bearer &&
            same_secret(trim(auth.substr(bearer.size())), token_))
            return true;
    }
    if (auto c = cookie_value(request.cookie, cookie_name())) {
        *sent = true;
        if (same_secret(*c, token_)) return true;
    }
    return false;
}

std::optional<HttpResponse> Access::refuse(const HttpRequest& request) const {
    // version is 11 for HTTP/1.1; an older request may lack a Host and then skips the host test,
    // but still meets those below.
    if (!request.has_host) {
        if (request.version >= 11)
            return HttpResponse::error(400, "an HTTP/1.1 request needs a Host field");
    } else if (!own_host(request.host, request.local_address)) {
        return HttpResponse::error(
            421, "this server answers to its own address only, not to '" + request.host + "'");
    }
    if (!request.origin.empty() &&
        !own_host(
            request.origin.rfind("http://", 0) == 0 ? request.origin.substr(7) : std::string(),
            request.local_address))
        return HttpResponse::error(
            403, "requests from other sites are refused (Origin " + request.origin + ")");
    // Other paths pass without a token, since the page has to load before it can hold the cookie.
    if (request.path.rfind("/api/", 0) == 0) {
        bool sent = false;
        if (!has_token(request, &sent)) {
            if (sent) return HttpResponse::error(403, "the token is not this server's");
            HttpResponse r = HttpResponse::error(
                401, "the cockpit's API needs its token: open the address the server printed");
            // HTTP requires a 401 to name the scheme it expects.
            r.headers.push_back({"WWW-Authenticate", "Bearer realm=\"ksv80-cockpit\""});
            return r;
        }
    }
    if (request.method == "POST") {
        std::string_view type = request.content_type;
        // Parameters are dropped: "application/json; charset=utf-8" is compared as
        // "application/json".
        type = trim(type.substr(0, type.find(';')));
        if (lower(type) != "application/json")
            return HttpResponse::error(415, "a POST's body must be sent as application/json");
    }
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> Access::cookie_for(
    const HttpRequest& request) const {
    auto given = query_value(request.query, "token");
    if (!given || !same_secret(*given, token_)) return std::nullopt;
    // A year: a tablet's bookmark keeps working, the token being kept too.
    return std::make_pair(
        std::string("Set-Cookie"),
        cookie_name() + "=" + token_ + "; Path=/; Max-Age=31536000; HttpOnly; SameSite=Strict");
}

// ---- The kept token.

bool valid_token(const std::string& token) {
    if (token.size() < 16 || token.size() > 128) return false;
    return std::all_of(token.begin(), token.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
               c == '~';
    });
}

// Each random value yields eight digits, lowest four bits first: 0x1a2b3c4d adds "d4c3b2a1". Four
// such values fill the 32.
std::string new_token() {
    std::random_device random;
    static const char digits[] = "0123456789abcdef";
    std::string token;
    while (token.size() < 32) {
        unsigned v = random();
        for (int i = 0; i < 8 && token.size() < 32; ++i, v >>= 4) token += digits[v & 15];
    }
    return token;
}

std::filesystem::path token_file() {
    // An unset variable reads as empty, so unset and set-but-empty both fall through to the next
    // choice.
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    std::filesystem::path folder;
    if (!env("XDG_CONFIG_HOME").empty()) folder = env("XDG_CONFIG_HOME");
#if defined(_WIN32)
    else if (!env("APPDATA").empty()) folder = env("APPDATA");
    else if (!env("USERPROFILE").empty())
        folder = std::filesystem::path(env("USERPROFILE")) / ".config";
#else
    else if (!env("HOME").empty()) folder = std::filesystem::path(env("HOME")) / ".config";
#endif
    else throw std::runtime_error("no folder to keep the token in: set XDG_CONFIG_HOME or HOME");
    return folder / "ksv80" / "cockpit-token";
}

namespace {

// Writes the whole token to a second file and renames it over the first, so a failed write leaves
// the old token in place.
void keep(const std::filesystem::path& file, const std::string& token) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
        throw std::runtime_error("cannot make " + file.parent_path().string() + ": " +
                                 ec.message());
    // The temporary file sits in the same folder, which keeps the rename within one file system.
    std::filesystem::path temporary = file;
    temporary += ".new";
    std::string text = token + "\n";
#if defined(_WIN32)
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
#else
    // Readable by its owner only, from the first byte on.
    ::unlink(temporary.c_str());
    // O_EXCL makes open fail unless it creates the file itself. The mode 0600 applies only on
    // creation, hence the unlink before it.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + temporary.string());
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close stands first in the && so that the descriptor is released after a failed write too.
    written = ::close(fd) == 0 && written;
    if (!written) throw std::runtime_error("cannot write " + temporary.string());
#endif
    std::filesystem::rename(temporary, file, ec);
    if (ec) throw std::runtime_error("cannot write " + file.string() + ": " + ec.message());
}

}  // namespace

// A given token wins over make_new, and either one replaces what the file held without reading it.
std::string kept_token(const std::filesystem::path& file, const std::optional<std::string>& given,
                       bool make_new) {
    if (given || make_new) {
        std::string token = given ? *given : new_token();
        keep(file, token);
        return token;
    }
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::string token;
        // An empty or unreadable file is an error, not a reason to make a new token; a readable
        // line that is no valid token does lead to a new one.
        if (!in || !std::getline(in, token))
            throw std::runtime_error("cannot read the token in " + file.string());
        // The file is read in binary, so a line ended with CR LF would otherwise keep its CR and
        // fail valid_token.
        if (!token.empty() && token.back() == '\r') token.pop_back();
        if (valid_token(token)) {
#if !defined(_WIN32)
            ::chmod(file.c_str(), 0600);
#endif
            return token;
        }
        std::fprintf(stderr, "ksv80-cockpit: %s holds no valid token; a new one is kept there\n",
                     file.string().c_str());
    }
    std::string token = new_token();
    keep(file, token);
    return token;
}

}  // namespace cockpit
