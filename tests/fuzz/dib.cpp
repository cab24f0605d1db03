// The bitmap decoder of the host: a bitmap resource as a module carries it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "host/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> dib(data, data + size);
    try {
        base::Picture p = base::decode_dib(dib, 1);
        // What the decoder promises: the pixels fill the picture, and every
        // run lies within a row.
        if (p.rgba.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height))
            __builtin_trap();
        for (const base::Picture::Run& r : p.runs)
            if (r.y < 0 || r.y >= p.height || r.x < 0 || r.length <= 0 || r.x + r.length > p.width)
                __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
