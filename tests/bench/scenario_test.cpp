// Whole scenarios run on the tests' own gauge: what passes, the lines a failed
// expectation prints, lines that cannot be understood, and host faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/scenario.h"
#include "fixture_gauge.h"

namespace {

// Runs scenario texts through bench::Runner on the fixture gauge and checks the status, the exact
// printed lines and the counts of passed and failed expectations. Most tests put a few lines after
// a shared opening that loads, installs and initializes the module, so the line numbers in the
// expected messages depend on its length. Three outcomes are kept apart: passed, failed for an
// expectation or host fault, and error for a file that cannot be read, understood or carried out.
// A failed expectation lets the file go on, while a fault or an error stops it. Tests that need
// several files on one runner, or a trace, build the runner themselves.
struct Result {
    bench::Status status;
    std::string output;
    int passed, failed;
};

// Each call builds its own runner, so neither host state nor counts pass from one case to the
// next. The loader has to be set before the text runs, since load takes the module from it. The
// name t.scn is what the messages in the expected texts begin with.
Result run(const std::string& text) {
    std::ostringstream out;
    bench::Runner runner({}, out);
    runner.set_loader(fixture::loader());
    bench::Status status = runner.run_text("t.scn", text);
    return {status, out.str(), runner.passed(), runner.failed()};
}

const char* const start =
    "load fixture\n"
    "install\n"
    "initialize\n";  // the next line is line 4

// One long script in which the order of lines matters, because expect events, expect calls and
// expect order each look at what happened since the last such check. That is why a single update
// can be checked as the whole order after the calls were checked. Eight key events are recorded
// but only three trigger_key_event calls, so the two numbers are not interchangeable. Hiding an
// element changes its flags from 0x3 to 0x40000003 and leaves the rest of them alone.
TEST(Scenario, EveryKindOfExpectationHolds) {
    Result r = run(std::string(start) +
                   "expect order element_list_install mouse_list_install mouse_list_register "
                   "element_list_initialize\n"
                   "set 323 1 785 45 100 12.3\n"
                   "frame 2\n"
                   "expect calls element_list_update 2 element_list_plot 2 lookup_var 2\n"
                   "expect value pic=0x2000 at=2,2 1\n"
                   "expect picture pic=0x2000 at=2,2 0x2003\n"
                   "expect picture pic=0x2000 at=12,2 0x2000\n"
                   "expect shown token=323\n"
                   "expect flags token=323 0x3\n"
                   "expect flags index=0 1\n"
                   "expect value kind=needle 45\n"
                   "expect angle kind=needle 45\n"
                   "expect angle kind=needle 44.5 0.6\n"
                   "expect text kind=string \" 12.3\"\n"
                   "expect position index=1 2 2\n"
                   "set 500 1\n"
                   "update\n"
                   "expect hidden index=1\n"
                   "expect flags index=1 0x40000003\n"
                   "expect shown index=2  # the hidden bit is that element's only\n"
                   "expect order element_list_update\n"
                   "click 1 1\n"
                   "click 1 1\n"
                   "hold 6 1 3\n"
                   "drag 12 3 15 4 30 -2\n"
                   "click 30 30  # in no area\n"
                   "expect events 65752:0 65752:0 65600:0 65600:0 65600:0 70000:203 70000:504 "
                   "70000:1998\n"
                   "expect events none\n"
                   "expect calls trigger_key_event 3 lookup_var 0\n"
                   "expect tooltip 15 1 7\n"
                   "expect tooltip 1 6 9\n"
                   "expect cursor 1 1 5\n"
                   "expect cursor 11 9 4\n"
                   "expect cursor 1 6 -1\n"
                   "kill\n"
                   "expect order mouse_list_unregister element_list_kill\n"
                   "click 1 1\n"
                   "expect events none\n"
                   "unload\n"
                   "expect order none\n");
    // An expectation that holds prints nothing, so any text here points at the line that went
    // wrong.
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.status, bench::Status::passed);
    EXPECT_EQ(r.failed, 0);
    // Each expect line counts once, however many values it lists. A line added to or taken from
    // the script changes this number.
    EXPECT_EQ(r.passed, 28);
}

TEST(Scenario, ValuesMatchWithinTheirTolerance) {
    struct Case {
        const char* set;     // token 785 (the needle's value)
        const char* expect;  // the rest of "expect value kind=needle ..."
        bool held;
    };
    // The default tolerance lets 0.1000000001 pass, 1e-10 away, but not 0.100000002, 2e-9 away.
    // The bound itself is included: 630 against 629.5 with 0.5 holds, against 629.4 it is 0.6 off
    // and fails. Equal infinities match although their difference is NaN, and no finite tolerance
    // joins infinities of opposite sign.
    const Case cases[] = {
        {"0.1", "0.1", true},          {"0.1", "0.1000000001", true},  // within the default 1e-9
        {"0.1", "0.100000002", false}, {"630", "629.5 0.5", true},
        {"630", "629.4 0.5", false},   {"nan", "nan", true},
        {"nan", "0", false},           {"0", "nan 1000", false},  // NaN matches only NaN
        {"inf", "inf", true},          {"-inf", "inf 1e300", false},
        {"-0.0", "0", true},           {"0x10", "16", true},
    };
    for (const Case& c : cases) {
        Result r = run(std::string(start) + "set 785 " + c.set +
                       "\nupdate\nexpect value kind=needle " + c.expect + "\n");
        EXPECT_EQ(r.status, c.held ? bench::Status::passed : bench::Status::failed)
            << c.set << " / " << c.expect;
        // One counted expectation shows that the line was understood and judged, whichever way it
        // went, and that the file did not stop before it.
        EXPECT_EQ(r.passed + r.failed, 1);
    }
    // Directions a turn apart are the same.
    EXPECT_EQ(run(std::string(start) + "update\nexpect angle kind=needle 359.8\n").status,
              bench::Status::passed);
}

TEST(Scenario, FailedExpectationsSayWhatWasExpectedAndGoOn) {
    struct Case {
        std::string line;  // run as line 6, after "set 323 1 785 45 100 3" and "frame"
        std::string output;
    };
    // A selector must match exactly one element: two matches fail just as none does, and several
    // parts must all fit the same element. Asking an icon for text or a static element for an
    // angle is a failed expectation, not an error. The order case lists all calls since install
    // because nothing checked them earlier; lookup_var was called once too, as the calls case
    // shows, but an order leaves it out. The long text keeps 80 characters, and 5000 - 80 gives
    // the 4920 in the message.
    const Case cases[] = {
        {"expect value token=323 2", "t.scn:6: expected token=323 value 2, got 1\n"},
        {"expect value token=323 2 0.5", "t.scn:6: expected token=323 value 2 within 0.5, got 1\n"},
        {"expect picture token=323 0x2000",
         "t.scn:6: expected token=323 picture 0x2000, got 0x2003\n"},
        {"expect hidden token=323", "t.scn:6: expected token=323 hidden, got shown\n"},
        {"expect flags token=323 0x4003",
         "t.scn:6: expected token=323 flags 0x00004003, got 0x00000003\n"},
        {"expect angle kind=needle 50", "t.scn:6: expected kind=needle angle 50, got 45\n"},
        {"expect position token=323 3 2", "t.scn:6: expected token=323 position 3 2, got 2 2\n"},
        {"expect text kind=string \"3.0\"",
         "t.scn:6: expected kind=string text \"3.0\", got \"  3.0\"\n"},
        {"expect text kind=icon token=323 \"1\"",
         "t.scn:6: expected kind=icon token=323 a string element, got an icon element\n"},
        {"expect angle index=0 0",
         "t.scn:6: expected index=0 a needle element, got a static element\n"},
        {"expect shown pic=0x2000", "t.scn:6: expected one element matching pic=0x2000, got 2\n"},
        {"expect shown kind=slider", "t.scn:6: expected one element matching kind=slider, got 0\n"},
        {"expect shown index=2 token=323",
         "t.scn:6: expected one element matching index=2 token=323, got 0\n"},
        {"expect events 1:2", "t.scn:6: expected events 1:2, got none\n"},
        {"expect calls lookup_var 0 element_list_plot 1",
         "t.scn:6: expected calls lookup_var 0 element_list_plot 1, got lookup_var 1 "
         "element_list_plot 1\n"},
        {"expect order element_list_plot",
         "t.scn:6: expected order element_list_plot, got "
         "element_list_install mouse_list_install mouse_list_register "
         "element_list_initialize element_list_update element_list_plot\n"},
        {"expect tooltip 1 6 7", "t.scn:6: expected tooltip 7, got 9\n"},
        {"expect cursor 1 1 -1", "t.scn:6: expected cursor -1, got 5\n"},
        // A long text wanted is cut in the message.
        {"expect text kind=string \"" + std::string(5000, '9') + "\"",
         "t.scn:6: expected kind=string text \"" + std::string(80, '9') +
             "... (4920 more characters)\", got \"  3.0\"\n"},
    };
    for (const Case& c : cases) {
        // The line after the failed one still runs (and holds).
        Result r = run(std::string(start) + "set 323 1 785 45 100 3\nframe\n" + c.line +
                       "\nexpect value token=323 1\n");
        // The whole output is compared, so the line that runs afterwards must add nothing to it.
        EXPECT_EQ(r.output, c.output) << c.line;
        EXPECT_EQ(r.status, bench::Status::failed) << c.line;
        EXPECT_EQ(r.failed, 1) << c.line;
        EXPECT_EQ(r.passed, 1) << c.line;
    }
}

TEST(Scenario, LinesThatCannotBeUnderstoodStopTheFile) {
    struct Case {
        std::string line;     // run as line 4, after load, install and initialize
        std::string message;  // what follows "t.scn:4: "
    };
    // Numbers too large for 32 bits, such as 0x1FFFFFFFF, must be reported as out of range and not
    // wrap into a valid token. In "set 785 0.5 323" the first pair is complete, yet the missing
    // second value makes the line an error. A quoted "install" is not accepted as a command. The
    // long word has 6 + 200000 characters, of which 80 are shown, leaving 199926. The last render
    // case fails because the opening lines install and initialize but draw nothing.
    const Case cases[] = {
        {"frobnicate", "unknown command 'frobnicate'"},
        {"expect wonders 1", "unknown command 'expect wonders'"},
        {"\"install\"", "unknown command 'install'"},
        {"install now", "unexpected 'now'"},
        {"update -1", "the number of updates -1 is out of range (0 to 100000)"},
        {"update 1.5", "the number of updates wants an integer, got '1.5'"},
        {"frame x", "the number of frames wants an integer, got 'x'"},
        {"generate", "the phase is missing"},
        {"set", "the token is missing"},
        {"set 785", "the token's value is missing"},
        {"set 785 0.5 323", "the token's value is missing"},
        {"set 785 1,5", "the token's value wants a number, got '1,5'"},
        {"set 0x1FFFFFFFF 1", "the token 0x1FFFFFFFF is out of range (1 to 65535)"},
        {"set 99999 1", "the token 99999 is out of range (1 to 65535)"},
        {"set -1 1", "the token -1 is out of range (1 to 65535)"},
        {"set 0 1", "the token 0 is out of range (1 to 65535)"},
        {"frame 2147483647", "the number of frames 2147483647 is out of range (0 to 100000)"},
        {"hold 1 1 100001", "the number of ticks 100001 is out of range (0 to 100000)"},
        // A long word is cut in the message.
        {"expect" + std::string(200000, 'x'),
         "unknown command 'expect" + std::string(74, 'x') + "... (199926 more characters)'"},
        {"click 1", "Y is missing"},
        {"click 1 2 3", "unexpected '3'"},
        {"hold 1 2", "the number of ticks is missing"},
        {"drag", "X is missing"},
        {"drag 1 2 3", "Y is missing"},
        {"load", "the module name is missing"},
        {"load fixture 3", "the build 3 is out of range (1 to 2)"},
        {"load elsewhere", "unknown module elsewhere"},
        {"expect events 1", "a key event is written ID:VALUE, got '1'"},
        {"expect events 1:x", "a key event is written ID:VALUE, got '1:x'"},
        {"expect events none 1:0", "unexpected '1:0'"},
        {"expect calls lookup_var", "the number of calls is missing"},
        {"expect calls draw_everything 1", "unknown service 'draw_everything'"},
        {"expect order lookup_var", "expect order leaves out lookup_var and trigger_key_event"},
        {"expect value 1", "an element selector is missing (pic=, at=, token=, kind=, index=)"},
        {"expect value colour=red 1",
         "unknown selector part 'colour=red' (pic=, at=, token=, kind=, index=)"},
        {"expect value kind=lamp 1",
         "unknown element kind 'lamp' (static, needle, string, slider or icon)"},
        {"expect value index=1", "the value is missing"},
        {"expect value index=1 1 -0.5", "a tolerance is a number from 0 up"},
        {"expect value index=1 1 nan", "a tolerance is a number from 0 up"},
        {"expect text index=4 12.5", "the text wants \"quoted text\", got '12.5'"},
        {"expect text index=4 \"12.5", "the quoted text has no closing '\"'"},
        {"expect flags index=0", "the image flags is missing"},
        {"expect position index=1 2", "Y is missing"},
        {"render", "the PNG file is missing"},
        {"render out.png", "nothing has been drawn yet (render needs a draw or a frame first)"},
    };
    for (const Case& c : cases) {
        // Nothing after the bad line runs: the failing expectation is never counted.
        Result r = run(std::string(start) + c.line + "\nexpect value index=1 5\n");
        EXPECT_EQ(r.output, std::string("t.scn:4: ") + c.message + "\n") << c.line;
        // The status is error and not failed: the scenario itself is wrong, which says nothing
        // about the gauge.
        EXPECT_EQ(r.status, bench::Status::error) << c.line;
        EXPECT_EQ(r.passed + r.failed, 0) << c.line;
    }
}

// The logs keep a bounded number of records: past it, an exact list of
// them cannot be checked, and the bench says so instead of failing on a
// cut list. Counts stay exact.
TEST(Scenario, ListsPastWhatTheLogsKeepAreRefused) {
    struct Case {
        std::string lines, message;
    };
    const Case cases[] = {
        {"hold 7 2 4097\nexpect events none\n",
         "t.scn:5: more than 4096 key events since the last expect events: the log keeps only "
         "the last 4096\n"},
        {"update 4097\nexpect order none\n",
         "t.scn:5: more than 4096 calls since the last expect calls or expect order: the log "
         "keeps only the first 4096\n"},
    };
    for (const Case& c : cases) {
        Result r = run(std::string(start) + c.lines);
        EXPECT_EQ(r.output, c.message) << c.lines;
        EXPECT_EQ(r.status, bench::Status::error) << c.lines;
    }
    // Within the bounds, and the counts past them, hold.
    Result r = run(std::string(start) +
                   "hold 7 2 4096\nexpect calls trigger_key_event 0\nupdate 5000\n"
                   "expect calls element_list_update 5000\n");
    // Holding for 4096 ticks stays at the event limit and makes no trigger_key_event call. The
    // 5000 updates are more than the call log keeps, yet their count is still exact.
    EXPECT_EQ(r.status, bench::Status::passed) << r.output;
}

// These commands reach into the module, so each is refused when it is the first line of a file. A
// click is different: it runs without a module and sends no event, as b.scn further down relies
// on.
TEST(Scenario, RoutinesWantAModule) {
    for (const char* line :
         {"install", "initialize", "update", "frame", "draw", "kill", "unload", "generate 1"}) {
        Result r = run(std::string(line) + "\n");
        EXPECT_EQ(r.output, "t.scn:1: no module is loaded\n") << line;
        EXPECT_EQ(r.status, bench::Status::error);
    }
}

TEST(Scenario, AHostFaultStopsTheFile) {
    Result r = run(std::string(start) + "set 100 999\nupdate\nexpect value index=1 5\n");
    EXPECT_EQ(r.status, bench::Status::failed);
    // Each fault on a line of its own, at the line that caused it.
    std::istringstream lines(r.output);
    int faults = 0;
    // The loop counts the lines while checking that each one begins with the same place and
    // element. One update may report several faults.
    for (std::string line; std::getline(lines, line); ++faults)
        EXPECT_EQ(line.rfind("t.scn:5: fixture: element 4 (string at 0,0): ", 0), 0u) << line;
    EXPECT_GE(faults, 1);
    EXPECT_NE(r.output.find("past its text buffer"), std::string::npos) << r.output;
    // The file's fault counts as one failure however many lines it printed. The expectation after
    // the update adds nothing to either count, because the file has already stopped.
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.passed, 0);
}

// One runner takes all three files in turn. Its counts run on across them, while the loaded module
// and the tokens do not: the needle was 30 in a.scn and reads 0 in b.scn.
TEST(Scenario, EachFileStartsOnAFreshHostAndTheCountsAddUp) {
    std::ostringstream out;
    bench::Runner runner({}, out);
    runner.set_loader(fixture::loader());
    std::string first = std::string(start) +
                        "set 785 30\nframe\nexpect value kind=needle 30\n"
                        "expect value kind=needle 31\n";
    EXPECT_EQ(runner.run_text("a.scn", first), bench::Status::failed);
    // No module is loaded in the second file until it loads one, and then
    // every token reads 0 again.
    std::string second = "click 1 1\nexpect events none\n" + std::string(start) +
                         "update\nexpect value kind=needle 0\nexpect events 1:1\n";
    EXPECT_EQ(runner.run_text("b.scn", second), bench::Status::failed);
    // A file with no command checks nothing: an error, not a pass.
    EXPECT_EQ(runner.run_text("c.scn", "\n# nothing but a comment\n\n"), bench::Status::error);
    // Line numbers start again at 1 in each file. The file without a command is reported at its
    // last line, 3, since only its end shows that nothing came.
    EXPECT_EQ(out.str(),
              "a.scn:7: expected kind=needle value 31, got 30\n"
              "b.scn:8: expected events 1:1, got none\n"
              "c.scn:3: the scenario has no command\n");
    // The first file gives 1 passed and 1 failed, the second 2 passed and 1 failed. The third ends
    // in an error and adds to neither count.
    EXPECT_EQ(runner.summary(), "3 passed, 2 failed");
}

// A carriage return left on a line would become part of its last word, so "install" would not be
// recognized. The second load comes without a kill or unload before it and starts afresh: the 10
// set for token 785 is gone, and the needle and the text both read zero.
TEST(Scenario, WindowsLineEndsAndLoadingAgain) {
    Result r =
        run("load fixture\r\ninstall\r\nset 785 10\r\nload fixture\r\ninstall\r\n"
            "update\r\nexpect value kind=needle 0\r\nexpect text kind=string \"  0.0\"\r\n");
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.passed, 2);
}

TEST(Scenario, RenderWritesThePictureAsDrawn) {
    const std::string path = testing::TempDir() + "bench-render.png";
    // A picture left by an earlier run would let the test pass even if render wrote nothing.
    std::remove(path.c_str());
    Result r = run(std::string(start) + "frame\nrender " + path + "\n");
    ASSERT_EQ(r.status, bench::Status::passed) << r.output;
    // Binary mode matters because the PNG signature itself contains a carriage return and line
    // feeds, which text mode may translate on some platforms.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields read below end at byte 24: 8 bytes of signature, 4 of chunk length, 4 of chunk
    // type, and 4 each for width and height. The test stops here if they cannot all be present.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The IHDR: 20 x 10, the background's size.
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\0\x14\0\0\0\x0a", 8));
}

// The trace's picture line after every line: the same digest while the
// pixels stay, another when they change, the first again when they change
// back (a digest kept from an earlier line is only reused for equal pixels).
TEST(Scenario, TheTraceDigestFollowsThePixels) {
    std::ostringstream out, trace;
    bench::Runner runner({}, out);
    runner.set_loader(fixture::loader());
    // The trace must be set before the text runs, since a digest is expected for every line from
    // the first on.
    runner.set_trace(&trace);
    bench::Status status = runner.run_text(
        "t.scn",
        std::string(start) + "frame\nframe\nset 100 12.3\nframe\nframe\nset 100 0\nframe\n");
    ASSERT_EQ(status, bench::Status::passed) << out.str();
    std::vector<std::string> digests;
    std::istringstream lines(trace.str());
    // The prefix "  picture " is 10 characters long, so the rest of the line holds the size and
    // the digest. Other trace lines are passed over.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  picture ", 0) == 0) digests.push_back(line.substr(10));
    // Before install the picture is empty: FNV-1a of its two zero sizes.
    ASSERT_EQ(digests.size(), 10u) << trace.str();
    EXPECT_EQ(digests[0], "0x0 A8C7F832281A39C5");
    // Entry n belongs to script line n + 1: 0 to 2 are the opening, 3 and 4 the first two frames,
    // 5 the set to 12.3, 6 and 7 the frames after it, 8 the set back to 0 and 9 the last frame.
    const std::string drawn = digests[3], changed = digests[6], back = digests[9];
    EXPECT_NE(drawn, digests[2]);  // the first frame draws the gauge
    EXPECT_EQ(digests[4], drawn);  // a frame that changes nothing
    EXPECT_EQ(digests[5], drawn);  // a token set, not yet drawn
    EXPECT_NE(changed, drawn);     // the readout's text changed
    EXPECT_EQ(digests[7], changed);
    EXPECT_EQ(back, drawn);  // and back
}

TEST(Scenario, AFileThatCannotBeRead) {
    std::ostringstream out;
    bench::Runner runner({}, out);
    EXPECT_EQ(runner.run_file("/nonexistent/x.scn"), bench::Status::error);
    EXPECT_EQ(out.str(),
              "/nonexistent/x.scn:0: the file cannot be read: No such file or directory\n");
    // A folder opens natively, but it is no scenario file either.
    const std::string folder = testing::TempDir();
    // Emptying the stream drops the first message, so the comparison below sees the folder's
    // message alone.
    out.str("");
    EXPECT_EQ(runner.run_file(folder), bench::Status::error);
    EXPECT_EQ(out.str(), folder + ":0: the file cannot be read: is a folder, not a file\n");
}

}  // namespace
