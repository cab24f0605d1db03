// KSV80_Annunciator: the warning-light panel, a grid of 13 rows by 3 lamps of
// which thirteen are driven. Every update reads 22 tokens and shows or hides
// each driven lamp's lit picture; nothing is sent to the simulator.
//
// One source, two builds. The first build is the whole panel, with the TEST
// button and its lamp test. The second (KSV80_LAMPS_ONLY) has a black
// background that only carries the lit lamps, no mouse areas, no lamp test,
// and an update that leaves the element list alone.
#include "frame/gauge_frame.h"
#include "frame/simulator.h"

#ifndef KSV80_LAMPS_ONLY
#define KSV80_LAMPS_ONLY 0
#endif

// Each build has its own pictures; the lamps carry the same ids in both.
#if KSV80_LAMPS_ONLY
#include "KSV80_Annunciator_2_pictures.h"
#include "KSV80_Annunciator_2_gauge.h"
namespace pic = KSV80_Annunciator_2_pictures;
namespace gauge = KSV80_Annunciator_2_gauge;
static constexpr RESOURCE_ID background_picture = pic::annunciator_lamps_only_background;
#else
#include "KSV80_Annunciator_pictures.h"
#include "KSV80_Annunciator_gauge.h"
namespace pic = KSV80_Annunciator_pictures;
namespace gauge = KSV80_Annunciator_gauge;
static constexpr RESOURCE_ID background_picture = pic::annunciator_panel;
#endif

// Oil pressure in the token's pounds per square foot (22.9 psi) below which
// an OIL lamp lights.
static constinit uint32_t low_oil_pressure_limit = 3300;

#if !KSV80_LAMPS_ONLY
static constinit uint8_t lamp_test_countdown = 0;
#endif

static constexpr double pounds_per_gallon = 6.6016;

// ---- Token variables read by the update, in the order they are read.
// clang-format off
static constinit MODULE_VAR takeoff_armed_token = frame::token(sim::token::takeoff_armed);  // 60
static constinit MODULE_VAR takeoff_fault_token = frame::token(sim::token::takeoff_fault);  // 103
static constinit MODULE_VAR air_brake_position_token = frame::token(sim::token::air_brake_position);  // 326
static constinit MODULE_VAR flap_position_token = frame::token(sim::token::flap_position);  // 329
static constinit MODULE_VAR throttle_middle_token = frame::token(sim::token::throttle_middle);  // 128
static constinit MODULE_VAR throttle_left_token = frame::token(sim::token::throttle_left);  // 163
static constinit MODULE_VAR throttle_right_token = frame::token(sim::token::throttle_right);  // 198
static constinit MODULE_VAR generator_volts_middle_token = frame::token(sim::token::generator_volts_middle);  // 761
static constinit MODULE_VAR generator_volts_left_token = frame::token(sim::token::generator_volts_left);  // 763
static constinit MODULE_VAR generator_volts_right_token = frame::token(sim::token::generator_volts_right);  // 765
static constinit MODULE_VAR battery_volts_token = frame::token(sim::token::battery_volts);  // 753
static constinit MODULE_VAR bus_tie_token = frame::token(sim::token::bus_tie);  // 804
static constinit MODULE_VAR oil_pressure_middle_token = frame::token(sim::token::oil_pressure_middle);  // 562
static constinit MODULE_VAR oil_pressure_left_token = frame::token(sim::token::oil_pressure_left);  // 572
static constinit MODULE_VAR oil_pressure_right_token = frame::token(sim::token::oil_pressure_right);  // 582
static constinit MODULE_VAR fuel_switch_middle_token = frame::token(sim::token::fuel_switch_middle);  // 394
static constinit MODULE_VAR fuel_tank_middle_token = frame::token(sim::token::fuel_tank_middle);  // 305
static constinit MODULE_VAR fuel_switch_left_token = frame::token(sim::token::fuel_switch_left);  // 433
static constinit MODULE_VAR fuel_tank_left_token = frame::token(sim::token::fuel_tank_left);  // 304
static constinit MODULE_VAR fuel_switch_right_token = frame::token(sim::token::fuel_switch_right);  // 472
static constinit MODULE_VAR fuel_tank_right_token = frame::token(sim::token::fuel_tank_right);  // 303
static constinit MODULE_VAR fuel_total_token = frame::token(sim::token::fuel_total);  // 386

// ---- Elements, leaves first.
static const FAILURE_RECORD lamp_failures[] = {frame::lamp_failure, frame::failure_list_end};
// clang-format on

// Declares one lit lamp: a one-picture icon, lit by clearing its hidden bit.
#define ANNUNCIATOR_LAMP(NAME, PICTURE, X, Y, CHILDREN) \
    static constinit ELEMENT_ICON NAME =                \
        frame::lamp_element(PICTURE, {X, Y}, CHILDREN, lamp_failures)

#if !KSV80_LAMPS_ONLY
// Every cell lit, over the whole grid and under the lamps that follow T/O.
// clang-format off
static constinit ELEMENT_ICON lamp_test_overlay = frame::icon_element(
    {.picture = pic::annunciator_lamp_test, .position = {2, 28}, .token = 0, .callback = nullptr, .pictures = 1,
     .image_flags = image_flags::text, .failures = lamp_failures});
static ELEMENT_HEADER* const takeoff_lamp_children[] = {&lamp_test_overlay.header, nullptr};
// clang-format on
#define TAKEOFF_LAMP_CHILDREN takeoff_lamp_children
#else
#define TAKEOFF_LAMP_CHILDREN nullptr
#endif

// clang-format off
ANNUNCIATOR_LAMP(takeoff_lamp, pic::lamp_takeoff, 4, 56, TAKEOFF_LAMP_CHILDREN);
ANNUNCIATOR_LAMP(gen_1_lamp, pic::lamp_gen_1, 4, 82, nullptr);
ANNUNCIATOR_LAMP(gen_2_lamp, pic::lamp_gen_2, 30, 82, nullptr);
ANNUNCIATOR_LAMP(gen_3_lamp, pic::lamp_gen_3, 56, 82, nullptr);
ANNUNCIATOR_LAMP(bat_1_lamp, pic::lamp_bat_1, 4, 92, nullptr);
ANNUNCIATOR_LAMP(bus_tied_lamp, pic::lamp_bus_tied, 30, 92, nullptr);
ANNUNCIATOR_LAMP(oil_1_lamp, pic::lamp_oil_1, 4, 109, nullptr);
ANNUNCIATOR_LAMP(oil_2_lamp, pic::lamp_oil_2, 30, 109, nullptr);
ANNUNCIATOR_LAMP(oil_3_lamp, pic::lamp_oil_3, 56, 109, nullptr);
ANNUNCIATOR_LAMP(fuel_1_lamp, pic::lamp_fuel_1, 4, 127, nullptr);
ANNUNCIATOR_LAMP(fuel_2_lamp, pic::lamp_fuel_2, 30, 127, nullptr);
ANNUNCIATOR_LAMP(fuel_3_lamp, pic::lamp_fuel_3, 56, 127, nullptr);
ANNUNCIATOR_LAMP(low_fuel_lamp, pic::lamp_low_fuel, 4, 135, nullptr);

static ELEMENT_HEADER* const annunciator_lamps[] = {
    &takeoff_lamp.header,  &gen_1_lamp.header,  &gen_2_lamp.header,    &gen_3_lamp.header,
    &bat_1_lamp.header,    &bus_tied_lamp.header, &oil_1_lamp.header,  &oil_2_lamp.header,
    &oil_3_lamp.header,    &fuel_1_lamp.header, &fuel_2_lamp.header,   &fuel_3_lamp.header,
    &low_fuel_lamp.header, nullptr};

static constinit ELEMENT_STATIC annunciator_background = frame::static_element(
    {.picture = background_picture, .position = {0, 0}, .image_flags = image_flags::still,
    .children = annunciator_lamps});
// clang-format on

// ---- The lamps' conditions.

// Wrong configuration for take-off: only with token 60 at exactly 1 and a
// thrust lever at the very top of its travel.
static bool takeoff_warning() {
    const double armed = frame::read_token(takeoff_armed_token);
    const double takeoff_fault = frame::read_token(takeoff_fault_token);
    const double air_brake = frame::read_token(air_brake_position_token);
    const double flaps = frame::read_token(flap_position_token);
    const double middle = frame::read_token(throttle_middle_token);
    const double left = frame::read_token(throttle_left_token);
    const double right = frame::read_token(throttle_right_token);
    const bool full_thrust = middle > 16383 || left > 16383 || right > 16383;
    const bool fault = takeoff_fault == 1 || air_brake > 0 || flaps == 0 || flaps > 16300;
    return armed == 1 && full_thrust && fault;
}

static void set_lamp(ELEMENT_ICON& lamp, bool lit) { frame::set_shown(lamp.header, lit); }

// A column's fuel lamp: its switch off or its tank empty. Both tokens are
// read on every update.
static bool fuel_warning(MODULE_VAR& column_switch, MODULE_VAR& tank) {
    const double switch_position = frame::read_token(column_switch);
    const double quantity = frame::read_token(tank);
    return switch_position == 0 || quantity == 0;
}

static void set_driven_lamps() {
    const double oil_limit = static_cast<double>(low_oil_pressure_limit);
    set_lamp(takeoff_lamp, takeoff_warning());
    set_lamp(gen_2_lamp, frame::read_token(generator_volts_middle_token) < 28);
    set_lamp(gen_1_lamp, frame::read_token(generator_volts_left_token) < 28);
    set_lamp(gen_3_lamp, frame::read_token(generator_volts_right_token) < 28);
    set_lamp(bat_1_lamp, frame::read_token(battery_volts_token) < 24);
    set_lamp(bus_tied_lamp, frame::read_token(bus_tie_token) > 0);
    set_lamp(oil_2_lamp, frame::read_token(oil_pressure_middle_token) < oil_limit);
    set_lamp(oil_1_lamp, frame::read_token(oil_pressure_left_token) < oil_limit);
    set_lamp(oil_3_lamp, frame::read_token(oil_pressure_right_token) < oil_limit);
    set_lamp(fuel_2_lamp, fuel_warning(fuel_switch_middle_token, fuel_tank_middle_token));
    set_lamp(fuel_1_lamp, fuel_warning(fuel_switch_left_token, fuel_tank_left_token));
    set_lamp(fuel_3_lamp, fuel_warning(fuel_switch_right_token, fuel_tank_right_token));
    set_lamp(low_fuel_lamp,
             frame::stored(frame::read_token(fuel_total_token) * pounds_per_gallon) < 300);
}

#if !KSV80_LAMPS_ONLY

// The TEST button: every cell looks lit for the next 50 updates.
static int32_t FSAPI lamp_test_click(PIXPOINT*, FLAGS32) {
    lamp_test_countdown = 50;
    return 0;
}

static void FSAPI annunciator_update() {
    frame::standard_update();
    if (lamp_test_countdown > 0) {
        frame::show(lamp_test_overlay.header);
        --lamp_test_countdown;
    } else {
        frame::hide(lamp_test_overlay.header);
    }
    set_driven_lamps();
}

// clang-format off
static constinit MOUSERECT annunciator_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0),
    frame::parent_area({16, 4, 18, 18}, 0xAA39),  // TEST
    frame::child_handler({0, 0, 18, 18}, CURSOR_HAND, MOUSE_LEFTSINGLE, lamp_test_click),
    frame::parent_end(),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

KSV80_GAUGE(gauge::name, gauge::width_mm, annunciator_background, annunciator_mouse,
            .update = annunciator_update)

#else

// The lamps only: the element list is not updated.
static void FSAPI annunciator_update() { set_driven_lamps(); }

KSV80_GAUGE(gauge::name, gauge::width_mm, annunciator_background, nullptr,
            .update = annunciator_update)

#endif
