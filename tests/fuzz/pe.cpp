// The PE reader of the checker, and the checks of a whole .gau on what it
// reads: the exports, records, imports, version resource and bitmaps.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "tools/gaucheck/check.h"
#include "base/pe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        base::PeFile pe = base::read_pe(std::vector<uint8_t>(data, data + size));
        gaucheck::ModuleEntry entry;
        entry.module = "KSV80_PBrake";
        entry.gauge_name = "KSV80_PBrake";
        entry.version = "1.0.0";
        gaucheck::check_module_file(pe, "KSV80_PBrake.gau", entry, gaucheck::Expectation{});
    } catch (const std::runtime_error&) {
    }
    return 0;
}
