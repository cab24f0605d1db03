/*
 * Decodes the text of a request and maps a URL path to a file's contents. parse_query cuts the
 * query at its separators first and decodes the pieces after, while static_file decodes the whole
 * path first and then checks and splits the result. A path is then followed name by name on the
 * disk, and the place it ends at is compared with the root after links are resolved, before the
 * file is opened. Failures come back as an empty optional or an error response.
 */
#include "request_parts.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

namespace cockpit {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading and doubled separators give empty parts, a trailing one gives none: "/a/" becomes "" and
// "a". static_file skips the empty ones.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

// Whether path lies at or below root (both made absolute, links followed).
bool lies_below(const std::filesystem::path& path, const std::filesystem::path& root) {
    // weakly_canonical also accepts a path whose last parts do not exist; any error counts as not
    // below.
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    std::filesystem::path r = std::filesystem::weakly_canonical(root, ec);
    if (ec) return false;
    // Compares whole path components, not characters, so /srv/page2 is not below /srv/page
    // although the text begins alike.
    auto [ri, pi] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
    return ri == r.end();
}

// Whether FOLDER holds an entry named exactly NAME. Windows finds a file by
// a name that differs in case or ends in dots or spaces ("INDEX.HTML",
// "index.html."): only the name as it is written on the disk is served.
bool holds_exactly(const std::filesystem::path& folder, const std::string& name) {
    // A folder that cannot be listed, or is a plain file, sets ec and so holds nothing.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().filename().string() == name) return true;
    return false;
}

}  // namespace

std::optional<std::string> percent_decode(const std::string& text, bool plus_is_space) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // An escape cut off by the end of the text gets -1 for the absent digit and is refused
            // like a wrong one.
            int hi = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            char decoded = static_cast<char>(hi * 16 + lo);
            // A NUL would end the text early wherever it is passed on as a C string, such as a
            // file name.
            if (decoded == '\0') return std::nullopt;
            out.push_back(decoded);
            // Skips the two digits; the loop steps over the '%'. Decoded output is not looked at
            // again, so "%2541" gives "%41", not "A".
            i += 2;
        } else if (c == '+' && plus_is_space) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<std::map<std::string, std::string>> parse_query(const std::string& query,
                                                              std::string* why) {
    std::map<std::string, std::string> out;
    // With from set to to + 1, the last pair leaves from beyond query.size() and ends the loop. An
    // empty query makes one pass with an empty pair and gives an empty map.
    for (std::size_t from = 0; from <= query.size();) {
        std::size_t to = std::min(query.find('&', from), query.size());
        const std::string pair = query.substr(from, to - from);
        from = to + 1;
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        // Decoding after the cut lets a value contain an encoded '&' or '='. Without a '=', substr
        // takes the whole pair as the name and the value is empty.
        auto name = percent_decode(pair.substr(0, eq), true);
        auto value = percent_decode(eq == std::string::npos ? "" : pair.substr(eq + 1), true);
        if (!name || !value) {
            *why = "malformed query: a broken %-escape";
            return std::nullopt;
        }
        // Names are compared decoded, so "a=1&%61=2" counts as the same name twice.
        if (!out.emplace(*name, *value).second) {
            *why = "malformed query: '" + *name + "' given twice";
            return std::nullopt;
        }
    }
    return out;
}

std::string content_type_of(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".wav", "audio/wav"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"}};
    // The match is case-sensitive: ".PNG" gets the general binary type.
    auto it = types.find(file.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

HttpResponse static_file(const std::filesystem::path& root, const std::string& url_path) {
    auto decoded = percent_decode(url_path, false);
    if (!decoded) return HttpResponse::error(400, "malformed path: a broken %-escape");
    // Checked after decoding, so "%5C" is caught too. On Windows a backslash separates folders and
    // a colon can name a drive.
    if (decoded->find('\\') != std::string::npos || decoded->find(':') != std::string::npos)
        return HttpResponse::error(403, "the path leaves the page's folder");
    std::filesystem::path file = root;
    std::vector<std::string> segments;
    for (const std::string& segment : split(*decoded, '/')) {
        if (segment.empty() || segment == ".") continue;
        // Refused even where the path would end up inside root again, as in "a/../b".
        if (segment == "..") return HttpResponse::error(403, "the path leaves the page's folder");
        segments.push_back(segment);
    }
    if (segments.empty()) segments.push_back("index.html");
    // Each name is looked up in its folder before being appended, so a missing folder on the way
    // already gives 404.
    for (const std::string& segment : segments) {
        if (!holds_exactly(file, segment))
            return HttpResponse::error(404, "no such file: " + *decoded);
        file /= segment;
    }
    // The names alone do not show where a link leads, so the finished path is resolved and
    // compared once more.
    if (!lies_below(file, root))
        return HttpResponse::error(403, "the path leaves the page's folder");
    std::error_code ec;
    // Turns away folders, which opening as a stream might not refuse on every platform.
    if (!std::filesystem::is_regular_file(file, ec))
        return HttpResponse::error(404, "no such file: " + *decoded);
    std::ifstream in(file, std::ios::binary);
    if (!in) return HttpResponse::error(404, "no such file: " + *decoded);
    HttpResponse r;
    r.content_type = content_type_of(file);
    r.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

}  // namespace cockpit
