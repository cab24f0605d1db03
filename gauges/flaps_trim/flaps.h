// What the flap indicator, the flap lever and their pictures share: the flap
// needle's calibration and the four flap detents.
#ifndef KSV80_GAUGES_FLAPS_TRIM_FLAPS_H
#define KSV80_GAUGES_FLAPS_TRIM_FLAPS_H

#include "frame/gauge_frame.h"

namespace flaps {

// The flap needle turns about this point of the gauge.
// clang-format off
inline constexpr PIXPOINT flap_needle_pivot = {105, 51};

// Flap position (token 329) to needle direction: UP 0 at the right, 20 below
// right, DN 48 straight below. The needle stays at UP from 0 to 5460.
inline constexpr NONLINEARITY flap_needle_calibration[] = {
    {{144, 54}, 0, {0, 0}},      // 94.4 degrees, the UP 0 mark
    {{144, 55}, 5460, {0, 0}},   // 95.9 degrees
    {{122, 87}, 8280, {0, 0}},   // 154.7 degrees, the 20 mark
    {{103, 89}, 16380, {0, 0}},  // 183.0 degrees, the 48 mark
    // clang-format on
};

// The flap value at each painted dial mark.
// clang-format off
inline constexpr double flaps_up_value = 0;
inline constexpr double flaps_20_value = 8280;
inline constexpr double flaps_48_value = 16380;
// clang-format on

// The detent that a flap lever or flap position stands at: 0 clean, 1 slats,
// 2 flaps 20 and slats, 3 flaps 48 and slats. Strict thresholds; a value that
// is not a number is clean.
constexpr double flap_detent(double v) {
    if (v > 11000) return 3;
    if (v > 5465) return 2;
    if (v > 100) return 1;
    return 0;
}

}  // namespace flaps

#endif  // KSV80_GAUGES_FLAPS_TRIM_FLAPS_H
