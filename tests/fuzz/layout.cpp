// The reader of panel layout files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "layout/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A LayoutError is the one expected refusal; an exception of another type leaves the target
    // and counts as a finding.
    try {
        layout::parse_layout_text(std::string_view(reinterpret_cast<const char*>(data), size),
                                  "fuzz.cfg");
    } catch (const layout::LayoutError&) {
    }
    return 0;
}
