// Reading the parts of a request: percent-encoded text, the query string, the
// page's files below their folder.
#ifndef KSV80_COCKPIT_SERVER_REQUEST_PARTS_H
#define KSV80_COCKPIT_SERVER_REQUEST_PARTS_H

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "http_server.h"

namespace cockpit {

// Decodes %XX escapes (and '+' as a space where plus_is_space); nullopt for a
// broken escape or an encoded NUL.
std::optional<std::string> percent_decode(const std::string& text, bool plus_is_space);

// "a=1&b=2" as {a: 1, b: 2}, decoded; nullopt for a broken escape or a name
// given twice (the reason in *why).
std::optional<std::map<std::string, std::string>> parse_query(const std::string& query,
                                                              std::string* why);

// The page's file for a URL path ("/" is index.html), read from below root.
// A path that would leave root (a ".." segment, a backslash, a link that
// points outside) is refused with 403, a missing file with 404.
HttpResponse static_file(const std::filesystem::path& root, const std::string& url_path);

// The content type of a file by its extension.
std::string content_type_of(const std::filesystem::path& file);

}  // namespace cockpit

#endif  // KSV80_COCKPIT_SERVER_REQUEST_PARTS_H
