// Builds small PE32 DLLs in memory, shaped like a built .gau, so the
// checker's reader can be tried on good files and on files damaged on purpose.
#ifndef KSV80_TESTS_GAU_PE_BUILDER_H
#define KSV80_TESTS_GAU_PE_BUILDER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/pe.h"

namespace gaufixture {

struct FixtureResource {
    base::ResourceKey type;
    uint32_t id = 0;
    uint32_t language = 1033;
    std::vector<uint8_t> data;
};

struct FixtureDll {
    std::string dll_name = "KSV80_Test.gau";
    std::string gauge_name = "KSV80_Test";
    uint32_t timestamp = 0;
    uint32_t export_timestamp = 0;
    std::vector<uint8_t> code = std::vector<uint8_t>(16, 0xC3);  // .text: ret, ret, ...
    bool exports_in_code = false;  // put Linkage and ImportTable in .text
    bool extra_ordinal_export = false;
    std::vector<std::pair<std::string, std::vector<std::string>>> imports_by_name = {
        {"msvcrt.dll", {"memset", "snprintf"}}, {"KERNEL32.dll", {"Sleep"}}};
    std::vector<std::pair<std::string, std::vector<uint32_t>>> imports_by_ordinal;
    std::vector<FixtureResource> resources;
};

std::vector<uint8_t> build_dll(const FixtureDll& dll);

// A bitmap resource: BITMAPINFOHEADER, palette (8 bits), pixels. With RLE8
// the pixels are a stream of end-of-line marks and an end-of-bitmap mark.
std::vector<uint8_t> make_dib(int width, int height, int bits, uint32_t compression);
// A VS_VERSIONINFO with both versions and one string table.
std::vector<uint8_t> make_version(uint16_t major, uint16_t minor, uint16_t patch,
                                  const std::string& description);

}  // namespace gaufixture

#endif  // KSV80_TESTS_GAU_PE_BUILDER_H
