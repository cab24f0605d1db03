// The simulator's vocabulary: every token number the gauges read and every
// key event id they send, named by what it means. The numbers are the
// simulator's own; the gauges, the systems model and the bench all name them
// from here.
//
// Per-engine groups are named left, middle and right, as the panel legends
// number the engines 1, 2 and 3 from left to right. Where the simulator's
// meaning of a number is ours to choose, the name is the role the gauge gives
// it, and a comment says so ("host's choice"); the systems model's table
// (model/meanings.cpp) gives what it does there.
//
// Units are those the gauges read: percent, degrees Rankine, pounds per hour,
// pounds per square foot, gallons, volts; lever and surface positions run
// 0 to 16383 (16384 for the throttles).
#ifndef KSV80_FRAME_SIMULATOR_H
#define KSV80_FRAME_SIMULATOR_H

#include <cstdint>

namespace sim {

// The highest token number: the simulator's tokens lie below its key events,
// which are numbered from 0x10000.
inline constexpr uint32_t max_token = 0xFFFF;

namespace token {

// ---- Engines.
inline constexpr uint32_t throttle_middle = 128;  // throttle lever, 0 to 16384
inline constexpr uint32_t throttle_left = 163;
inline constexpr uint32_t throttle_right = 198;

inline constexpr uint32_t n1_middle = 624;  // percent
inline constexpr uint32_t n1_left = 643;
inline constexpr uint32_t n1_right = 662;
inline constexpr uint32_t n2_middle = 625;  // percent
inline constexpr uint32_t n2_left = 644;
inline constexpr uint32_t n2_right = 663;
inline constexpr uint32_t itt_middle = 631;  // degrees Rankine
inline constexpr uint32_t itt_left = 650;
inline constexpr uint32_t itt_right = 669;
inline constexpr uint32_t fuel_flow_middle = 638;  // pounds per hour
inline constexpr uint32_t fuel_flow_left = 657;
inline constexpr uint32_t fuel_flow_right = 676;
inline constexpr uint32_t oil_temperature_middle = 561;  // degrees Rankine
inline constexpr uint32_t oil_temperature_left = 571;
inline constexpr uint32_t oil_temperature_right = 581;
inline constexpr uint32_t oil_pressure_middle = 562;  // pounds per square foot
inline constexpr uint32_t oil_pressure_left = 572;
inline constexpr uint32_t oil_pressure_right = 582;

// Host's choice: the IGN lamp's "exactly 1" condition; 1 while the starter runs.
inline constexpr uint32_t starter_middle = 560;
inline constexpr uint32_t starter_left = 570;
inline constexpr uint32_t starter_right = 580;
// Host's choice: shown by the IGN buttons (columns 1, 2, 3); 1 while the starter runs.
inline constexpr uint32_t ign_button_middle = 401;
inline constexpr uint32_t ign_button_left = 440;
inline constexpr uint32_t ign_button_right = 479;
// Host's choice: the IGN switches of overhead columns 1, 2, 3.
inline constexpr uint32_t ign_switch_left = 145;
inline constexpr uint32_t ign_switch_middle = 180;
inline constexpr uint32_t ign_switch_right = 215;

// ---- Fuel. Quantities in gallons.
inline constexpr uint32_t fuel_tank_right = 303;
inline constexpr uint32_t fuel_tank_left = 304;
inline constexpr uint32_t fuel_tank_middle = 305;
inline constexpr uint32_t fuel_total = 386;
// Host's choice: the middle lower switches of overhead columns 1, 2, 3 (the
// annunciator's FUEL lamps), 0 when off.
inline constexpr uint32_t fuel_switch_left = 433;
inline constexpr uint32_t fuel_switch_middle = 394;
inline constexpr uint32_t fuel_switch_right = 472;
// Host's choice: the middle upper switches of overhead columns 1, 2, 3 (the
// middle lamps, lit with the switch off or the tank under 10 gallons).
inline constexpr uint32_t middle_upper_switch_1 = 801;
inline constexpr uint32_t middle_upper_switch_2 = 802;
inline constexpr uint32_t middle_upper_switch_3 = 803;
// Host's choice: named as the source of the two middle knobs, whose pictures
// ignore it.
inline constexpr uint32_t middle_knobs = 307;

// ---- Electrics. Volts unless said otherwise.
inline constexpr uint32_t generator_volts_middle = 761;
inline constexpr uint32_t generator_volts_left = 763;
inline constexpr uint32_t generator_volts_right = 765;
inline constexpr uint32_t battery_volts = 753;
// Host's choice: the second voltage of the DC volts meters.
inline constexpr uint32_t auxiliary_volts = 752;
// Host's choice: shown by the left amps meter.
inline constexpr uint32_t left_amps = 762;
inline constexpr uint32_t bus_tie = 804;  // the centre knob of the meter row
// Host's choice: the five red-guarded switches, positions 1 to 5 from the left.
inline constexpr uint32_t guarded_switch_1 = 575;
inline constexpr uint32_t guarded_switch_2 = 565;
inline constexpr uint32_t guarded_switch_3 = 364;
inline constexpr uint32_t guarded_switch_4 = 250;
inline constexpr uint32_t guarded_switch_5 = 585;
// Host's choice: the overhead's lower switch 1.
inline constexpr uint32_t lower_switch_1 = 13;

// ---- Lights and the overhead's other switches.
inline constexpr uint32_t panel_lighting = 10;
inline constexpr uint32_t landing_lights = 14;  // the LDG rocker
inline constexpr uint32_t wings_switch = 141;   // the WINGS switch and lamp
// Host's choice: the overhead's bottom switches 2, 3 and 4; the overhead
// aligns the panel lighting to bottom switch 2 at install.
inline constexpr uint32_t bottom_switch_2 = 619;
inline constexpr uint32_t bottom_switch_3 = 11;
inline constexpr uint32_t bottom_switch_4 = 369;

// ---- Flight controls and gear. Positions 0 to 16383.
inline constexpr uint32_t flap_lever = 328;
inline constexpr uint32_t flap_position = 329;    // the slats follow it
inline constexpr uint32_t air_brake_lever = 325;  // 0 in, 1 extended
inline constexpr uint32_t air_brake_position = 326;
inline constexpr uint32_t gear_lever = 331;       // 0 up, 16383 down
inline constexpr uint32_t gear_middle = 332;      // 0 up, 16383 down and locked
inline constexpr uint32_t gear_outer = 333;       // the left and right gear
inline constexpr uint32_t parking_brake = 323;    // 0 released, 1 set
inline constexpr uint32_t stabilizer_trim = 783;  // positive nose up
inline constexpr uint32_t aileron_trim = 785;     // positive right
inline constexpr uint32_t rudder_trim = 787;

// Host's choice: the T/O lamp's two "exactly 1" conditions.
inline constexpr uint32_t takeoff_armed = 60;
inline constexpr uint32_t takeoff_fault = 103;

// ---- Air data.
inline constexpr uint32_t mach = 64;                      // Mach number x 20480
inline constexpr uint32_t outside_air_temperature = 341;  // degrees Celsius
inline constexpr uint32_t total_air_temperature = 350;    // degrees Celsius / 256

}  // namespace token

namespace event {

// ---- Thrust levers: the value is the throttle position.
inline constexpr uint32_t throttle_middle_set = 65820;  // 0x1011C
inline constexpr uint32_t throttle_left_set = 65821;    // 0x1011D
inline constexpr uint32_t throttle_right_set = 65822;   // 0x1011E

// ---- Flaps, air brakes, trims, gear, brake.
inline constexpr uint32_t flaps_up = 65759;                   // 0x100DF, one detent up
inline constexpr uint32_t flaps_down = 65758;                 // 0x100DE, one detent down
inline constexpr uint32_t air_brake_toggle = 65589;           // 0x10035
inline constexpr uint32_t gear_toggle = 65570;                // 0x10022
inline constexpr uint32_t parking_brake_toggle = 65752;       // 0x100D8
inline constexpr uint32_t stabilizer_trim_nose_down = 65607;  // 0x10047
inline constexpr uint32_t stabilizer_trim_nose_up = 65615;    // 0x1004F
inline constexpr uint32_t aileron_trim_left = 66276;          // 0x102E4
inline constexpr uint32_t aileron_trim_right = 66277;         // 0x102E5
inline constexpr uint32_t rudder_trim_left = 66278;           // 0x102E6
inline constexpr uint32_t rudder_trim_right = 66279;          // 0x102E7

// ---- Windows.
inline constexpr uint32_t overhead_window_toggle = 65910;  // 0x10176
inline constexpr uint32_t yoke_toggle = 65908;             // 0x10174

// ---- Overhead: switches that flip their token (value 0).
inline constexpr uint32_t panel_lighting_toggle = 65750;    // 0x100D6
inline constexpr uint32_t landing_lights_toggle = 65751;    // 0x100D7
inline constexpr uint32_t wings_switch_toggle = 65571;      // 0x10023
inline constexpr uint32_t guarded_switch_1_toggle = 66364;  // 0x1033C
inline constexpr uint32_t guarded_switch_2_toggle = 66363;  // 0x1033B
inline constexpr uint32_t guarded_switch_3_toggle = 66241;  // 0x102C1
inline constexpr uint32_t guarded_switch_5_toggle = 66365;  // 0x1033D
inline constexpr uint32_t lower_switch_1_toggle = 65858;    // 0x10142
inline constexpr uint32_t bottom_switch_2_toggle = 66379;   // 0x1034B
inline constexpr uint32_t bottom_switch_3_toggle = 65560;   // 0x10018
inline constexpr uint32_t bottom_switch_4_toggle = 66240;   // 0x102C0

// ---- Overhead: switches set to the event's value (8000 on, 0 off).
inline constexpr uint32_t bus_tie_set = 66352;                // 0x10330
inline constexpr uint32_t guarded_switch_4_set = 66092;       // 0x1022C
inline constexpr uint32_t middle_upper_switch_1_set = 66349;  // 0x1032D
inline constexpr uint32_t middle_upper_switch_2_set = 66350;  // 0x1032E
inline constexpr uint32_t middle_upper_switch_3_set = 66351;  // 0x1032F
inline constexpr uint32_t ign_switch_left_set = 66083;        // 0x10223
inline constexpr uint32_t ign_switch_middle_set = 66086;      // 0x10226
inline constexpr uint32_t ign_switch_right_set = 66089;       // 0x10229

// ---- Overhead: the middle lower (fuel) switches, on and off.
inline constexpr uint32_t fuel_switch_left_on = 66008;     // 0x101D8
inline constexpr uint32_t fuel_switch_left_off = 66012;    // 0x101DC
inline constexpr uint32_t fuel_switch_middle_on = 66003;   // 0x101D3
inline constexpr uint32_t fuel_switch_middle_off = 66007;  // 0x101D7
inline constexpr uint32_t fuel_switch_right_on = 66013;    // 0x101DD
inline constexpr uint32_t fuel_switch_right_off = 66017;   // 0x101E1

// ---- Overhead: sent every frame. Host's choice: each engine's fuel supply
// open or shut (from its fuel switch), and the crossfeed from the middle
// knobs: closed (both alike), left engine or right engine from the middle tank.
inline constexpr uint32_t fuel_supply_left_open = 65988;    // 0x101C4
inline constexpr uint32_t fuel_supply_left_shut = 65992;    // 0x101C8
inline constexpr uint32_t fuel_supply_middle_open = 65983;  // 0x101BF
inline constexpr uint32_t fuel_supply_middle_shut = 65987;  // 0x101C3
inline constexpr uint32_t fuel_supply_right_open = 65993;   // 0x101C9
inline constexpr uint32_t fuel_supply_right_shut = 65997;   // 0x101CD
inline constexpr uint32_t crossfeed_closed = 65956;         // 0x101A4
inline constexpr uint32_t crossfeed_left = 65957;           // 0x101A5
inline constexpr uint32_t crossfeed_right = 65958;          // 0x101A6

// ---- Overhead: the IGN buttons (value 4, repeated while held). Host's
// choice: each engages its engine's starter.
inline constexpr uint32_t starter_left_engage = 65938;    // 0x10192
inline constexpr uint32_t starter_middle_engage = 65932;  // 0x1018C
inline constexpr uint32_t starter_right_engage = 65944;   // 0x10198

}  // namespace event

}  // namespace sim

#endif  // KSV80_FRAME_SIMULATOR_H
