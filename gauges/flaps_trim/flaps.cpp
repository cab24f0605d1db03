// KSV80_Flaps: the flap position indicator. A flap needle on a partial dial,
// the slat symbol, the AIR BRAKE lamp, the flaps-moving arrow and the gear
// position lights, with a lamp test behind an invisible area at the lower
// left. It only displays: nothing is sent to the simulator.
#include <float.h>
#include <math.h>

#include "frame/simulator.h"
#include "gauges/flaps_trim/flaps.h"

#include "KSV80_Flaps_pictures.h"
#include "KSV80_Flaps_gauge.h"

namespace pic = KSV80_Flaps_pictures;
namespace gauge = KSV80_Flaps_gauge;

static constexpr double gear_down_and_locked = 16383;
static constexpr double thrust_lever_idle = 50;  // a lever below this is at the bottom

// ---- Module variables.
static constinit uint8_t lamp_test_countdown = 0;
// The flap position of the previous update (or of install), in single precision.
static constinit float previous_flap_position = 0;

// ---- Token variables read through lookup_var.
// clang-format off
static constinit MODULE_VAR air_brake_position_token = frame::token(sim::token::air_brake_position);  // 326
static constinit MODULE_VAR flap_position_token = frame::token(sim::token::flap_position);  // 329
static constinit MODULE_VAR gear_outer_token = frame::token(sim::token::gear_outer);  // 333
static constinit MODULE_VAR throttle_middle_token = frame::token(sim::token::throttle_middle);  // 128
static constinit MODULE_VAR throttle_left_token = frame::token(sim::token::throttle_left);  // 163
static constinit MODULE_VAR throttle_right_token = frame::token(sim::token::throttle_right);  // 198
static constinit MODULE_VAR gear_middle_token = frame::token(sim::token::gear_middle);  // 332
// clang-format on

// A flap position rounded to single precision, the way it is stored. Values
// beyond the float range become infinities rather than an undefined
// conversion.
static float to_single(double value) {
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
}

// ---- Callbacks, in the order the host calls them.

// The slat symbol lights further out and lower the more the flaps are out.
static double FSAPI slat_symbol_cb(MODULE_VAR* flap_position) {
    return flaps::flap_detent(flap_position->var_value);
}

// The invisible test area: all six gear lights for the next 19 updates.
static int32_t FSAPI lamp_test_click(PIXPOINT*, FLAGS32) {
    lamp_test_countdown = 20;
    return 0;
}

// ---- Records, leaves first.
static const FAILURE_RECORD lamp_failures[] = {frame::lamp_failure, frame::failure_list_end};

// Declares a one-picture lamp icon whose visibility the update sets.
#define FLAPS_LAMP(NAME, PICTURE, X, Y, CHILDREN) \
    static constinit ELEMENT_ICON NAME =          \
        frame::lamp_element(PICTURE, {X, Y}, CHILDREN, lamp_failures)

// clang-format off
FLAPS_LAMP(air_brake_lamp, pic::air_brake_lamp, 12, 11, nullptr);
FLAPS_LAMP(flaps_moving_arrow, pic::flaps_moving_arrow, 9, 45, nullptr);
FLAPS_LAMP(gear_unsafe_lamp_left, pic::gear_unsafe_lamp, 17, 105, nullptr);
FLAPS_LAMP(gear_unsafe_lamp_center, pic::gear_unsafe_lamp, 63, 105, nullptr);
FLAPS_LAMP(gear_unsafe_lamp_right, pic::gear_unsafe_lamp, 108, 105, nullptr);

static ELEMENT_HEADER* const gear_down_arrow_left_children[] = {
    &air_brake_lamp.header,          &flaps_moving_arrow.header,
    &gear_unsafe_lamp_left.header,   &gear_unsafe_lamp_center.header,
    &gear_unsafe_lamp_right.header,  nullptr};

FLAPS_LAMP(gear_down_arrow_left, pic::gear_down_arrow, 22, 132, gear_down_arrow_left_children);
FLAPS_LAMP(gear_down_arrow_right, pic::gear_down_arrow, 113, 132, nullptr);
FLAPS_LAMP(gear_down_arrow_center, pic::gear_down_arrow, 68, 132, nullptr);

static ELEMENT_HEADER* const slat_symbol_children[] = {
    &gear_down_arrow_left.header, &gear_down_arrow_right.header, &gear_down_arrow_center.header,
    nullptr};

static constinit ELEMENT_ICON slat_symbol = frame::icon_element(
    {.picture = pic::slat_symbol_0, .position = {29, 37}, .token = sim::token::flap_position,
    .callback = slat_symbol_cb,
     .pictures = 4,  // 0x3000 dark, 0x3003, 0x3006, 0x3009 further out
     .image_flags = image_flags::lamp, .children = slat_symbol_children});

static ELEMENT_HEADER* const wing_section_children[] = {&slat_symbol.header, nullptr};

static constinit ELEMENT_STATIC wing_section = frame::static_element(
    {.picture = pic::wing_section, .position = {76, 42}, .image_flags = image_flags::still,
     .children = wing_section_children});

static ELEMENT_HEADER* const flap_needle_children[] = {&wing_section.header, nullptr};

// The host shows token 329 directly.
static constinit ELEMENT_NEEDLE flap_needle = frame::needle_element(
    {.picture = pic::flap_needle, .position = flaps::flap_needle_pivot, .pivot = {7, 4}, .tip = {42, 2},
     .token = sim::token::flap_position, .callback = nullptr, .calibration = flaps::flap_needle_calibration,
     .calibration_entries = frame::count(flaps::flap_needle_calibration),
     .image_flags = image_flags::needle, .children = flap_needle_children});

static ELEMENT_HEADER* const flap_dial_children[] = {&flap_needle.header, nullptr};

static constinit ELEMENT_STATIC flap_dial = frame::static_element(
    {.picture = pic::flap_dial, .position = {90, 39}, .image_flags = image_flags::face,
     .children = flap_dial_children});

static ELEMENT_HEADER* const flaps_background_children[] = {&flap_dial.header, nullptr};

static constinit ELEMENT_STATIC flaps_background = frame::static_element(
    {.picture = pic::flaps_background, .position = {0, 0}, .image_flags = image_flags::still,
     .children = flaps_background_children});

static constinit MOUSERECT flaps_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0xAA58),
    frame::child_handler({0, 120, 20, 32}, CURSOR_HAND, MOUSE_LEFTSINGLE, lamp_test_click),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

// ---- Header routines.

// Takes the flap position as it stands, so the moving arrow does not flash
// on the first update.
static void FSAPI flaps_install(void* resource_handle) {
    frame::standard_install(resource_handle);
    previous_flap_position = to_single(frame::read_token(flap_position_token));
}

// The arrow shows in an update whose flap position differs from the previous
// one. Both sides of the comparison are in single precision, so a position
// that single precision cannot hold exactly still counts as standing still.
static void set_flaps_moving_arrow() {
    const float flap_position = to_single(frame::read_token(flap_position_token));
    frame::set_shown(flaps_moving_arrow.header, flap_position != previous_flap_position);
    previous_flap_position = flap_position;
}

static void set_gear_unsafe_lamps(bool shown) {
    frame::set_shown(gear_unsafe_lamp_left.header, shown);
    frame::set_shown(gear_unsafe_lamp_center.header, shown);
    frame::set_shown(gear_unsafe_lamp_right.header, shown);
}

static void FSAPI flaps_update() {
    frame::standard_update();
    if (lamp_test_countdown > 0) --lamp_test_countdown;
    const bool lamp_test = lamp_test_countdown > 0;

    frame::set_shown(air_brake_lamp.header, frame::read_token(air_brake_position_token) != 0);
    set_flaps_moving_arrow();

    const double g = frame::read_token(gear_outer_token);
    const double middle = frame::read_token(throttle_middle_token);
    const double left = frame::read_token(throttle_left_token);
    const double right = frame::read_token(throttle_right_token);
    const bool lever_at_idle =
        middle < thrust_lever_idle || left < thrust_lever_idle || right < thrust_lever_idle;
    const bool gear_down = g == gear_down_and_locked;
    // Red lamps: the first row that matches decides; a gear value beyond its
    // range leaves them as they were.
    if (lamp_test) set_gear_unsafe_lamps(true);
    else if (gear_down) set_gear_unsafe_lamps(false);
    else if (g > 0 && g < gear_down_and_locked) set_gear_unsafe_lamps(true);
    else if (lever_at_idle) set_gear_unsafe_lamps(true);
    else if (g == 0) set_gear_unsafe_lamps(false);

    const bool center_down = frame::read_token(gear_middle_token) == gear_down_and_locked;
    frame::set_shown(gear_down_arrow_center.header, lamp_test || center_down);
    frame::set_shown(gear_down_arrow_left.header, lamp_test || gear_down);
    frame::set_shown(gear_down_arrow_right.header, lamp_test || gear_down);
}

KSV80_GAUGE(gauge::name, gauge::width_mm, flaps_background, flaps_mouse, .install = flaps_install,
            .update = flaps_update)
