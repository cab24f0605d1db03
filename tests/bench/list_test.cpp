// ksv80-bench list: the table of module files read from the modules the
// build made or from the build's list of them, the windows of a layout, and
// their errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/cli.h"

namespace {

// Runs the bench's list command in the test's own process and compares its exit status, output and
// error text with what is expected. Argument vectors without a program name go to bench_main
// together with the build's gauge folder, and string streams catch what it prints. Tables and
// layouts are compared whole, so column padding and row order are part of the check. Only the
// layout test writes to disk, in a folder under the temporary directory that it removes at its
// end.
struct Listed {
    int status;
    std::string out, err;
};

Listed list(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = bench::bench_main(args, KSV80_GAUGE_DIR, out, err);
    return {status, out.str(), err.str()};
}

// The table made from the gauges' descriptions is the one read from the
// built modules themselves, for every file the build makes.
TEST(ListVerb, TheBuildsModulesFromItsListAreWhatTheModulesSay) {
    Listed from_list = list({"list", "modules"});
    ASSERT_EQ(from_list.status, 0) << from_list.err;
    std::vector<std::string> args = {"list"};
    std::istringstream lines(from_list.out);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        // The file column ends at the first blank, so this cut relies on module file names that
        // hold no blank.
        std::string file = line.substr(0, line.find(' '));
        // "lamps-only/KSV80_Annunciator.gau" becomes "lamps-only/KSV80_Annunciator", the form in
        // which list takes a module by name; the folder part has to stay.
        args.push_back(file.substr(0, file.size() - 4));  // without .gau
    }
    // The vector already holds "list", so three entries mean at least two modules were read from
    // the table. Without this stop, a table with a header alone would leave a bare "list", which
    // exits with 2.
    ASSERT_GE(args.size(), 3u);
    // The newline ties the name to the start of a row and the blank to the end of its column, so a
    // match inside another name does not count.
    EXPECT_NE(from_list.out.find("\nlamps-only/KSV80_Annunciator.gau "), std::string::npos);
    // The build's list is the one beside the gauge folder, or the one given.
    EXPECT_EQ(list({"list", "modules", "--list=" KSV80_GAUGE_DIR "/../gauges.txt"}).out,
              from_list.out);
    // The names go in as the rows gave them, because the comparison below covers the order of the
    // rows as well.
    Listed loaded = list(args);
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(from_list.out, loaded.out);

    Listed json = list({"list", "modules", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // This module's gauge name, KSV80_PLG, differs from its file and target name, so a record that
    // filled one field from another would not match.
    EXPECT_NE(json.out.find("{\"file\": \"KSV80_PLD.gau\", \"target\": \"KSV80_PLD\", "
                            "\"gauge_name\": \"KSV80_PLG\", \"width_mm\": 92, "
                            "\"picture_width\": 116, \"picture_height\": 42, "
                            "\"version\": \"1.0.0\", "
                            "\"description\": \"Flight Simulator 2002 Gauge\"}"),
              std::string::npos)
        << json.out;
}

// A layout's windows as the reader takes them; a gauge's size resolved from
// the module list where the entry leaves it out, null for a module the list
// does not know.
TEST(ListVerb, WindowsOfALayout) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / "ksv80-list-windows";
    std::filesystem::create_directories(folder);
    const std::string layout = (folder / "panel.cfg").string();
    // The stream is a temporary that closes at the end of this statement, so the layout is
    // complete on disk before list reads it. The first gauge entry gives a width of 188 but no
    // height; the second gives neither.
    std::ofstream(layout) << "[Window Titles]\nWindow00=Main \"Panel\"\nWindow01=Side\n\n"
                             "[Window00]\nsize_mm=300,200\nident=MAIN_PANEL\n"
                             "gauge00=KSV80_TAT!KSV80_TAT, 10, 20, 188\n"
                             "gauge01=KSV80_Nothing!Nothing, 0, 0\n\n"
                             "[Window01]\nfile=side.bmp\nsize_mm=100,50\nvisible=0\n";
    Listed table = list({"list", "windows", "--panel", layout});
    EXPECT_EQ(table.status, 0) << table.err;
    // The title keeps its quotes as they are here. An absent picture prints as "-", an absent
    // ident as blanks, and the count of 2 includes the gauge whose module is unknown.
    EXPECT_EQ(table.out,
              "Window  Title         Ident       Picture   Size       At start  Gauges\n"
              "00      Main \"Panel\"  MAIN_PANEL  -         300 x 200  shown     2\n"
              "01      Side                      side.bmp  100 x 50   hidden    0\n");
    Listed json = list({"list", "windows", "--json", "--panel", layout});
    EXPECT_EQ(json.status, 0) << json.err;
    // In JSON the quotes of the title are escaped, and an absent ident or file is an empty string.
    // The first gauge has its own width of 188 and a height of 100 that the layout does not state.
    EXPECT_EQ(json.out,
              "{\"windows\": [\n"
              "  {\"number\": 0, \"title\": \"Main \\\"Panel\\\"\", \"ident\": \"MAIN_PANEL\", "
              "\"file\": \"\", \"width\": 300, \"height\": 200, \"visible\": true, \"gauges\": [\n"
              "    {\"module\": \"KSV80_TAT\", \"gauge\": \"KSV80_TAT\", \"x\": 10, \"y\": 20, "
              "\"w\": 188, \"h\": 100},\n"
              "    {\"module\": \"KSV80_Nothing\", \"gauge\": \"Nothing\", \"x\": 0, \"y\": 0, "
              "\"w\": null, \"h\": null}\n"
              "  ]},\n"
              "  {\"number\": 1, \"title\": \"Side\", \"ident\": \"\", \"file\": \"side.bmp\", "
              "\"width\": 100, \"height\": 50, \"visible\": false, \"gauges\": []}\n"
              "]}\n");
    std::filesystem::remove_all(folder);
}

// Rows come in the order the names were given, not sorted. The gauge name is not derived from the
// file name: KSV80_yoke_Toggle.gau shows KSV80_Yoke_Togglee.
TEST(ListVerb, TableOfFileGaugeNameWidthAndPictureSize) {
    std::ostringstream out, err;
    int status = bench::bench_main(
        {"list", "KSV80_yoke_Toggle", "lamps-only/KSV80_Annunciator", "KSV80_Engine"},
        KSV80_GAUGE_DIR, out, err);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str(),
              "File                              Gauge name          Width (mm)  Pixels\n"
              "KSV80_yoke_Toggle.gau             KSV80_Yoke_Togglee  19          19 x 19\n"
              "lamps-only/KSV80_Annunciator.gau  KSV80_Annunciator   85          84 x 161\n"
              "KSV80_Engine.gau                  KSV80_Engine        163         326 x 640\n");
}

// One bad argument spoils the whole command: with KSV80_TAT named before an unknown module, not
// even the header or the first row is printed.
TEST(ListVerb, NoNamesAnUnknownModuleOrABadOptionExitWith2) {
    const std::vector<std::vector<std::string>> cases = {
        {"list"},
        {"list", "KSV80_TAT", "KSV80_Nothing"},
        {"list", "../gauges/KSV80_TAT"},
        {"list", "--modules"},
        {"list", "--wide", "KSV80_TAT"},
        {"list", "modules", "--wide"},
        {"list", "modules", "--list"},
        {"list", "modules", "--list", "/nonexistent/gauges.txt"},
        {"list", "modules", "--panel", "panel.cfg"},
        {"list", "windows"},
        {"list", "windows", "--panel", "/nonexistent/panel.cfg"},
    };
    for (const auto& args : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(bench::bench_main(args, KSV80_GAUGE_DIR, out, err), 2) << args.back();
        EXPECT_EQ(out.str(), "") << args.back();
        EXPECT_NE(err.str().find("ksv80-bench list: "), std::string::npos) << err.str();
    }
}

}  // namespace
