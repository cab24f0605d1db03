#include "pixel_difference.h"

namespace pixel_difference {

Difference between(const host::Image& a, const host::Image& b, const host::Box& except) {
    Difference d;
    if (a.width != b.width || a.height != b.height) return {-1};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool inside = x >= except.x0 && x < except.x1 && y >= except.y0 && y < except.y1;
            if (inside || a.at(x, y) == b.at(x, y)) continue;
            if (d.count++ == 0) {
                d.x = x;
                d.y = y;
            }
        }
    return d;
}

}  // namespace pixel_difference
