// The build's module files and what their gauges read, for the tests that
// run every one of them.
#ifndef KSV80_TESTS_HOST_MODULE_FILES_H
#define KSV80_TESTS_HOST_MODULE_FILES_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/gauge.h"

namespace module_files {

// The path of the build's module file NAME ("KSV80_PBrake").
inline std::string module_path(const char* name) {
    return std::string(KSV80_GAUGE_DIR) + "/" + name + host::module_extension();
}

struct ModuleFile {
    std::string path;   // in FOLDER (or its subfolder for a second build)
    std::string label;  // KSV80_Trim, lamps-only/KSV80_Annunciator
};

// Every module file in the build's list of them (LIST, gauges.txt), as
// found in FOLDER. Throws host::ModuleListError when LIST names none.
std::vector<ModuleFile> all(const std::string& list, const std::string& folder);

// The tokens the gauge reads: its elements' sources and what it has looked
// up (in its call log).
std::vector<uint32_t> tokens_read(const host::Gauge& gauge);

// A value a token might take: off and on, small counts, the ranges of
// percentages, temperatures and positions, and now and then far beyond.
double random_value(std::mt19937& random);

}  // namespace module_files

#endif  // KSV80_TESTS_HOST_MODULE_FILES_H
