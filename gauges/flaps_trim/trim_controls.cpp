// KSV80_Trim_Controls: the trim switch panel and the air brake lever. The
// three trim switches are spring-loaded in picture only: a click shows the
// switch pushed, and one shared countdown brings all three back to centre a
// few updates after the last click. The air brake lever follows token 325.
#include "frame/gauge_frame.h"
#include "frame/simulator.h"

#include "KSV80_Trim_Controls_pictures.h"
#include "KSV80_Trim_Controls_gauge.h"

namespace pic = KSV80_Trim_Controls_pictures;
namespace gauge = KSV80_Trim_Controls_gauge;

// Aileron and rudder clicks stop at plus or minus 0.063 of the trim token,
// the same limit as on the trim indicator.
constexpr double trim_click_limit = 63;

// Updates a pushed switch still shows after the update that follows a click.
constexpr uint8_t switch_return_updates = 2;

// Switch positions: 0 centre, 1 left (tailplane: up, towards DOWN), 2 right
// (tailplane: down, towards UP).
static uint8_t aileron_switch_position = 0;
static uint8_t rudder_switch_position = 0;
static uint8_t stab_switch_position = 0;
static uint8_t switch_return_countdown = 0;

// clang-format off
static constinit MODULE_VAR aileron_trim_token = frame::token(sim::token::aileron_trim);  // 785
static constinit MODULE_VAR rudder_trim_token = frame::token(sim::token::rudder_trim);  // 787
// clang-format on

static void push_switch(uint8_t& position, uint8_t to) {
    position = to;
    switch_return_countdown = switch_return_updates;
}

static double FSAPI stab_trim_switch_cb(MODULE_VAR*) { return stab_switch_position; }
static double FSAPI rudder_trim_switch_cb(MODULE_VAR*) { return rudder_switch_position; }
static double FSAPI aileron_trim_switch_cb(MODULE_VAR*) { return aileron_switch_position; }

static int32_t FSAPI air_brake_lever_click(PIXPOINT*, FLAGS32) {
    frame::panels()->trigger_key_event(sim::event::air_brake_toggle, 0);
    return 0;
}

// The limited switches move in picture whether or not the event goes out.
static int32_t FSAPI aileron_switch_left_click(PIXPOINT*, FLAGS32) {
    if (frame::stored(frame::read_token(aileron_trim_token) * 1000) > -trim_click_limit)
        frame::panels()->trigger_key_event(sim::event::aileron_trim_left, 0);
    push_switch(aileron_switch_position, 1);
    return 0;
}

static int32_t FSAPI aileron_switch_right_click(PIXPOINT*, FLAGS32) {
    if (frame::stored(frame::read_token(aileron_trim_token) * 1000) < trim_click_limit)
        frame::panels()->trigger_key_event(sim::event::aileron_trim_right, 0);
    push_switch(aileron_switch_position, 2);
    return 0;
}

static int32_t FSAPI rudder_switch_left_click(PIXPOINT*, FLAGS32) {
    if (frame::stored(frame::read_token(rudder_trim_token) * 1000) > -trim_click_limit)
        frame::panels()->trigger_key_event(sim::event::rudder_trim_left, 0);
    push_switch(rudder_switch_position, 1);
    return 0;
}

static int32_t FSAPI rudder_switch_right_click(PIXPOINT*, FLAGS32) {
    if (frame::stored(frame::read_token(rudder_trim_token) * 1000) < trim_click_limit)
        frame::panels()->trigger_key_event(sim::event::rudder_trim_right, 0);
    push_switch(rudder_switch_position, 2);
    return 0;
}

static int32_t FSAPI stab_switch_up_click(PIXPOINT*, FLAGS32) {
    frame::panels()->trigger_key_event(sim::event::stabilizer_trim_nose_down, 0);
    push_switch(stab_switch_position, 1);
    return 0;
}

static int32_t FSAPI stab_switch_down_click(PIXPOINT*, FLAGS32) {
    frame::panels()->trigger_key_event(sim::event::stabilizer_trim_nose_up, 0);
    push_switch(stab_switch_position, 2);
    return 0;
}

// Centres the switches; a countdown already running goes on.
static void FSAPI trim_controls_initialize() {
    frame::standard_initialize();
    stab_switch_position = 0;
    rudder_switch_position = 0;
    aileron_switch_position = 0;
}

// The countdown steps after the element update, so a pushed switch is drawn
// pushed in the three updates that follow its click.
static void FSAPI trim_controls_update() {
    frame::standard_update();
    if (switch_return_countdown > 0) {
        --switch_return_countdown;
    } else {
        stab_switch_position = 0;
        rudder_switch_position = 0;
        aileron_switch_position = 0;
    }
}

// clang-format off
static constinit ELEMENT_ICON air_brake_lever = frame::icon_element({
    .picture = pic::air_brake_lever_in, .position = {130, -17}, .token = sim::token::air_brake_lever,
    .callback = nullptr,
    .pictures = 2,  // 0x2000 up at IN, 0x2003 down at EXT
    .image_flags = image_flags::moving});

static ELEMENT_HEADER* const aileron_trim_switch_children[] = {&air_brake_lever.header, nullptr};

static constinit ELEMENT_ICON aileron_trim_switch = frame::icon_element({
    .picture = pic::aileron_trim_rocker_centre, .position = {27, 36}, .token = 0, .callback = aileron_trim_switch_cb,
    .pictures = 3, .image_flags = image_flags::moving, .children = aileron_trim_switch_children});

static ELEMENT_HEADER* const rudder_trim_switch_children[] = {&aileron_trim_switch.header, nullptr};

static constinit ELEMENT_ICON rudder_trim_switch = frame::icon_element({
    .picture = pic::rudder_trim_switch_centre, .position = {39, 98}, .token = 0, .callback = rudder_trim_switch_cb,
    .pictures = 3, .image_flags = image_flags::moving, .children = rudder_trim_switch_children});

static ELEMENT_HEADER* const stab_trim_switch_children[] = {&rudder_trim_switch.header, nullptr};

static constinit ELEMENT_ICON stab_trim_switch = frame::icon_element({
    .picture = pic::stab_trim_knob_centre, .position = {112, 48}, .token = 0, .callback = stab_trim_switch_cb,
    .pictures = 3, .image_flags = image_flags::moving, .children = stab_trim_switch_children});

static ELEMENT_HEADER* const trim_controls_background_children[] = {&stab_trim_switch.header,
                                                                    nullptr};

static constinit ELEMENT_STATIC trim_controls_background = frame::static_element({
    .picture = pic::trim_controls_background, .position = {0, 0}, .image_flags = image_flags::still,
    .children = trim_controls_background_children});

static constinit MOUSERECT trim_controls_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0),
    frame::parent_area({130, -24, 48, 135}, 0xAB62),  // air brakes
    frame::child_handler({0, 0, 48, 135}, CURSOR_HAND, MOUSE_LEFTSINGLE, air_brake_lever_click),
    frame::parent_end(),
    frame::parent_area({26, 34, 64, 40}, 0xAB5F),  // aileron trim
    frame::child_handler({0, 0, 28, 40}, CURSOR_LEFTARROW, MOUSE_LEFTSINGLE, aileron_switch_left_click),
    frame::child_handler({37, 0, 28, 40}, CURSOR_RIGHTARROW, MOUSE_LEFTSINGLE, aileron_switch_right_click),
    frame::parent_end(),
    frame::parent_area({30, 90, 56, 46}, 0xAB7B),  // rudder trim
    frame::child_handler({0, 0, 23, 46}, CURSOR_LEFTARROW, MOUSE_LEFTSINGLE, rudder_switch_left_click),
    frame::child_handler({30, 0, 23, 46}, CURSOR_RIGHTARROW, MOUSE_LEFTSINGLE, rudder_switch_right_click),
    frame::parent_end(),
    frame::parent_area({98, 40, 44, 62}, 0xAB56),  // tailplane trim
    frame::child_handler({0, 0, 42, 30}, CURSOR_UPARROW, MOUSE_LEFTSINGLE | MOUSE_REPEAT, stab_switch_up_click),
    frame::child_handler({0, 44, 42, 30}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE | MOUSE_REPEAT, stab_switch_down_click),
    frame::parent_end(),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

KSV80_GAUGE(gauge::name, gauge::width_mm, trim_controls_background, trim_controls_mouse,
            .initialize = trim_controls_initialize, .update = trim_controls_update)
