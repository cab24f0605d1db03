// The validator's findings: one result a check, printed one line each and
// written as JSON.
#ifndef KSV80_VALIDATE_REPORT_H
#define KSV80_VALIDATE_REPORT_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace validate {

enum class State { kPass, kFail, kSkip };

struct Result {
    std::string file;   // as given on the command line
    int gauge = -1;     // the gauge's index in the gauge list; -1 for checks of the file
    std::string check;  // "exports", "frames", ...
    State state = State::kPass;
    std::string message;  // what is wrong, or why the check could not run
    bool seeded = false;  // the check ran seeded actions
    uint64_t seed = 0;
    std::string scenario;  // a scenario file that reproduces the finding
    std::string replay;    // the command that replays it
};

// "PASS FILE CHECK", "FAIL FILE gauge N CHECK: MESSAGE (seed S; replay: ...)".
std::string result_line(const Result& r);
void write_json(std::ostream& out, const std::vector<Result>& results);

}  // namespace validate

#endif
