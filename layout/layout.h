// The panel layout file: the simulator's panel configuration format, read by
// our host, the bench and the cockpit server, and installed by pilots.
//
//     // comments start with two slashes (also ; at line start)
//     [Window Titles]
//     Window00=Main Panel
//
//     [Window00]
//     file=main_panel.bmp        // background picture, beside the layout
//     size_mm=1024,768           // the window's size in panel units
//     position=7                 // 0..8 placement on the screen
//     visible=1
//     ident=MAIN_PANEL           // a number or a name
//     gauge00=KSV80_Engine!KSV80_Engine, 10, 20, 326
//
// Section and key names are case-insensitive; spaces around '=' and ','
// are ignored. Windows are numbered from Window00 without gaps, and every
// window has both a title and a section. A malformed line is a LayoutError
// whose message is "FILE:LINE: what is wrong"; an unknown key or section is
// kept aside and reported as a warning "FILE:LINE: warning: ...".
#ifndef KSV80_LAYOUT_LAYOUT_H
#define KSV80_LAYOUT_LAYOUT_H

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace layout {

// gaugeNN=MODULE!GAUGE, x, y[, w[, h]]
struct GaugeEntry {
    // The module file's name without ".gau", as a path relative to the
    // folders modules are found in ("lamps-only/KSV80_Annunciator"); a
    // backslash in the file is read as '/'.
    std::string module;
    std::string gauge;        // the gauge name, the part after '!'
    int x = 0, y = 0;         // panel units of the window
    std::optional<int> w, h;  // see resolve_gauge_size
    int line = 0;             // where the entry stands in the file
    std::string key;          // "gauge00", lower case
};

// A key=value line that the format does not know, kept as written.
struct OtherSetting {
    std::string section, key, value;
    int line = 0;
};

struct Window {
    int number = 0;             // NN of WindowNN
    std::string title;          // from [Window Titles]
    std::string file;           // background picture beside the layout; "" for none
    int width = 0, height = 0;  // size_mm; 0, 0 when not given: the picture's size
    int position = 0;           // 0..8, a placement hint
    bool visible = true;
    std::string ident;               // "" when not given
    std::vector<GaugeEntry> gauges;  // in the file's order
    int line = 0;                    // the line of the [WindowNN] header
};

struct Layout {
    std::vector<Window> windows;               // windows[i].number == i
    std::vector<std::string> warnings;         // "FILE:LINE: warning: ..."
    std::vector<OtherSetting> other_settings;  // unknown keys, and keys of unknown sections
};

class LayoutError : public std::runtime_error {
public:
    LayoutError(const std::string& file, int line, const std::string& what_is_wrong);
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& reason() const { return reason_; }  // the message without FILE:LINE

private:
    std::string file_;
    int line_;
    std::string reason_;
};

// Reads a layout from its text; file_name only names it in messages.
// Throws LayoutError at the first error.
Layout parse_layout_text(std::string_view text, const std::string& file_name);

// Reads the layout file. Throws LayoutError, also when it cannot be read
// (line 0 then).
Layout read_layout(const std::filesystem::path& file);

// The size in panel units a gauge entry is drawn at: w as given, else the
// gauge header's default width in millimetres (the picture's width when the
// header gives none); h as given, else w times the background picture's
// aspect ratio, rounded to the nearest unit.
struct GaugeSize {
    int w = 0, h = 0;
    bool operator==(const GaugeSize&) const = default;
};
GaugeSize resolve_gauge_size(const GaugeEntry& entry, int header_width_mm, int picture_width,
                             int picture_height);

// The window whose ident is the given one (compared case-insensitively), or null.
const Window* find_window(const Layout& layout, std::string_view ident);

}  // namespace layout

#endif  // KSV80_LAYOUT_LAYOUT_H
