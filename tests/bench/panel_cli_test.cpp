// Layouts the bench cannot use: a scenario's `panel` line and `render --panel`
// both name the layout's FILE:LINE and exit 2, and nothing is run or drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/bench/run_cli.h"

namespace {

namespace fs = std::filesystem;

// A layout of one window whose line 5 is LINE5 (a gauge entry when sound).
std::string layout(const std::string& titles, const std::string& line5) {
    return "[Window Titles]\n" + titles + "\n[Window00]\nsize_mm=200,100\n" + line5 + "\n";
}

// Each bad layout goes through both commands. The two report it on different streams: run on its
// output, after the scenario's own place, and render on its error stream.
TEST(PanelCommandLine, ABadLayoutNamesItsLineExitsWith2AndDrawsNothing) {
    const std::string good_titles = "Window00=Main";
    struct Case {
        const char* what;
        std::string text;
        std::string where_and_why;  // after "bad.cfg:"
    };
    const Case cases[] = {
        {"a line without '='", layout(good_titles, "gauge00 KSV80_PBrake!KSV80_PBrake, 0, 0"),
         "5: no '='"},
        {"a gauge entry without '!'", layout(good_titles, "gauge00=KSV80_PBrake, 0, 0"),
         "5: gauge entry without '!'"},
        {"a coordinate that is not a number",
         layout(good_titles, "gauge00=KSV80_PBrake!KSV80_PBrake, 0, up"),
         "5: y \"up\" is not a number"},
        {"an unknown module", layout(good_titles, "gauge00=KSV80_Nothing!KSV80_Nothing, 0, 0"),
         "5: unknown module KSV80_Nothing (no KSV80_Nothing"},
        {"a gauge its module does not hold",
         layout(good_titles, "gauge00=KSV80_PLD!KSV80_PLD, 0, 0"), "5: module KSV80_PLD ("},
        {"a window gap",
         layout("Window00=Main\nWindow02=Overhead", "gauge00=KSV80_PBrake!KSV80_PBrake, 0, 0"),
         "3: Window02 without Window01"},
    };
    const fs::path dir = fs::path(testing::TempDir()) / "bench-bad-layouts";
    fs::create_directories(dir);
    const std::string cfg = (dir / "bad.cfg").string();
    const std::string scn = (dir / "bad.scn").string();
    const std::string png = (dir / "bad.png").string();
    // One scenario serves all the cases, since only the layout changes. It names bad.cfg without a
    // folder, while the message must carry the full path, so the name has to resolve beside the
    // scenario. The expect line is there to show up in the counts if the run went past the panel
    // line.
    std::ofstream(scn) << "panel bad.cfg\nexpect token 1 = 5\n";
    for (const Case& c : cases) {
        // Opening truncates the layout of the round before, and the temporary stream closes at the
        // semicolon, before the bench reads the file.
        std::ofstream(cfg) << c.text;
        std::string where = cfg + ":" + c.where_and_why;

        CliResult run = run_cli({"run", scn});
        EXPECT_EQ(run.status, 2) << c.what;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. The line begins with the scenario's place, bad.scn:1, followed by the
        // layout's place, such as bad.cfg:5.
        EXPECT_EQ(run.out.rfind(scn + ":1: " + where, 0), 0u) << c.what << ": " << run.out;
        EXPECT_NE(run.out.find("\n0 passed, 0 failed\n"), std::string::npos) << c.what;

        // A picture left by an earlier run would make the check for its absence fail. Removing a
        // file that does not exist is no error.
        fs::remove(png);
        CliResult render = run_cli({"render", "--panel", cfg, "-o", png});
        EXPECT_EQ(render.status, 2) << c.what;
        EXPECT_EQ(render.err.rfind("ksv80-bench render: " + where, 0), 0u)
            << c.what << ": " << render.err;
        EXPECT_FALSE(fs::exists(png)) << c.what;
    }
}

// Each message is a fragment to be found anywhere in the error text. This test writes no a.cfg, so
// the cases that name it expect the complaint about the options, not one about the file.
TEST(PanelCommandLine, RenderPanelOptions) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"render", "--panel", "a.cfg", "KSV80_PBrake", "-o", "x.png"}, "not both"},
        {{"render", "--panel", "a.cfg", "--set", "10=1", "-o", "x.png"}, "not a --panel"},
        {{"render", "--panel", "a.cfg", "--state", "hover", "-o", "x.png"},
         "--state wants cold, cruise or none, got 'hover'"},
        {{"render", "KSV80_PBrake", "--window", "1", "-o", "x.png"}, "are for a --panel"},
        {{"render", "--panel", "no-such.cfg", "-o", "x.png"}, "no-such.cfg"},
    };
    for (const Case& c : cases) {
        CliResult r = run_cli(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A window the layout does not have.
    const fs::path dir = fs::path(testing::TempDir()) / "bench-panel-window";
    fs::create_directories(dir);
    std::ofstream(dir / "one.cfg")
        << layout("Window00=Main", "gauge00=KSV80_PBrake!KSV80_PBrake, 0, 0");
    // Windows are numbered from 0, so this layout has window 0 alone. The message gives the count,
    // 1, not the highest number.
    CliResult r = run_cli({"render", "--panel", (dir / "one.cfg").string(), "--window", "3", "-o",
                           (dir / "one.png").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the layout has no window 3 (it has 1)"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "one.png"));
}

}  // namespace

namespace {

// Runs TEXT as a scenario file beside a one-window layout one.cfg, in a
// folder of the test's own (tests run in parallel).
CliResult run_scenario(const std::string& text) {
    // The running test's name makes the folder, for example bench-panel-TokenComparisons. Calls
    // within one test share it and overwrite both files, which works because each run ends before
    // the next begins.
    const fs::path dir = fs::path(testing::TempDir()) /
                         (std::string("bench-panel-") +
                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    std::ofstream(dir / "one.cfg")
        << layout("Window00=Main", "gauge00=KSV80_PBrake!KSV80_PBrake, 0, 0");
    std::ofstream(dir / "s.scn") << text;
    return run_cli({"run", (dir / "s.scn").string()});
}

// No panel is loaded in these scenarios: tokens can be set and compared without one. Exit status 1
// means a comparison did not hold, as opposed to 2 for a line that cannot be carried out.
TEST(PanelScenario, TokenComparisons) {
    struct Case {
        const char* line;
        bool held;
    };
    // Equality has a small tolerance: 2.0000000001 is 1e-10 away from 2 and matches, 2.001 does
    // not. Token 6 is not set and reads 0. NaN equals NaN here, unlike in C++.
    const Case cases[] = {
        {"expect token 5 = 2", true},      {"expect token 5 = 2.0000000001", true},
        {"expect token 5 = 2.001", false}, {"expect token 5 != 2", false},
        {"expect token 5 != 3", true},     {"expect token 5 < 2", false},
        {"expect token 5 <= 2", true},     {"expect token 5 > 1.5", true},
        {"expect token 5 >= 2.5", false},  {"expect token 6 = 0", true},
        {"expect token 7 = nan", true},    {"expect token 7 != nan", false},
    };
    for (const Case& c : cases) {
        CliResult r = run_scenario(std::string("set 5 2 7 nan\n") + c.line + "\n");
        EXPECT_EQ(r.status, c.held ? 0 : 1) << c.line << "\n" << r.out;
    }
}

TEST(PanelScenario, LinesThatCannotBeCarriedOut) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"gauge KSV80_PBrake\n", "s.scn:1: gauge names a gauge of a panel; no panel is loaded"},
        {"expect window 0 shown\n", "s.scn:1: expect window needs a panel"},
        {"expect token 5 ~ 2\n", "s.scn:1: unknown comparison '~'"},
        {"panel one.cfg hover\n", "s.scn:1: unknown state 'hover' (cold, cruise or none)"},
        {"panel missing.cfg\n", "missing.cfg: "},
        {"panel one.cfg\ngauge KSV80_Gear\n",
         "s.scn:2: the panel has no gauge KSV80_Gear (it has KSV80_PBrake)"},
        {"panel one.cfg\nexpect window 1 hidden\n",
         "s.scn:2: the layout has no window 1 (it has 1)"},
        {"panel one.cfg\nexpect window 0 open\n", "s.scn:2: expect window N wants shown or hidden"},
        {"panel one.cfg\ninstall\n", "s.scn:2: no gauge is chosen (gauge NAME)"},
        {"panel one.cfg\nframe\nexpect calls element_list_plot 1\n",
         "s.scn:3: no gauge is chosen (gauge NAME)"},
    };
    for (const Case& c : cases) {
        CliResult r = run_scenario(c.text);
        EXPECT_EQ(r.status, 2) << c.text;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.text << "\n" << r.out;
    }
}

}  // namespace
