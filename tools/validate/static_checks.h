// The checks of a gauge file that run none of its code: its format, its
// exports, its imports, its version resource and its bitmaps.
#ifndef KSV80_TOOLS_VALIDATE_STATIC_CHECKS_H
#define KSV80_TOOLS_VALIDATE_STATIC_CHECKS_H

#include <string>
#include <vector>

#include "base/pe.h"
#include "report.h"

namespace validate {

enum class FileKind { unknown, pe, elf };

struct StaticOutcome {
    FileKind kind = FileKind::unknown;
    std::vector<Result> results;
    bool loadable = false;  // the file may be loaded by this build of the validator
};

StaticOutcome static_checks(const std::string& path, int strictness);

// The same checks of a PE file already read; PATH names it (the export
// directory must name its file).
std::vector<Result> pe_file_checks(const base::PeFile& pe, const std::string& path, int strictness);

}  // namespace validate

#endif  // KSV80_TOOLS_VALIDATE_STATIC_CHECKS_H
