// The pixels in which two pictures differ. Compiled on its own and optimised:
// the redraw test compares every pixel of 300 frames of every gauge twice.
#ifndef KSV80_TESTS_HOST_PIXEL_DIFFERENCE_H
#define KSV80_TESTS_HOST_PIXEL_DIFFERENCE_H

#include "host/raster.h"

namespace pixel_difference {

// How many pixels differ, and the first of them (count -1 if the sizes
// differ). Pixels inside `except` are not compared.
struct Difference {
    int count = 0, x = -1, y = -1;
};
Difference between(const host::Image& a, const host::Image& b, const host::Box& except = {});

}  // namespace pixel_difference

#endif  // KSV80_TESTS_HOST_PIXEL_DIFFERENCE_H
