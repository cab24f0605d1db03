// The command line: verbs, options, help and exit statuses, and the render
// verb on a module the build made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <cairo.h>

#include "tests/bench/run_cli.h"

namespace {

// Both levels of help must end with status 0 and come on standard output, where a caller can pipe
// them; a usage error instead goes to standard error with status 2.
TEST(CommandLine, HelpOnTheCommandAndEachVerb) {
    CliResult top = run_cli({"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_NE(top.out.find("ksv80-bench run"), std::string::npos);
    EXPECT_NE(top.out.find("ksv80-bench render"), std::string::npos);
    CliResult run = run_cli({"run", "--help"});
    EXPECT_EQ(run.status, 0);
    // Each command is looked for as the start of a help line: a line break, two spaces, the name
    // and a space. A mention of the word inside a sentence therefore does not satisfy the check,
    // and "load" cannot be met by a longer name that begins with it.
    for (const char* command : {"load", "expect position", "expect events", "render"})
        EXPECT_NE(run.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    CliResult render = run_cli({"render", "--help"});
    EXPECT_EQ(render.status, 0);
    EXPECT_NE(render.out.find("--scale K"), std::string::npos);
}

// Each row is a full argument list and a piece of the message it must give. The piece is searched
// for anywhere in standard error, so a row may quote only the telling part, such as the offending
// value. The status alone would prove little: a scenario file that cannot be read also ends with
// 2, and rows naming a.scn are told apart from that by their message.
TEST(CommandLine, UsageErrorsExitWith2) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The rows go to the edges of each rule. A colour fails with two parts, with four, with 256
    // and with -1; a token fails at 99999 and at -1. The last row checks that a long word is cut
    // in the message: "--" and 1000 letters are 1002 characters, of which 80 are shown ("--" and
    // 78 letters), leaving the 922 that the message counts.
    const Case cases[] = {
        {{}, "usage: ksv80-bench run"},
        {{"walk"}, "unknown verb 'walk'"},
        {{"run"}, "run wants at least one scenario file"},
        {{"run", "--modules"}, "--modules wants a value"},
        {{"run", "--fast", "a.scn"}, "unknown option '--fast'"},
        {{"render", "-o", "x.png"}, "render wants a module NAME"},
        {{"render", "KSV80_PBrake"}, "render wants -o FILE.png"},
        {{"render", "KSV80_PBrake", "--set", "323", "-o", "x.png"},
         "--set wants TOKEN=VALUE (a token from 1 to 65535, a number), got '323'"},
        {{"render", "KSV80_PBrake", "--set", "99999=1", "-o", "x.png"},
         "--set wants TOKEN=VALUE (a token from 1 to 65535, a number), got '99999=1'"},
        {{"render", "KSV80_PBrake", "--set", "x=1", "-o", "x.png"}, "got 'x=1'"},
        {{"render", "KSV80_PBrake", "--set", "323=one", "-o", "x.png"}, "got '323=one'"},
        {{"render", "KSV80_PBrake", "--frames", "0", "-o", "x.png"},
         "--frames wants an integer from 1 to 100000, got '0'"},
        {{"render", "KSV80_PBrake", "--scale", "2.5", "-o", "x.png"}, "--scale wants an integer"},
        {{"render", "KSV80_PBrake", "--build", "3", "-o", "x.png"}, "--build wants an integer"},
        {{"render", "KSV80_PBrake", "KSV80_Gear", "-o", "x.png"}, "one too many"},
        {{"render", "KSV80_Nothing", "-o", "x.png"}, "unknown module KSV80_Nothing"},
        {{"render", "KSV80_PBrake", "--click", "5", "-o", "x.png"}, "--click wants X,Y"},
        {{"render", "KSV80_PBrake", "--click", "5,y", "-o", "x.png"}, "got '5,y'"},
        {{"render", "KSV80_PBrake", "--background", "78,82", "-o", "x.png"},
         "--background wants R,G,B (three integers from 0 to 255), got '78,82'"},
        {{"render", "KSV80_PBrake", "--background", "78,82,256", "-o", "x.png"}, "got '78,82,256'"},
        {{"render", "KSV80_PBrake", "--background", "78,82,88,0", "-o", "x.png"},
         "got '78,82,88,0'"},
        {{"render", "KSV80_PBrake", "--background", "-1,0,0", "-o", "x.png"}, "got '-1,0,0'"},
        {{"render", "KSV80_PBrake", "--click", "1000000,1000000", "-o", "x.png"},
         "--click wants X,Y (two integers from -100000 to 100000), got '1000000,1000000'"},
        {{"render", "KSV80_PBrake", "--set", "-1=1", "-o", "x.png"}, "got '-1=1'"},
        {{"render", "KSV80_PBrake", "-o", "-"}, "-o wants a file name"},
        {{"render", "KSV80_PBrake", "--modules", "/nonexistent", "-o", "x.png"},
         "--modules /nonexistent: No such file or directory"},
        {{"run", "--modules", "/etc/passwd", "a.scn"},
         "--modules /etc/passwd: is a file, not a folder"},
        {{"run", "--" + std::string(1000, 'x')},
         "unknown option '--" + std::string(78, 'x') + "... (922"},
    };
    for (const Case& c : cases) {
        CliResult r = run_cli(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(CommandLine, RunPrintsTheSummaryLast) {
    const std::string dir = testing::TempDir();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the command reads the file.
    std::ofstream(dir + "bench-pass.scn") << "load KSV80_PBrake\ninstall\nset 323 1\nframe\n"
                                             "expect picture kind=icon 0x2003\n";
    CliResult r = run_cli(
        {"run", "--modules", KSV80_GAUGE_DIR, dir + "bench-pass.scn", dir + "bench-missing.scn"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, dir +
                         "bench-missing.scn:0: the file cannot be read: No such file or directory\n"
                         "1 passed, 0 failed\n");
}

TEST(CommandLine, ModulesAreFoundInTheFoldersInOrderThenInTheBuildsOwn) {
    // Folder A holds the panel light glow under the parking brake's name;
    // folder B is empty. The trim indicator is only in the build's folder.
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "bench-folders";
    // Leftovers of an earlier run must go first, since copy_file throws when its target already
    // exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "A");
    fs::create_directories(dir / "B");
    // The module and its resources are copied as a pair under one new base name. The install calls
    // then tell which file was loaded, whatever its name says.
    for (const char* ext : {".so", ".res"})
        fs::copy_file(fs::path(KSV80_GAUGE_DIR) / (std::string("KSV80_PLD") + ext),
                      dir / "A" / (std::string("KSV80_PBrake") + ext));
    const std::string scn = (dir / "folders.scn").string();
    std::ofstream(scn)
        << "load KSV80_PBrake\ninstall\nexpect order element_list_install\n"
           "load KSV80_Trim\ninstall\n"
           "expect order element_list_install mouse_list_install mouse_list_register\n";
    // B is searched before A, so the first load also shows that a folder without the module is
    // passed over and does not end the search.
    CliResult r =
        run_cli({"run", "--modules", (dir / "B").string(), "--modules", (dir / "A").string(), scn});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "2 passed, 0 failed\n");
}

// Reads four bytes from offset at, the most significant first: 00 00 01 35 gives 309. The cast to
// uint8_t matters where char is signed, as a byte from 0x80 up would otherwise spread its sign
// over the higher bits. The caller makes sure that at + 4 bytes exist.
uint32_t big_endian(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

// The size is taken from the PNG header itself: after the 8-byte signature and the 8 bytes of
// length and type of the first chunk come the width at offset 16 and the height at 20. A gauge of
// 103 by 42 at scale 3 must give 309 by 126.
TEST(CommandLine, RenderScalesTheGauge) {
    const std::string path = testing::TempDir() + "bench-pbrake.png";
    // One --set takes several pairs: 10=0.5 belongs to it as well.
    CliResult r = run_cli({"render", "KSV80_PBrake", "--set", "323=1", "10=0.5", "--frames", "2",
                           "--scale", "3", "-o", path});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(path, std::ios::binary);
    // The parentheses around the first iterator keep this from being parsed as the declaration of
    // a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The checks below read up to byte 23, so a shorter file must stop the test here.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(big_endian(bytes, 16), 3u * 103);
    EXPECT_EQ(big_endian(bytes, 20), 3u * 42);
}

// A file that cannot be opened gives an empty string, not an error, so two missing files would
// compare equal. The callers assert the render's status before they compare.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Both spellings must give the same picture byte for byte. The split is at the first equals sign:
// --set=323=1 is the option --set with the value 323=1.
TEST(CommandLine, OptionsWithAValueAlsoAsOptionEqualsValue) {
    const std::string spaced = testing::TempDir() + "bench-spaced.png";
    const std::string joined = testing::TempDir() + "bench-joined.png";
    ASSERT_EQ(run_cli({"render", "KSV80_PBrake", "--set", "323=1", "10=0.5", "--frames", "2",
                       "--scale", "2", "--modules", KSV80_GAUGE_DIR, "-o", spaced})
                  .status,
              0);
    CliResult r = run_cli({"render", "KSV80_PBrake", "--set=323=1", "10=0.5", "--frames=2",
                           "--scale=2", std::string("--modules=") + KSV80_GAUGE_DIR, "-o", joined});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_bytes(spaced), file_bytes(joined));
    // Only options that take a value are split: a word with = stays one.
    r = run_cli({"render", "KSV80_PBrake", "--frames=", "-o", joined});
    // Nothing after the equals sign is an empty value, and that is refused as not an integer.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--frames wants an integer"), std::string::npos) << r.err;
    r = run_cli({"run", "--help=yes"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown option '--help=yes'"), std::string::npos) << r.err;
}

TEST(CommandLine, RenderClicksBeforeTheFrames) {
    // The left half of the gross weight knob takes the load down by 100.
    const std::string plain = testing::TempDir() + "bench-weight.png";
    const std::string clicked = testing::TempDir() + "bench-weight-clicked.png";
    ASSERT_EQ(run_cli({"render", "KSV80_Gross_Weight", "-o", plain}).status, 0);
    CliResult r = run_cli({"render", "KSV80_Gross_Weight", "--click", "40,70", "-o", clicked});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(file_bytes(plain), file_bytes(clicked));
    // This overwrites the unclicked picture with one that has the same click and then a second
    // point, so the comparison below is between two clicked gauges.
    r = run_cli({"render", "KSV80_Gross_Weight", "--click", "40,70", "200,200", "-o", plain});
    ASSERT_EQ(r.status, 0) << r.err;  // a point in no area does nothing
    EXPECT_EQ(file_bytes(plain), file_bytes(clicked));
}

// A pixel of a PNG file as 0xAARRGGBB (premultiplied, as Cairo reads it).
uint32_t png_pixel(const std::string& path, int x, int y) {
    // Cairo returns an error surface rather than null when the file cannot be read, so the status
    // is what tells, and the surface is destroyed in either case. The result is then 0, the same
    // as a fully transparent pixel, but the failed expectation has already marked the test.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << path;
    uint32_t pixel = 0;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        // The stride is in bytes and can exceed the width times four, so the row is found on the
        // byte pointer and only then indexed by 32-bit pixels. The caller keeps x and y inside the
        // picture.
        const unsigned char* row =
            cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        pixel = reinterpret_cast<const uint32_t*>(row)[x];
    }
    cairo_surface_destroy(s);
    return pixel;
}

TEST(CommandLine, RenderLaysTheGaugeOverABackgroundColour) {
    // The thrust gauge's background is see-through; its levers are drawn
    // over it at the bottom, and they stay as drawn.
    const std::string plain = testing::TempDir() + "bench-thrust.png";
    const std::string grey = testing::TempDir() + "bench-thrust-grey.png";
    ASSERT_EQ(run_cli({"render", "KSV80_Thrust", "--scale", "2", "-o", plain}).status, 0);
    CliResult r =
        run_cli({"render", "KSV80_Thrust", "--scale", "2", "--background", "78,82,88", "-o", grey});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(png_pixel(plain, 1, 1), 0u);
    // 78, 82, 88 is 4E, 52, 58 in hexadecimal, under a full alpha of FF.
    EXPECT_EQ(png_pixel(grey, 1, 1), 0xFF4E5258u);
    EXPECT_EQ(png_pixel(grey, 166, 1), 0xFF4E5258u);
    // Point 14,50 of the gauge is pixel 28,100 at scale 2. Its alpha must be FF for the comparison
    // to hold: an opaque pixel hides the background colour, a translucent one would be mixed with
    // it.
    const uint32_t lever = png_pixel(plain, 2 * 14, 2 * 50);
    EXPECT_EQ(lever >> 24, 0xFFu);
    EXPECT_EQ(png_pixel(grey, 2 * 14, 2 * 50), lever);
}

}  // namespace
