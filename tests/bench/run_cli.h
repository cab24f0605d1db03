// The bench's command line run in the test's own process, against the
// modules the build made.
#ifndef KSV80_TESTS_BENCH_RUN_CLI_H
#define KSV80_TESTS_BENCH_RUN_CLI_H

#include <sstream>
#include <string>
#include <vector>

#include "bench/cli.h"

struct CliResult {
    int status;
    std::string out, err;
};

inline CliResult run_cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = bench::bench_main(args, KSV80_GAUGE_DIR, out, err);
    return {status, out.str(), err.str()};
}

#endif  // KSV80_TESTS_BENCH_RUN_CLI_H
