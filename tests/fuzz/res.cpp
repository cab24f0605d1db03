// The reader of compiled resource files (.res), and the bitmaps in them.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "host/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        std::unique_ptr<host::ResourceFile> file =
            host::ResourceFile::parse(std::vector<uint8_t>(data, data + size), "fuzz.res");
        for (const host::ResourceEntry& e : file->entries()) {
            // A type given by name is skipped even if its number happens to match, so only entries
            // with the numeric bitmap type are decoded.
            if (!e.type.name.empty() || e.type.number != host::bitmap_type) continue;
            // A bitmap that cannot be decoded must not end the loop over the later entries.
            try {
                base::decode_dib(e.data, e.id);
            } catch (const std::runtime_error&) {
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
