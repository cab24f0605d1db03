// The pixels in which two pictures differ. Compiled on its own and optimised:
// the redraw test compares every pixel of 300 frames of every gauge twice.
#ifndef KSV80_TESTS_HOST_PIXEL_DIFFERENCE_H
#define KSV80_TESTS_HOST_PIXEL_DIFFERENCE_H

#include "base/raster.h"

namespace pixel_difference {

// How many pixels differ, and the first of them (count -1 if the sizes
// differ). Pixels inside `except` are not compared.
struct Difference {
    int count = 0, x = -1, y = -1;
};
Difference between(const base::Image& a, const base::Image& b, const base::Box& except = {});

}  // namespace pixel_difference

#endif  // KSV80_TESTS_HOST_PIXEL_DIFFERENCE_H
