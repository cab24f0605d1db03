// KSV80_Gear: the gear lever, its lever lock and the emergency gear handle.
// The lever's picture follows token 331 and a click on it sends the gear
// event. The lock and the emergency handle exist only on the panel: two
// module flags, the lock shown by the update routine and blocking lever
// clicks, the handle moving only while the gear lever is down.
#include "frame/gauge_frame.h"
#include "frame/simulator.h"

#include "KSV80_Gear_pictures.h"
#include "KSV80_Gear_gauge.h"

namespace pic = KSV80_Gear_pictures;
namespace gauge = KSV80_Gear_gauge;

// The emergency handle moves only with the gear lever fully down.
constexpr double gear_lever_down_above = 16380;

static uint8_t gear_lever_locked = 0;
static uint8_t emergency_gear_pulled = 0;

static constinit MODULE_VAR gear_lever_token = frame::token(sim::token::gear_lever);  // 331

static double FSAPI emergency_gear_cb(MODULE_VAR*) { return emergency_gear_pulled ? 1 : 0; }

// 0 is up; any other position, also one in transit, is drawn down.
static double FSAPI gear_lever_cb(MODULE_VAR* source) { return source->var_value == 0 ? 1 : 0; }

// The simulator reverses its gear lever on the one event.
static int32_t FSAPI gear_lever_click(PIXPOINT*, FLAGS32) {
    if (!gear_lever_locked) frame::panels()->trigger_key_event(sim::event::gear_toggle, 0);
    return 0;
}

static int32_t FSAPI gear_lock_click(PIXPOINT*, FLAGS32) {
    gear_lever_locked = gear_lever_locked == 0 ? 1 : 0;
    return 0;
}

static int32_t FSAPI emergency_gear_click(PIXPOINT*, FLAGS32) {
    if (frame::read_token(gear_lever_token) > gear_lever_down_above)
        emergency_gear_pulled = emergency_gear_pulled == 0 ? 1 : 0;
    return 0;
}

// clang-format off
static constinit ELEMENT_ICON gear_lever_lock = frame::icon_element({
    .picture = pic::gear_lever_lock, .position = {-12, 72}, .token = 0, .callback = nullptr,
    .pictures = 1, .image_flags = image_flags::moving});

static ELEMENT_HEADER* const gear_lever_children[] = {&gear_lever_lock.header, nullptr};

static constinit ELEMENT_ICON gear_lever = frame::icon_element({
    .picture = pic::gear_lever_down, .position = {23, -5}, .token = sim::token::gear_lever, .callback = gear_lever_cb,
    .pictures = 2,  // 0x3000 down, 0x3003 up
    .image_flags = image_flags::moving, .children = gear_lever_children});

static ELEMENT_HEADER* const emergency_gear_handle_children[] = {&gear_lever.header, nullptr};

static constinit ELEMENT_ICON emergency_gear_handle = frame::icon_element({
    .picture = pic::emergency_gear_stowed, .position = {94, 11}, .token = 0, .callback = emergency_gear_cb,
    .pictures = 2,  // 0x4000 stowed, 0x4003 pulled
    .image_flags = image_flags::moving, .children = emergency_gear_handle_children});

static ELEMENT_HEADER* const gear_panel_background_children[] = {&emergency_gear_handle.header,
                                                                 nullptr};

static constinit ELEMENT_STATIC gear_panel_background = frame::static_element({
    .picture = pic::gear_panel_background, .position = {0, 0}, .image_flags = image_flags::moving,
    .children = gear_panel_background_children});

static constinit MOUSERECT gear_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0),
    frame::parent_area({22, 0, 40, 190}, 0xAB30),  // gear lever
    frame::child_handler({0, 0, 40, 190}, CURSOR_HAND, MOUSE_LEFTSINGLE, gear_lever_click),
    frame::parent_end(),
    frame::child_handler({-10, 72, 25, 36}, CURSOR_HAND, MOUSE_LEFTSINGLE, gear_lock_click),
    frame::child_handler({102, 11, 60, 126}, CURSOR_HAND, MOUSE_LEFTSINGLE, emergency_gear_click),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

// The lock is released whenever the gauge starts; the emergency handle stays.
static void FSAPI gear_initialize() {
    frame::standard_initialize();
    gear_lever_locked = 0;
}

static void FSAPI gear_update() {
    frame::standard_update();
    frame::set_shown(gear_lever_lock.header, gear_lever_locked != 0);
}

KSV80_GAUGE(gauge::name, gauge::width_mm, gear_panel_background, gear_mouse,
            .initialize = gear_initialize, .update = gear_update)
