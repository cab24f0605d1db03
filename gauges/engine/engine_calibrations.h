// Where the engine panel's pictures and needles stand, and the calibrations of
// its 21 needles: for each scale value, the point of the background picture
// at which the needle points. The module's records and the painter's dial
// faces are both made from these, so a scale mark stands where the needle
// stands for its value.
#ifndef KSV80_GAUGES_ENGINE_ENGINE_CALIBRATIONS_H
#define KSV80_GAUGES_ENGINE_ENGINE_CALIBRATIONS_H

#include "KSV80_Engine_pictures.h"
#include "frame/gauge_frame.h"

namespace engine {

// ---- Pictures: described in resources/KSV80_Engine/pictures.txt.
namespace pic = KSV80_Engine_pictures;

// Top left corners of the rows of dial faces on the gauge.
// clang-format off
inline constexpr PIXPOINT n1_faces_position = {12, 10};
inline constexpr PIXPOINT itt_faces_position = {14, 119};
inline constexpr PIXPOINT n2_faces_position = {15, 223};
inline constexpr PIXPOINT fuel_flow_faces_position = {17, 325};
inline constexpr PIXPOINT fuel_quantity_faces_position = {18, 433};
inline constexpr PIXPOINT oil_faces_position = {12, 537};

// The pivot and the tip of each needle picture (they point to the right).
inline constexpr PIXPOINT rpm_needle_pivot = {9, 9}, rpm_needle_tip = {45, 9};
inline constexpr PIXPOINT itt_needle_pivot = {11, 3}, itt_needle_tip = {48, 3};
inline constexpr PIXPOINT fuel_flow_needle_pivot = {7, 6}, fuel_flow_needle_tip = {39, 6};
inline constexpr PIXPOINT fuel_quantity_needle_pivot = {11, 11}, fuel_quantity_needle_tip = {44, 11};
inline constexpr PIXPOINT oil_needle_pivot = {0, 2}, oil_needle_tip = {35, 2};
// clang-format on

// The N1 readouts: top left corners; every box is 44 x 20.
inline constexpr PIXSIZE n1_readout_box = {44, 20};
// clang-format off
inline constexpr PIXPOINT n1_readout_left_position = {36, 64};
inline constexpr PIXPOINT n1_readout_middle_position = {141, 64};
inline constexpr PIXPOINT n1_readout_right_position = {247, 64};

// ---- Needle pivots on the gauge, left, middle and right column.
inline constexpr PIXPOINT n1_left_pivot = {53, 51}, n1_middle_pivot = {159, 51},
                          n1_right_pivot = {265, 51};
inline constexpr PIXPOINT itt_left_pivot = {56, 161}, itt_middle_pivot = {160, 161},
                          itt_right_pivot = {268, 161};
inline constexpr PIXPOINT n2_left_pivot = {57, 264}, n2_middle_pivot = {161, 264},
                          n2_right_pivot = {266, 264};
inline constexpr PIXPOINT fuel_flow_left_pivot = {59, 366}, fuel_flow_middle_pivot = {163, 366},
                          fuel_flow_right_pivot = {268, 366};
inline constexpr PIXPOINT fuel_quantity_left_pivot = {59, 475},
                          fuel_quantity_middle_pivot = {163, 475},
                          fuel_quantity_right_pivot = {269, 475};
// Both oil needles of a dial turn about the same pivot.
inline constexpr PIXPOINT oil_left_pivot = {55, 580}, oil_middle_pivot = {164, 580},
                          oil_right_pivot = {270, 580};

// ---- Calibrations: point, value (the two trailing words stay 0).

// N1 percent: 0 lower left, over the top to 100 on the right, 110 below it.
inline constexpr NONLINEARITY n1_left_scale[] = {
    {{19, 71}, 0.0, {0, 0}}, {{94, 58}, 100.0, {0, 0}}, {{89, 73}, 110.0, {0, 0}}};
inline constexpr NONLINEARITY n1_middle_scale[] = {
    {{125, 71}, 0.0, {0, 0}}, {{200, 58}, 100.0, {0, 0}}, {{195, 73}, 110.0, {0, 0}}};
inline constexpr NONLINEARITY n1_right_scale[] = {
    {{231, 71}, 0.0, {0, 0}}, {{306, 58}, 100.0, {0, 0}}, {{301, 73}, 110.0, {0, 0}}};

// ITT degrees Celsius: 0 (OFF) straight left to 1000 lower right.
inline constexpr NONLINEARITY itt_left_scale[] = {
    {{16, 161}, 0.0, {0, 0}}, {{81, 194}, 1000.0, {0, 0}}};
inline constexpr NONLINEARITY itt_middle_scale[] = {
    {{120, 161}, 0.0, {0, 0}}, {{185, 194}, 1000.0, {0, 0}}};
inline constexpr NONLINEARITY itt_right_scale[] = {
    {{228, 161}, 0.0, {0, 0}}, {{293, 194}, 1000.0, {0, 0}}};

// N2 percent: 0 lower left, over the top to 100 on the right, 110 below it.
inline constexpr NONLINEARITY n2_left_scale[] = {
    {{33, 297}, 0.0, {0, 0}}, {{96, 280}, 100.0, {0, 0}}, {{85, 295}, 110.0, {0, 0}}};
inline constexpr NONLINEARITY n2_middle_scale[] = {
    {{137, 297}, 0.0, {0, 0}}, {{200, 280}, 100.0, {0, 0}}, {{190, 295}, 110.0, {0, 0}}};
inline constexpr NONLINEARITY n2_right_scale[] = {
    {{242, 297}, 0.0, {0, 0}}, {{303, 280}, 100.0, {0, 0}}, {{295, 295}, 110.0, {0, 0}}};

// Fuel flow pounds per hour: lower left to lower right over the top.
inline constexpr NONLINEARITY fuel_flow_left_scale[] = {
    {{23, 385}, 0.0, {0, 0}}, {{93, 385}, 2000.0, {0, 0}}};
inline constexpr NONLINEARITY fuel_flow_middle_scale[] = {
    {{127, 385}, 0.0, {0, 0}}, {{196, 385}, 2000.0, {0, 0}}};
inline constexpr NONLINEARITY fuel_flow_right_scale[] = {
    {{233, 385}, 0.0, {0, 0}}, {{302, 385}, 2000.0, {0, 0}}};

// Fuel quantity pounds: lower left to lower right over the top.
inline constexpr NONLINEARITY fuel_quantity_left_scale[] = {
    {{22, 493}, 0.0, {0, 0}}, {{95, 493}, 6000.0, {0, 0}}};
inline constexpr NONLINEARITY fuel_quantity_middle_scale[] = {
    {{125, 493}, 0.0, {0, 0}}, {{199, 493}, 6000.0, {0, 0}}};
inline constexpr NONLINEARITY fuel_quantity_right_scale[] = {
    {{230, 493}, 0.0, {0, 0}}, {{304, 493}, 6000.0, {0, 0}}};

// Oil temperature degrees Celsius: up the left half, 0 at the bottom.
inline constexpr NONLINEARITY oil_temperature_left_scale[] = {
    {{46, 620}, 0.0, {0, 0}}, {{46, 540}, 150.0, {0, 0}}};
inline constexpr NONLINEARITY oil_temperature_middle_scale[] = {
    {{154, 620}, 0.0, {0, 0}}, {{154, 540}, 150.0, {0, 0}}};
inline constexpr NONLINEARITY oil_temperature_right_scale[] = {
    {{260, 620}, 0.0, {0, 0}}, {{260, 540}, 150.0, {0, 0}}};

// Oil pressure psi: down the right half, so that the table runs clockwise
// from its first entry (70 at the top) to its last (0 at the bottom).
inline constexpr NONLINEARITY oil_pressure_left_scale[] = {
    {{64, 540}, 70.0, {0, 0}}, {{64, 620}, 0.0, {0, 0}}};
inline constexpr NONLINEARITY oil_pressure_middle_scale[] = {
    {{171, 540}, 70.0, {0, 0}}, {{171, 620}, 0.0, {0, 0}}};
inline constexpr NONLINEARITY oil_pressure_right_scale[] = {
    {{277, 540}, 70.0, {0, 0}}, {{277, 620}, 0.0, {0, 0}}};
// clang-format on

}  // namespace engine

#endif  // KSV80_GAUGES_ENGINE_ENGINE_CALIBRATIONS_H
