// Runs this program again as a child process, with a time limit.
#ifndef KSV80_TOOLS_VALIDATE_CHILD_PROCESS_H
#define KSV80_TOOLS_VALIDATE_CHILD_PROCESS_H

#include <string>
#include <vector>

namespace validate {

struct ChildEnd {
    bool timed_out = false;
    bool normal = false;       // ended by returning or exiting
    int status = 0;            // exit status, or the signal (natively) / exception code
    std::string text() const;  // "exit status 0", "signal 11 (Segmentation fault)", ...
};

// The path of this program's executable.
std::string self_path();
// Runs SELF with ARGS; kills it after TIMEOUT_MS.
ChildEnd run_self(const std::vector<std::string>& args, int timeout_ms);
#if !defined(_WIN32)
// Runs PROGRAM (looked up in PATH when it names no folder) with ARGS, its
// output to this process's; kills it after TIMEOUT_MS. Throws
// std::runtime_error when it cannot be started.
ChildEnd run_program(const std::string& program, const std::vector<std::string>& args,
                     int timeout_ms);
#endif

}  // namespace validate

#endif  // KSV80_TOOLS_VALIDATE_CHILD_PROCESS_H
