/*
 * Turns the text of a module list into entries and throws at the first line that breaks a rule, so
 * a caller gets either the whole list or none of it. read_module_list loads the file in one go and
 * passes its text on to parse_module_list, with the path as the name that errors carry.
 */
#include "module_list.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "base/numbers.h"

namespace host {
namespace {

constexpr size_t module_list_fields = 11;

std::vector<std::string> list_fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Empty fields are kept, so a missing value still counts: "a||b|" gives four fields, the
    // second and the last of them empty.
    for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
        fields.push_back(line.substr(start, bar - start));
    fields.push_back(line.substr(start));
    return fields;
}

}  // namespace

std::vector<ModuleEntry> parse_module_list(const std::string& text, const std::string& origin) {
    std::vector<ModuleEntry> entries;
    std::istringstream in(text);
    std::string line;
    // Blank lines are counted too, so the number in an error matches the line in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        auto fail = [&](const std::string& why) {
            throw ModuleListError(origin + ":" + std::to_string(number) + ": " + why);
        };
        // getline leaves the carriage return of a CRLF ending in place; it would spoil the last
        // field, the picture height.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> f = list_fields(line);
        if (f.size() != module_list_fields)
            fail(std::to_string(f.size()) + " fields, not " + std::to_string(module_list_fields));
        auto size_at = [&](size_t i) {
            std::optional<int64_t> v = base::parse_integer(f[i]);
            // fail throws, so the return below is reached only with a value from 1 to 65535.
            if (!v || *v <= 0 || *v > 65535) fail("\"" + f[i] + "\" is not a size");
            return static_cast<int>(*v);
        };
        ModuleEntry e{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
        e.width_mm = size_at(8);
        e.picture_width = size_at(9);
        e.picture_height = size_at(10);
        if (e.target.empty() || e.module.empty() || e.gauge_name.empty())
            fail("no target, module or gauge name");
        if (e.module.find('/') != std::string::npos || e.subfolder.find("..") != std::string::npos)
            fail("module " + e.module + " in " + e.subfolder + " is not a file below the folder");
        entries.push_back(std::move(e));
    }
    if (entries.empty()) throw ModuleListError(origin + ": names no module file");
    return entries;
}

std::vector<ModuleEntry> read_module_list(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ModuleListError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parse_module_list(text.str(), path);
}

}  // namespace host
