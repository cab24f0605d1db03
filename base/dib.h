// Device-independent bitmaps, as a module's bitmap resources store them:
// their header checked and their pixels decoded.
#ifndef KSV80_BASE_DIB_H
#define KSV80_BASE_DIB_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace base {

// A bitmap resource decoded: its format as stored and its pixels as RGBA,
// with pure black (0, 0, 0) transparent.
struct Picture {
    uint32_t id = 0;
    int width = 0, height = 0;
    int bits_per_pixel = 0;
    uint32_t compression = 0;    // 0 none, 1 RLE8
    std::vector<uint32_t> rgba;  // row-major from the top, 0xAABBGGRR
    // The picture's drawn pixels as runs along its rows (the see-through ones
    // left out), row by row from the top, so that drawing it copies whole
    // runs.
    struct Run {
        int y, x, length;
    };
    std::vector<Run> runs;
    uint32_t at(int x, int y) const { return rgba[static_cast<size_t>(y) * width + x]; }
};

// The header of a device-independent bitmap, as a resource stores it.
struct DibInfo {
    int width = 0, height = 0;
    int bits_per_pixel = 0;
    uint32_t compression = 0;
    uint32_t palette_colours = 0;
};

// The longest side of a bitmap the host takes.
constexpr int max_dib_side = 8192;

// Reads the header of a bitmap resource and checks that the data behind it
// holds what the header promises (palette, pixel rows, or a run-length stream
// that stays inside the picture and ends); throws std::runtime_error saying
// what is wrong when it is not a bitmap the host can decode. The one reader
// of bitmaps: the host, the checker and the validator use it.
DibInfo read_dib_info(const std::vector<uint8_t>& dib);
// Decodes a bitmap resource (8 bits with palette, RLE8, or 24 bits).
Picture decode_dib(const std::vector<uint8_t>& dib, uint32_t id);

}  // namespace base

#endif  // KSV80_BASE_DIB_H
