// The panel layout reader: a whole file read back field by field, every
// error with the line it names, names in any case, unknown keys kept with a
// warning, and the size a gauge entry resolves to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "layout/layout.h"

namespace {

using layout::GaugeEntry;
using layout::GaugeSize;
using layout::Layout;
using layout::LayoutError;
using layout::parse_layout_text;

constexpr const char* good =
    "// comments start with two slashes\n"
    "; and with a semicolon at line start\n"
    "[Window Titles]\n"
    "Window00=Main Panel\n"
    "Window01 = Overhead   // the title ends before the comment\n"
    "\n"
    "[Window00]\r\n"
    "file=main_panel.bmp\n"
    "size_mm=1024,768\n"
    "position=7\n"
    "visible=1\n"
    "ident=MAIN_PANEL\n"
    "gauge00=KSV80_Engine!KSV80_Engine, 10, 20, 163\n"
    "gauge01 = KSV80_PLD ! KSV80_PLG ,0,  0\n"
    "gauge02=KSV80_Flaps!KSV80_Flaps, -4, 5, 158, 170\n"
    "gauge03=lamps-only\\KSV80_Annunciator!KSV80_Annunciator, 1, 2\n"
    "\n"
    "[Window01]\n"
    "size_mm=414, 428\n"
    "visible=0\n"
    "ident=10001\n";

TEST(Layout, AWholeFileReadsBackFieldByField) {
    Layout layout = parse_layout_text(good, "panel.cfg");
    // Every key in the sample is a known one, so a warning here means the reader has stopped
    // recognising a key.
    EXPECT_TRUE(layout.warnings.empty());
    ASSERT_EQ(layout.windows.size(), 2u);

    const layout::Window& main = layout.windows[0];
    EXPECT_EQ(main.number, 0);
    EXPECT_EQ(main.title, "Main Panel");
    EXPECT_EQ(main.file, "main_panel.bmp");
    EXPECT_EQ(main.width, 1024);
    EXPECT_EQ(main.height, 768);
    EXPECT_EQ(main.position, 7);
    EXPECT_TRUE(main.visible);
    EXPECT_EQ(main.ident, "MAIN_PANEL");
    // A window's line is that of its section header, not of its title or its first key.
    EXPECT_EQ(main.line, 7);
    ASSERT_EQ(main.gauges.size(), 4u);

    // An empty w or h means the entry gave none, which differs from zero: zero is refused as not
    // positive.
    struct Expected {
        const char *module, *gauge;
        int x, y;
        std::optional<int> w, h;
        int line;
        const char* key;
    };
    // The names come back trimmed, so "KSV80_PLD ! KSV80_PLG ," yields KSV80_PLD and KSV80_PLG,
    // and the backslash in gauge03 becomes a forward slash. A negative x such as -4 is accepted.
    // With three numbers the third is w and h stays empty.
    const Expected expected[] = {
        {"KSV80_Engine", "KSV80_Engine", 10, 20, 163, std::nullopt, 13, "gauge00"},
        {"KSV80_PLD", "KSV80_PLG", 0, 0, std::nullopt, std::nullopt, 14, "gauge01"},
        {"KSV80_Flaps", "KSV80_Flaps", -4, 5, 158, 170, 15, "gauge02"},
        {"lamps-only/KSV80_Annunciator", "KSV80_Annunciator", 1, 2, std::nullopt, std::nullopt, 16,
         "gauge03"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const GaugeEntry& g = main.gauges[i];
        SCOPED_TRACE(g.key);
        EXPECT_EQ(g.module, expected[i].module);
        EXPECT_EQ(g.gauge, expected[i].gauge);
        EXPECT_EQ(g.x, expected[i].x);
        EXPECT_EQ(g.y, expected[i].y);
        EXPECT_EQ(g.w, expected[i].w);
        EXPECT_EQ(g.h, expected[i].h);
        EXPECT_EQ(g.line, expected[i].line);
        EXPECT_EQ(g.key, expected[i].key);
    }

    // This section leaves out file and position, so it shows their defaults: an empty string and
    // 0. Its ident is made of digits but is still kept as text.
    const layout::Window& overhead = layout.windows[1];
    EXPECT_EQ(overhead.title, "Overhead");
    EXPECT_EQ(overhead.file, "");
    EXPECT_EQ(overhead.width, 414);
    EXPECT_EQ(overhead.height, 428);
    EXPECT_EQ(overhead.position, 0);
    EXPECT_FALSE(overhead.visible);
    EXPECT_EQ(overhead.ident, "10001");
    EXPECT_TRUE(overhead.gauges.empty());
    // The lookup goes by ident and ignores case: "main_panel" finds MAIN_PANEL. It returns a
    // pointer to the window inside the layout, hence the comparison of addresses, so the result is
    // good only as long as the layout's windows stay in place. An ident that matches no window
    // gives null.
    EXPECT_EQ(layout::find_window(layout, "main_panel"), &main);
    EXPECT_EQ(layout::find_window(layout, "YOKE"), nullptr);
}

TEST(Layout, SectionAndKeyNamesAreCaseInsensitive) {
    Layout layout = parse_layout_text(
        "[WINDOW TITLES]\nwindow00=One\nWINDOW01=Two\n"
        "[window00]\nFILE=a.bmp\nSize_MM=10,20\nVISIBLE=0\nIdent=A\nGAUGE07=M!G,1,2\n"
        "[Window01]\nSIZE_MM=5,5\n",
        "x.cfg");
    EXPECT_TRUE(layout.warnings.empty());
    ASSERT_EQ(layout.windows.size(), 2u);
    EXPECT_EQ(layout.windows[0].title, "One");
    EXPECT_EQ(layout.windows[0].file, "a.bmp");
    EXPECT_EQ(layout.windows[0].width, 10);
    EXPECT_FALSE(layout.windows[0].visible);
    ASSERT_EQ(layout.windows[0].gauges.size(), 1u);
    // A gauge key is stored in lower case however it was written, unlike unknown keys, which keep
    // their spelling. The number need not start at 00: a lone gauge07 is accepted.
    EXPECT_EQ(layout.windows[0].gauges[0].key, "gauge07");
    EXPECT_EQ(layout.windows[1].title, "Two");
}

TEST(Layout, EveryErrorNamesTheFileAndTheLineAtFault) {
    const std::string titles = "[Window Titles]\nWindow00=Main\n";      // lines 1, 2
    const std::string main = titles + "[Window00]\nsize_mm=100,100\n";  // lines 3, 4
    // The cases also fix which error wins. A second size_mm=100 is reported as a duplicate before
    // its lacking height is noticed. 99999999999 does not fit an int and is "not a number", while
    // 2147483647 does and fails the range check instead. Windows are compared by number, so
    // window0 clashes with Window00. A gap in the numbering is reported where the higher number
    // first appears, at its title if it has one.
    struct Case {
        std::string text;
        int line;
        const char* says;
    } cases[] = {
        {main + "gauge00 KSV80_TAT!KSV80_TAT, 0, 0\n", 5, "no '='"},
        {main + "=5\n", 5, "no key before '='"},
        {main + "gauge00=KSV80_TAT, 0, 0\n", 5, "without '!'"},
        {main + "gauge00=!KSV80_TAT, 0, 0\n", 5, "without a module name"},
        {main + "gauge00=KSV80_TAT!, 0, 0\n", 5, "without a gauge name"},
        {main + "gauge00=KSV80_TAT!KSV80_TAT, 0\n", 5, "without its x and y"},
        {main + "gauge00=KSV80_TAT!KSV80_TAT, 0, 0, 1, 2, 3\n", 5, "more than"},
        {main + "gauge00=KSV80_TAT!KSV80_TAT, 0, 1O\n", 5, "y \"1O\" is not a number"},
        {main + "gauge00=KSV80_TAT!KSV80_TAT, 0x10, 0\n", 5, "x \"0x10\" is not a number"},
        {main + "gauge00=KSV80_TAT!KSV80_TAT, 0, 0, 94.5\n", 5, "w \"94.5\" is not a number"},
        {main + "gauge00=KSV80_TAT!KSV80_TAT, 0, 0, 0\n", 5, "w 0 is not positive"},
        {main + "gauge00=KSV80_TAT!KSV80_TAT, 0, 0, 9, 99999999999\n", 5, "is not a number"},
        {main + "gauge00=KSV80_TAT!KSV80_TAT, -100001, 0\n", 5, "x -100001 is beyond +-100000"},
        {main + "gauge00=KSV80_TAT!KSV80_TAT, 0, 0, 9, 100001\n", 5, "h 100001 is more than"},
        {titles + "[Window00]\nsize_mm=2147483647,5\n", 4, "size_mm width 2147483647 is more"},
        {main + "[Window2147483647]\nsize_mm=1,1\n", 5, "Window2147483647 without Window01"},
        {main + "gauge00=../KSV80_TAT!KSV80_TAT, 0, 0\n", 5, "not a name under the module folders"},
        {main + "gauge00=/tmp/KSV80_TAT!KSV80_TAT, 0, 0\n", 5, "not a name under"},
        {main + "file=../../secret.bmp\n", 5, "not a plain file name"},
        {main + "size_mm=100\n", 5, "duplicate key size_mm in [Window00] (first on line 4)"},
        {titles + "[Window00]\nsize_mm=100\n", 4, "size_mm wants WIDTH,HEIGHT"},
        {titles + "[Window00]\nsize_mm=100,-1\n", 4, "size_mm height -1 is not positive"},
        {main + "position=9\n", 5, "position 9 is not one of 0..8"},
        {main + "position=left\n", 5, "position \"left\" is not a number"},
        {main + "visible=yes\n", 5, "visible \"yes\" is not a number"},
        {main + "visible=2\n", 5, "visible wants 0 or 1"},
        {main + "ident=MAIN PANEL\n", 5, "neither a number nor a name"},
        {main + "gauge00=A!B,0,0\nGAUGE00=A!B,1,1\n", 6, "duplicate key GAUGE00"},
        {main + "[WINDOW00]\n", 5, "duplicate section [WINDOW00] (first on line 3)"},
        {main + "[Window0]\n", 5, "a second [Window00] section"},
        {titles + "window0=Again\n", 3, "a second title for Window00"},
        {main + "[Window01\n", 5, "without its closing ']'"},
        {"size_mm=1,1\n[Window Titles]\n", 1, "before any [section]"},
        {"", 1, "no window"},
        {"// nothing but a comment\n", 1, "no window"},
        {main + "[Window02]\nsize_mm=5,5\n", 5, "Window02 without Window01"},
        {"[Window "
         "Titles]\nWindow00=A\nWindow02=C\n[Window00]\nsize_mm=1,1\n[Window02]\nsize_mm=1,1\n",
         3, "Window02 without Window01"},
        {titles + "Window01=Overhead\n" + "[Window00]\nsize_mm=1,1\n", 3,
         "Window01 has a title but no [Window01] section"},
        {main + "[Window01]\nsize_mm=5,5\n", 5, "[Window01] has no title"},
        {titles + "[Window00]\nvisible=1\n", 3, "has neither size_mm nor a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse_layout_text(c.text, "dir/panel.cfg");
            // ADD_FAILURE records the failure and goes on, where FAIL would leave the test and
            // skip the remaining cases.
            ADD_FAILURE() << "read without an error";
        } catch (const LayoutError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_EQ(e.file(), "dir/panel.cfg");
            // The file name appears in the message just as it was passed in, directory included,
            // for example "dir/panel.cfg:5: ".
            std::string prefix = "dir/panel.cfg:" + std::to_string(c.line) + ": ";
            EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix) << e.what();
            // Only a fragment of the reason is compared, so the wording around it can change
            // without touching the table.
            EXPECT_NE(e.reason().find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(Layout, UnknownKeysAndSectionsAreKeptWithAWarning) {
    Layout layout = parse_layout_text(
        "[Views]\n"                     // 1
        "VIEW_FORWARD_WINDOWS=MAIN\n"   // 2
        "[Window Titles]\n"             // 3
        "Window00=Main\n"               // 4
        "Colour=blue\n"                 // 5
        "[Window00]\n"                  // 6
        "size_mm=10,10\n"               // 7
        "zoom_factor = 0.5 // later\n"  // 8
        "gauge=A!B,0,0\n",              // 9: no number, so not a gauge entry
        "p.cfg");
    ASSERT_EQ(layout.windows.size(), 1u);
    EXPECT_TRUE(layout.windows[0].gauges.empty());
    // An unknown section warns once, at its header, and not again for the keys in it. That makes
    // one warning for [Views] and three for single keys.
    const std::vector<std::string> warnings = {
        "p.cfg:1: warning: unknown section [Views]: its settings are kept, not used",
        "p.cfg:5: warning: unknown key Colour in [Window Titles]: kept, not used",
        "p.cfg:8: warning: unknown key zoom_factor in [Window00]: kept, not used",
        "p.cfg:9: warning: unknown key gauge in [Window00]: kept, not used",
    };
    EXPECT_EQ(layout.warnings, warnings);
    // The key inside [Views] is kept although it had no warning of its own, so there are four
    // settings here too, in file order.
    ASSERT_EQ(layout.other_settings.size(), 4u);
    EXPECT_EQ(layout.other_settings[0].section, "Views");
    EXPECT_EQ(layout.other_settings[0].key, "VIEW_FORWARD_WINDOWS");
    EXPECT_EQ(layout.other_settings[0].value, "MAIN");
    EXPECT_EQ(layout.other_settings[2].key, "zoom_factor");
    // Unknown values are cleaned like known ones: the trailing comment and the spaces around the
    // value are gone.
    EXPECT_EQ(layout.other_settings[2].value, "0.5");
    EXPECT_EQ(layout.other_settings[2].line, 8);
}

TEST(Layout, AFileThatCannotBeReadIsAnErrorNamingIt) {
    std::filesystem::path missing = std::filesystem::temp_directory_path() / "ksv80-no-such.cfg";
    // Clears away a file of that name left in the temporary directory; if there is none, remove
    // just returns false.
    std::filesystem::remove(missing);
    try {
        layout::read_layout(missing);
        FAIL() << "read a missing file";
    } catch (const LayoutError& e) {
        // rfind with position 0 can match only at the start, so this is a "begins with" check. The
        // path is followed directly by the reason, with no line number, as no line was read.
        EXPECT_EQ(std::string(e.what()).rfind(missing.string() + ": cannot be read", 0), 0u)
            << e.what();
    }
    // A directory exists but has no text to read, so it must fail like an absent file and not pass
    // as an empty layout.
    EXPECT_THROW(layout::read_layout(std::filesystem::temp_directory_path()), LayoutError);

    std::filesystem::path file = std::filesystem::temp_directory_path() / "ksv80-layout-test.cfg";
    // The three bytes are the UTF-8 byte order mark, which the reader has to skip or it would
    // stand as text before the first comment. Binary mode keeps the "\r\n" as written. The stream
    // is a temporary, so the file is flushed and closed at the end of this statement, before it is
    // read.
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" << good;
    Layout layout = layout::read_layout(file);
    // Removed before the checks, so that a failing ASSERT, which leaves the test at once, does not
    // leave the file behind.
    std::filesystem::remove(file);
    ASSERT_EQ(layout.windows.size(), 2u);
    EXPECT_EQ(layout.windows[0].gauges[0].line, 13);
}

// Width is the entry's w, else the header's millimetres, else the picture's width. Height is the
// entry's h, else width * picture_h / picture_w, rounded: 163 * 640 / 326 = 320.
TEST(GaugeSize, WidthFromTheEntryOrTheHeaderAndHeightFromThePicture) {
    auto entry = [](std::optional<int> w, std::optional<int> h) {
        GaugeEntry g;
        g.w = w;
        g.h = h;
        return g;
    };
    // In the largest case 2000000000 * 2000000000 / 1 is far beyond an int, so the height stops at
    // 2147483647; the product needs 64 bits. With a picture of 0 x 0 there is nothing to divide by
    // and the height is 0. A given h leaves the width alone: 80 stays 80 beside h 30.
    struct Case {
        GaugeEntry entry;
        int header_mm, picture_w, picture_h;
        GaugeSize size;
    } cases[] = {
        {entry(326, {}), 163, 326, 640, {326, 640}},  // our layouts: w = picture width
        {entry({}, {}), 163, 326, 640, {163, 320}},   // the header's millimetres
        {entry({}, {}), 90, 94, 50, {90, 48}},        // 47.87 rounds up
        {entry({}, {}), 19, 19, 19, {19, 19}},
        {entry(3, {}), 0, 2, 1, {3, 2}},        // 1.5: halves round up
        {entry(100, 7), 90, 94, 50, {100, 7}},  // h given: the aspect is not kept
        {entry({}, 30), 80, 140, 88, {80, 30}},
        {entry({}, {}), 0, 84, 161, {84, 161}},  // no width in the header
        {entry(2000000000, {}), 0, 1, 2000000000, {2000000000, 2147483647}},
        {entry(50, {}), 90, 0, 0, {50, 0}},  // no picture: no height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.header_mm << " mm, " << c.picture_w << " x " << c.picture_h);
        EXPECT_EQ(layout::resolve_gauge_size(c.entry, c.header_mm, c.picture_w, c.picture_h),
                  c.size);
    }
}

}  // namespace
