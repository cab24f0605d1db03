// The validator's findings: one result a check, printed and written as JSON.
#ifndef KSV80_TOOLS_VALIDATE_REPORT_H
#define KSV80_TOOLS_VALIDATE_REPORT_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "checks.h"

namespace validate {

// not_run: the check could not run (not reached, or nothing here can run
// it); never counted as passed.
enum class State { pass, fail, not_run };

struct Result {
    std::string file;  // as given on the command line
    int gauge = -1;    // the gauge's index in the gauge list; -1 for checks of the file
    Check check = Check::file;
    State state = State::pass;
    std::string message;  // what is wrong, or why the check could not run
    bool seeded = false;  // the check ran seeded actions
    uint64_t seed = 0;
    std::string scenario;  // a scenario file that reproduces the finding
    std::string replay;    // the command that replays it
};

const char* state_name(State s);  // "pass", "fail", "not run"

// The lines of one file's results, at most a few for each check: a check
// every gauge passed is one line; the same finding of several gauges is one
// line naming them all; past three different findings of one check the rest
// are counted; the checks that did not run for one reason are one line, last.
// "PASS FILE CHECK", "FAIL FILE gauge N CHECK: MESSAGE (seed S; replay: ...)",
// "NOT RUN FILE gauge N CHECK, CHECK...: WHY".
std::vector<std::string> report_lines(const std::vector<Result>& results);
void write_json(std::ostream& out, const std::vector<Result>& results);

}  // namespace validate

#endif  // KSV80_TOOLS_VALIDATE_REPORT_H
