// The reader of panel layout files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cockpit/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        cockpit::parse_layout_text(std::string_view(reinterpret_cast<const char*>(data), size),
                                   "fuzz.cfg");
    } catch (const cockpit::LayoutError&) {
    }
    return 0;
}
