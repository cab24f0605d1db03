// The ksv80-bench command line: its verbs, their options and --help.
#ifndef KSV80_BENCH_CLI_H
#define KSV80_BENCH_CLI_H

#include <iosfwd>
#include <string>
#include <vector>

namespace bench {

// Runs the command with ARGS (without the program name). Modules are looked
// for in DEFAULT_MODULES when no --modules is given. Returns the exit status.
int bench_main(const std::vector<std::string>& args, const std::string& default_modules,
               std::ostream& out, std::ostream& err);

}  // namespace bench

#endif  // KSV80_BENCH_CLI_H
