// The validator's report: how many lines a file's results take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/validate/checks.h"
#include "tools/validate/report.h"

namespace {

using validate::Check;
using validate::Result;
using validate::State;

// Every Result built here shares the file name x.gau, so the expected lines below differ only in
// gauges, checks, states and messages.
Result result(int gauge, Check check, State state, const std::string& message = "") {
    Result r;
    r.file = "x.gau";
    r.gauge = gauge;
    r.check = check;
    r.state = state;
    r.message = message;
    return r;
}

TEST(Report, EachCheckOnceWhateverTheGauges) {
    struct Case {
        const char* what;
        std::vector<Result> results;
        std::vector<std::string> lines;
    };
    // The message depends on g % 5: "crash 0" comes from gauges 0, 5, 10 and 15, the other four
    // from three gauges each. The three lines shown cover 4 + 3 + 3 = 10 results, so the count
    // line says 6: it counts results, not the two distinct messages left.
    std::vector<Result> many;  // 16 gauges, one finding each, 5 different ones
    for (int g = 0; g < 16; ++g)
        many.push_back(result(g, Check::frames, State::fail, "crash " + std::to_string(g % 5)));
    // Order and omission are part of what is compared: gauge 2's pass gets no line beside the
    // failures, and the file's result, given last with gauge -1, comes first and names no gauge.
    const std::vector<Case> cases = {
        {"passed by every gauge",
         {result(0, Check::frames, State::pass), result(1, Check::frames, State::pass)},
         {"PASS x.gau frames"}},
        {"one finding of two gauges",
         {result(0, Check::frames, State::fail, "crash"),
          result(1, Check::frames, State::fail, "crash"), result(2, Check::frames, State::pass)},
         {"FAIL x.gau gauges 0, 1 frames: crash"}},
        {"past three findings, a count",
         many,
         {"FAIL x.gau gauges 0, 5, 10, 15 frames: crash 0",
          "FAIL x.gau gauges 1, 6, 11 frames: crash 1",
          "FAIL x.gau gauges 2, 7, 12 frames: crash 2",
          "FAIL x.gau frames: 6 more findings of this check (--json FILE lists them)"}},
        {"checks not run for one reason, one line after the rest",
         {result(0, Check::load, State::fail, "crash"),
          result(0, Check::install, State::not_run, "not reached"),
          result(0, Check::frames, State::not_run, "not reached"),
          result(-1, Check::file, State::pass)},
         {"PASS x.gau file", "FAIL x.gau gauge 0 load: crash",
          "NOT RUN x.gau gauge 0 install, frames: not reached"}},
    };
    for (const Case& c : cases) EXPECT_EQ(validate::report_lines(c.results), c.lines) << c.what;
}

TEST(Report, TheTableNamesEveryCheckOnce) {
    std::vector<std::string> names;
    for (const validate::CheckInfo& c : validate::all_checks()) {
        EXPECT_EQ(validate::check_named(c.name), c.check) << c.name;
        // Addresses are compared, so info must return the table's own row; a second row for the
        // same check fails here.
        EXPECT_EQ(&validate::info(c.check), &c) << c.name;
        EXPECT_GE(c.strictness, 1);
        EXPECT_LE(c.strictness, 10);
    }
    EXPECT_FALSE(validate::check_named("skip"));
}

}  // namespace
