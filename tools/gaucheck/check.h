// The checks of one built .gau against the module list and its expect file.
#ifndef KSV80_TOOLS_GAUCHECK_CHECK_H
#define KSV80_TOOLS_GAUCHECK_CHECK_H

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/pe.h"
#include "host/module_list.h"

namespace gaucheck {

// One file of the build's module list (gauges.txt).
using ModuleEntry = host::ModuleEntry;

struct ExpectedBitmap {
    int width = 0, height = 0;
    int bits_per_pixel = 0;
    uint32_t compression = base::compression_none;
};

struct ExpectedResource {
    base::ResourceKey type;  // a name ("SOUND") or a number
    uint32_t id = 0;
    uint32_t language = 0;
    std::optional<uint32_t> size;
};

// What one module file must carry beyond what every module carries.
struct Expectation {
    std::map<uint32_t, ExpectedBitmap> bitmaps;
    // Libraries bound by ordinal only, as the expect file spells them.
    std::map<std::string, std::set<uint32_t>> imports_by_ordinal;
    std::vector<ExpectedResource> resources;
};

// Reads an expect file:
//   bitmap ID WIDTH HEIGHT BITS none|rle8
//   import LIBRARY ORDINAL...
//   resource TYPE ID LANGUAGE [SIZE]
// with '#' comments. Throws std::runtime_error naming the line on an error.
Expectation parse_expectation(const std::string& text, const std::string& origin);

// The checks of the file itself. FILE_NAME is the name the file has on disk.
std::vector<std::string> check_module_file(const base::PeFile& pe, const std::string& file_name,
                                           const ModuleEntry& entry, const Expectation& expect);

// The bitmap ids of the file.
std::set<uint32_t> bitmap_ids(const base::PeFile& pe);

// Loads the native twin of the module with our host, installs it and compares
// the pictures its elements use with BITMAPS, the ids of the .gau.
std::vector<std::string> check_native_twin(const std::string& so_path, const ModuleEntry& entry,
                                           const std::set<uint32_t>& bitmaps);

}  // namespace gaucheck

#endif  // KSV80_TOOLS_GAUCHECK_CHECK_H
