// The calibrations of the overhead's five needles: for each scale value, the
// point of the background picture at which the needle points. The module's
// needles and the painter's dial faces both draw from these tables, so a scale
// mark stands where the needle stands for its value.
#ifndef KSV80_GAUGES_OVERHEAD_OVERHEAD_CALIBRATIONS_H
#define KSV80_GAUGES_OVERHEAD_OVERHEAD_CALIBRATIONS_H

#include "frame/gauge_frame.h"

namespace overhead {

// The pivots of the five needles on the gauge, and the needle picture's own
// pivot and tip.
// clang-format off
inline constexpr PIXPOINT ac_volts_pivot = {361, 17};
inline constexpr PIXPOINT amps_right_pivot = {269, 65};
inline constexpr PIXPOINT amps_left_pivot = {21, 67};
inline constexpr PIXPOINT dc_volts_right_pivot = {268, 17};
inline constexpr PIXPOINT dc_volts_left_pivot = {21, 18};
inline constexpr PIXPOINT needle_pivot = {2, 0};
inline constexpr PIXPOINT needle_tip = {17, 0};

// point, value (the two trailing words stay 0)
inline constexpr NONLINEARITY ac_volts_scale[] = {
    {{343, 27}, 0.0, {0, 0}},
    {{374, 14}, 100.0, {0, 0}},
    {{372, 27}, 125.0, {0, 0}},
    // clang-format on
};

// Not a mirror copy of the left table: its 0.0 point is one pixel higher.
// clang-format off
inline constexpr NONLINEARITY amps_right_scale[] = {
    {{255, 75}, -50.0, {0, 0}},
    {{254, 60}, 0.0, {0, 0}},
    {{267, 50}, 50.0, {0, 0}},
    {{287, 67}, 300.0, {0, 0}},
    // clang-format on
};

// clang-format off
inline constexpr NONLINEARITY amps_left_scale[] = {
    {{7, 75}, -50.0, {0, 0}},
    {{6, 61}, 0.0, {0, 0}},
    {{19, 50}, 50.0, {0, 0}},
    {{40, 67}, 300.0, {0, 0}},
    // clang-format on
};

// clang-format off
inline constexpr NONLINEARITY dc_volts_right_scale[] = {
    {{253, 26}, 0.0, {0, 0}},
    {{251, 14}, 20.0, {0, 0}},
    {{271, 4}, 24.0, {0, 0}},
    {{284, 27}, 30.0, {0, 0}},
    // clang-format on
};

// clang-format off
inline constexpr NONLINEARITY dc_volts_left_scale[] = {
    {{7, 26}, 0.0, {0, 0}},
    {{5, 14}, 20.0, {0, 0}},
    {{25, 4}, 24.0, {0, 0}},
    {{38, 27}, 30.0, {0, 0}},
    // clang-format on
};

}  // namespace overhead

#endif  // KSV80_GAUGES_OVERHEAD_OVERHEAD_CALIBRATIONS_H
