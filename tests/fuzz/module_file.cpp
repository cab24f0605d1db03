// A module file's bytes through the checks that run none of it: the PE
// reader, the validator's file checks and the checker's reading of the
// exported records (every pointer of the file followed only within its
// sections), or the reader of a native module's tables.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "tools/gaucheck/check.h"
#include "tools/validate/elf_file.h"
#include "base/pe.h"
#include "tools/validate/static_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    try {
        if (size >= 2 && data[0] == 'M' && data[1] == 'Z') {
            base::PeFile pe = base::read_pe(bytes);
            validate::pe_file_checks(pe, "KSV80_PBrake.gau", 1);
            gaucheck::ModuleEntry entry;
            entry.module = "KSV80_PBrake";
            entry.gauge_name = "KSV80_PBrake";
            entry.version = "1.0.0";
            gaucheck::check_module_file(pe, "KSV80_PBrake.gau", entry, gaucheck::Expectation{});
        } else {
            validate::read_elf(bytes);
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
