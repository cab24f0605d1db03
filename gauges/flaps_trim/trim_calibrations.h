// What the trim indicator and its pictures share: the two needles' pivots and
// calibrations, and where the stabilizer pointer stands on its scale.
#ifndef KSV80_GAUGES_FLAPS_TRIM_TRIM_CALIBRATIONS_H
#define KSV80_GAUGES_FLAPS_TRIM_TRIM_CALIBRATIONS_H

#include "frame/gauge_frame.h"

namespace trim {

// The aileron needle turns about this point of the gauge, through the top:
// L 630 at the upper left, TO 0 straight up, R 630 at the upper right.
// clang-format off
inline constexpr PIXPOINT aileron_needle_pivot = {43, 74};
inline constexpr NONLINEARITY aileron_trim_calibration[] = {
    {{8, 18}, -630, {0, 0}},  // 328.0 degrees, the L end
    {{43, 5}, 0, {0, 0}},     // straight up, TO
    {{78, 18}, 630, {0, 0}},  // 32.0 degrees, the R end
    // clang-format on
};

// The rudder needle hangs down from its pivot; positive values point left,
// so this table runs anticlockwise.
// clang-format off
inline constexpr PIXPOINT rudder_needle_pivot = {45, 132};
inline constexpr NONLINEARITY rudder_trim_calibration[] = {
    {{8, 184}, 630, {0, 0}},    // 215.4 degrees, the L end
    {{43, 195}, 0, {0, 0}},     // 181.8 degrees, TO
    {{78, 184}, -630, {0, 0}},  // 147.6 degrees, the R end
    // clang-format on
};

// The needle values at the ends of both arcs; the arcs are lettered 50 and
// 40 (per cent) there.
// clang-format off
inline constexpr double trim_arc_end = 630;

// The stabilizer pointer: a slider whose top stands at y 98 at a trim of 0
// and moves 200 pixels per unit of token 783 (down towards NOSE UP).
inline constexpr PIXPOINT stab_pointer_position = {118, 98};
inline constexpr double stab_pointer_scale = 200.0;
// clang-format on
inline constexpr int stab_pointer_width = 23, stab_pointer_height = 8;

// The stabilizer scale's labels, top to bottom, 20 pixels apart; the grey
// block between 4 and 6 lies level with the pointer's tip at a trim of 0.
inline constexpr int stab_label_pitch = 20;
inline constexpr const char* stab_labels[] = {"1", "0", "2", "4", "6", "8", "10", "12"};
inline constexpr int stab_block_after_label = 3;  // the block follows "4"

}  // namespace trim

#endif  // KSV80_GAUGES_FLAPS_TRIM_TRIM_CALIBRATIONS_H
