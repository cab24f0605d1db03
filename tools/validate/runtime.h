// The runtime checks of one gauge, run in a process of its own (the validator
// re-executed with a hidden option) so that a crash or a hang is a finding of
// that gauge and the report goes on.
//
// The process writes its findings, one line each, to a result file:
//   GAUGES <tab> N                 the length of the module's gauge list
//   RUNNING <tab> CHECK            the check under way (for a death without a word)
//   RESULT <tab> CHECK <tab> pass|fail|not run <tab> MESSAGE <tab> SCENARIO
#ifndef KSV80_TOOLS_VALIDATE_RUNTIME_H
#define KSV80_TOOLS_VALIDATE_RUNTIME_H

#include <cstdint>
#include <string>
#include <vector>

namespace validate {

struct GaugeRun {
    std::string path;  // the module file
    int gauge = 0;     // index in the gauge list
    uint64_t seed = 1;
    int frames = 40;
    int repeat = 2;  // install/kill cycles
    int strictness = 5;
    int budget_ms = 1000;        // per call into the gauge
    std::string out_dir;         // where scenarios of findings go ("": none written)
    std::string scenario_stem;   // the start of their names, one of its own per file
    bool keep_scenario = false;  // also write the whole run as a scenario
    std::string result_file;
};

// Runs the checks of one gauge in this process; returns the exit status.
int run_gauge(const GaugeRun& run);

}  // namespace validate

#endif  // KSV80_TOOLS_VALIDATE_RUNTIME_H
