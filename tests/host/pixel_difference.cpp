#include "pixel_difference.h"

#include <cstring>

namespace pixel_difference {

Difference between(const base::Image& a, const base::Image& b, const base::Box& except) {
    Difference d;
    if (a.width != b.width || a.height != b.height) return {-1};
    if (a.width == 0) return d;
    for (int y = 0; y < a.height; ++y) {
        // Most rows are the same: those are compared whole, and only a row
        // that differs somewhere is looked at pixel by pixel.
        const uint32_t* row_a = a.pixels.data() + static_cast<size_t>(y) * a.width;
        const uint32_t* row_b = b.pixels.data() + static_cast<size_t>(y) * b.width;
        if (std::memcmp(row_a, row_b, sizeof(uint32_t) * a.width) == 0) continue;
        for (int x = 0; x < a.width; ++x) {
            bool inside = x >= except.x0 && x < except.x1 && y >= except.y0 && y < except.y1;
            if (inside || row_a[x] == row_b[x]) continue;
            if (d.count++ == 0) {
                d.x = x;
                d.y = y;
            }
        }
    }
    return d;
}

}  // namespace pixel_difference
