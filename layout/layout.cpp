#include "layout/layout.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace layout {

LayoutError::LayoutError(const std::string& file, int line, const std::string& what_is_wrong)
    : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + what_is_wrong
                                  : file + ": " + what_is_wrong),
      file_(file),
      line_(line),
      reason_(what_is_wrong) {}

namespace {

constexpr std::string_view spaces = " \t\r\f\v";
constexpr int largest = 100000;  // panel units, either way

std::string_view trim(std::string_view s) {
    size_t first = s.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(spaces);
    return s.substr(first, last - first + 1);
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "Window Titles" and "window   titles" alike.
std::string section_key(std::string_view name) {
    std::string out;
    bool space = false;
    for (char c : lower(trim(name))) {
        if (c == ' ' || c == '\t') {
            space = true;
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string window_name(int number) {
    char text[24];
    std::snprintf(text, sizeof text, "Window%02d", number);
    return text;
}

std::string section_of(int number) { return "[" + window_name(number).append("]"); }

std::optional<int> parse_int(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "<prefix><digits>" (prefix already lower case) gives the number.
std::optional<int> numbered(std::string_view key, std::string_view prefix) {
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view digits = key.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return parse_int(digits);
}

std::vector<std::string_view> split_fields(std::string_view value) {
    std::vector<std::string_view> fields;
    for (;;) {
        size_t comma = value.find(',');
        fields.push_back(trim(value.substr(0, comma)));
        if (comma == std::string_view::npos) return fields;
        value.remove_prefix(comma + 1);
    }
}

bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos;
}

class Parser {
public:
    Parser(std::string_view text, const std::string& file) : text_(text), file_(file) {}

    Layout run() {
        int number = 0;
        while (!text_.empty()) {
            size_t end = text_.find('\n');
            std::string_view line = text_.substr(0, end);
            text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
            ++number;
            if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            line_ = number;
            read_line(line);
        }
        finish();
        return std::move(layout_);
    }

private:
    enum class Section { none, titles, window, other };

    [[noreturn]] void fail(const std::string& what) const { fail_at(line_, what); }
    [[noreturn]] void fail_at(int line, const std::string& what) const {
        throw LayoutError(file_, line, what);
    }
    void warn(const std::string& what) {
        layout_.warnings.push_back(file_ + ":" + std::to_string(line_) + ": warning: " + what);
    }

    void read_line(std::string_view line) {
        if (size_t comment = line.find("//"); comment != std::string_view::npos)
            line = line.substr(0, comment);
        line = trim(line);
        if (line.empty() || line[0] == ';') return;
        if (line[0] == '[') open_section(line);
        else read_setting(line);
    }

    void open_section(std::string_view line) {
        if (line.back() != ']') fail("a section header without its closing ']'");
        std::string_view name = trim(line.substr(1, line.size() - 2));
        std::string key = section_key(name);
        if (auto earlier = sections_seen_.find(key); earlier != sections_seen_.end())
            fail("duplicate section [" + std::string(name) + "] (first on line " +
                 std::to_string(earlier->second) + ")");
        sections_seen_[key] = line_;
        keys_seen_.clear();
        section_name_ = std::string(name);
        if (key == "window titles") {
            section_ = Section::titles;
        } else if (std::optional<int> n = numbered(key, "window")) {
            if (auto same = windows_.find(*n); same != windows_.end())
                fail("a second " + section_of(*n) + " section (first on line " +
                     std::to_string(same->second.line) + ")");
            section_ = Section::window;
            window_ = &windows_[*n];
            window_->number = *n;
            window_->line = line_;
        } else {
            section_ = Section::other;
            warn("unknown section [" + section_name_ + "]: its settings are kept, not used");
        }
    }

    void read_setting(std::string_view line) {
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            fail("no '=' in \"" + std::string(line) + "\" (a setting is KEY=VALUE)");
        std::string_view written_key = trim(line.substr(0, equals));
        std::string_view value = trim(line.substr(equals + 1));
        if (written_key.empty()) fail("no key before '='");
        if (section_ == Section::none)
            fail("\"" + std::string(written_key) + "\" stands before any [section]");
        std::string key = lower(written_key);
        if (auto earlier = keys_seen_.find(key); earlier != keys_seen_.end())
            fail("duplicate key " + std::string(written_key) + " in [" + section_name_ +
                 "] (first on line " + std::to_string(earlier->second) + ")");
        keys_seen_[key] = line_;

        switch (section_) {
            case Section::titles:
                if (std::optional<int> n = numbered(key, "window")) {
                    if (auto same = titles_.find(*n); same != titles_.end())
                        fail("a second title for " + window_name(*n) + " (first on line " +
                             std::to_string(same->second.second) + ")");
                    titles_[*n] = {std::string(value), line_};
                } else {
                    keep_unknown(written_key, value);
                }
                break;
            case Section::window: read_window_setting(key, written_key, value); break;
            default: keep(written_key, value); break;
        }
    }

    void keep(std::string_view key, std::string_view value) {
        layout_.other_settings.push_back(
            {section_name_, std::string(key), std::string(value), line_});
    }
    void keep_unknown(std::string_view key, std::string_view value) {
        warn("unknown key " + std::string(key) + " in [" + section_name_ + "]: kept, not used");
        keep(key, value);
    }

    int number(std::string_view what, std::string_view text) const {
        std::optional<int> n = parse_int(text);
        if (!n) fail(std::string(what) + " \"" + std::string(text) + "\" is not a number");
        return *n;
    }
    // Positions and sizes stay far from the ends of int, so that whoever
    // adds them up cannot overflow.
    int coordinate(std::string_view what, std::string_view text) const {
        int n = number(what, text);
        if (n < -largest || n > largest)
            fail(std::string(what) + " " + std::to_string(n) + " is beyond +-" +
                 std::to_string(largest) + " panel units");
        return n;
    }
    int positive(std::string_view what, std::string_view text) const {
        int n = number(what, text);
        if (n <= 0) fail(std::string(what) + " " + std::to_string(n) + " is not positive");
        if (n > largest)
            fail(std::string(what) + " " + std::to_string(n) + " is more than " +
                 std::to_string(largest) + " panel units");
        return n;
    }

    void read_window_setting(const std::string& key, std::string_view written_key,
                             std::string_view value) {
        Window& w = *window_;
        if (key == "file") {
            if (!value.empty() && !is_plain_name(value))
                fail("file \"" + std::string(value) +
                     "\" is not a plain file name (the picture lies beside the layout)");
            w.file = std::string(value);
        } else if (key == "size_mm") {
            std::vector<std::string_view> f = split_fields(value);
            if (f.size() != 2)
                fail("size_mm wants WIDTH,HEIGHT, got \"" + std::string(value) + "\"");
            w.width = positive("size_mm width", f[0]);
            w.height = positive("size_mm height", f[1]);
        } else if (key == "position") {
            w.position = number("position", value);
            if (w.position < 0 || w.position > 8)
                fail("position " + std::to_string(w.position) + " is not one of 0..8");
        } else if (key == "visible") {
            int v = number("visible", value);
            if (v != 0 && v != 1) fail("visible wants 0 or 1, got " + std::to_string(v));
            w.visible = v == 1;
        } else if (key == "ident") {
            bool name = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            });
            if (!name) fail("ident \"" + std::string(value) + "\" is neither a number nor a name");
            w.ident = std::string(value);
        } else if (numbered(key, "gauge")) {
            w.gauges.push_back(gauge_entry(key, value));
        } else {
            keep_unknown(written_key, value);
        }
    }

    GaugeEntry gauge_entry(const std::string& key, std::string_view value) const {
        std::vector<std::string_view> f = split_fields(value);
        size_t bang = f[0].find('!');
        if (bang == std::string_view::npos)
            fail("gauge entry without '!' (MODULE!GAUGE, x, y[, w[, h]])");
        GaugeEntry g;
        g.key = key;
        g.line = line_;
        g.module = std::string(trim(f[0].substr(0, bang)));
        g.gauge = std::string(trim(f[0].substr(bang + 1)));
        std::replace(g.module.begin(), g.module.end(), '\\', '/');
        check_module(g.module);
        if (g.gauge.empty()) fail("gauge entry without a gauge name after '!'");
        if (g.gauge.find('!') != std::string::npos) fail("gauge entry with more than one '!'");
        if (f.size() < 3) fail("gauge entry without its x and y (MODULE!GAUGE, x, y[, w[, h]])");
        if (f.size() > 5) fail("gauge entry with more than MODULE!GAUGE, x, y, w, h");
        g.x = coordinate("x", f[1]);
        g.y = coordinate("y", f[2]);
        if (f.size() > 3) g.w = positive("w", f[3]);
        if (f.size() > 4) g.h = positive("h", f[4]);
        return g;
    }

    // A module is found by this name under the folders searched; it may name
    // a subfolder of them, never a path outside.
    void check_module(const std::string& module) const {
        if (module.empty()) fail("gauge entry without a module name before '!'");
        std::string_view rest = module;
        for (;;) {
            size_t slash = rest.find('/');
            if (!is_plain_name(rest.substr(0, slash)))
                fail("module \"" + module + "\" is not a name under the module folders");
            if (slash == std::string_view::npos) return;
            rest.remove_prefix(slash + 1);
        }
    }

    // Titles and sections agree, numbered from Window00 without gaps; the
    // fault nearest the top of the file is the one reported.
    void finish() {
        if (windows_.empty() && titles_.empty())
            fail_at(1,
                    "no window: a layout names its windows in [Window Titles] and gives "
                    "each a [WindowNN] section, from [Window00]");
        std::map<int, std::string> faults;  // line -> what is wrong
        auto note = [&](int line, std::string what) { faults.emplace(line, std::move(what)); };

        std::map<int, int> first_line;  // window number -> its first line, title or section
        for (auto& [n, title] : titles_) first_line[n] = title.second;
        for (auto& [n, w] : windows_)
            first_line[n] = first_line.count(n) ? std::min(first_line[n], w.line) : w.line;
        int64_t expected = 0;
        for (auto& [n, line] : first_line) {
            if (n != expected)
                note(line, window_name(n) + " without " + window_name(static_cast<int>(expected)) +
                               ": windows are numbered from Window00 without gaps");
            expected = int64_t{n} + 1;
        }
        for (auto& [n, title] : titles_)
            if (!windows_.count(n))
                note(title.second,
                     window_name(n) + " has a title but no " + section_of(n) + " section");
        for (auto& [n, w] : windows_) {
            if (!titles_.count(n)) note(w.line, section_of(n) + " has no title in [Window Titles]");
            if (w.width == 0 && w.file.empty())
                note(w.line, section_of(n) + " has neither size_mm nor a file");
        }
        if (!faults.empty()) fail_at(faults.begin()->first, faults.begin()->second);

        for (auto& [n, w] : windows_) {
            w.title = titles_[n].first;
            layout_.windows.push_back(std::move(w));
        }
    }

    std::string_view text_;
    const std::string& file_;
    int line_ = 0;
    Layout layout_;
    Section section_ = Section::none;
    std::string section_name_;
    std::map<std::string, int> sections_seen_;  // section key -> line
    std::map<std::string, int> keys_seen_;      // in the current section
    std::map<int, Window> windows_;
    Window* window_ = nullptr;
    std::map<int, std::pair<std::string, int>> titles_;  // number -> title, line
};

}  // namespace

Layout parse_layout_text(std::string_view text, const std::string& file_name) {
    return Parser(text, file_name).run();
}

Layout read_layout(const std::filesystem::path& file) {
    std::string name = file.string();
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        throw LayoutError(name, 0, "is a folder, not a layout file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LayoutError(name, 0, std::string("cannot be read: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw LayoutError(name, 0, "cannot be read");
    return parse_layout_text(text.str(), name);
}

GaugeSize resolve_gauge_size(const GaugeEntry& entry, int header_width_mm, int picture_width,
                             int picture_height) {
    GaugeSize size;
    size.w = entry.w ? *entry.w : header_width_mm > 0 ? header_width_mm : picture_width;
    if (entry.h) {
        size.h = *entry.h;
    } else if (picture_width > 0 && picture_height > 0) {
        // Rounded to the nearest unit, halves up, without overflow.
        int64_t scaled = 2 * int64_t(size.w) * picture_height + picture_width;
        size.h =
            static_cast<int>(std::min<int64_t>(scaled / (2 * int64_t(picture_width)), INT32_MAX));
    }
    return size;
}

const Window* find_window(const Layout& layout, std::string_view ident) {
    std::string wanted = lower(ident);
    for (const Window& w : layout.windows)
        if (lower(w.ident) == wanted) return &w;
    return nullptr;
}

}  // namespace layout
