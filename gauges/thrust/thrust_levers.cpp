// KSV80_Thrust: the three thrust levers. Each lever's picture follows its
// engine's throttle token through a slider; dragging a lever sends that
// engine's throttle event with a value taken from the pointer's height. The
// gauge keeps no state of its own.
#include "frame/gauge_frame.h"
#include "frame/simulator.h"

#include "KSV80_Thrust_pictures.h"
#include "KSV80_Thrust_gauge.h"

namespace pic = KSV80_Thrust_pictures;
namespace gauge = KSV80_Thrust_gauge;

// The throttle value for a drag point: 16384 at the area's top row, 276 less
// per pixel downwards (4240 at the bottom row). Points far outside the area
// take the same 32-bit two's-complement result, computed without overflow.
static uint32_t throttle_for_drag(int32_t y) {
    const int64_t value = 16384 - 276 * static_cast<int64_t>(y);
    return static_cast<uint32_t>(value);  // modulo 2^32
}

static int32_t FSAPI thrust_lever_left_click(PIXPOINT* point, FLAGS32) {
    frame::panels()->trigger_key_event(sim::event::throttle_left_set, throttle_for_drag(point->y));
    return 0;
}

static int32_t FSAPI thrust_lever_middle_click(PIXPOINT* point, FLAGS32) {
    frame::panels()->trigger_key_event(sim::event::throttle_middle_set,
                                       throttle_for_drag(point->y));
    return 0;
}

static int32_t FSAPI thrust_lever_right_click(PIXPOINT* point, FLAGS32) {
    frame::panels()->trigger_key_event(sim::event::throttle_right_set, throttle_for_drag(point->y));
    return 0;
}

// Pixels per throttle unit: 16384 lifts a lever by 41.78 pixels.
constexpr double lever_scale = -0.00255;

// clang-format off
static constinit ELEMENT_SLIDER thrust_lever_left = frame::slider_element({
    .picture = pic::thrust_lever_left, .position = {1, 43},
    .token_x = 0, .callback_x = nullptr, .scale_x = 0,
    .token_y = sim::token::throttle_left, .callback_y = nullptr, .scale_y = lever_scale,
    .image_flags = image_flags::moving});
static constinit ELEMENT_SLIDER thrust_lever_middle = frame::slider_element({
    .picture = pic::thrust_lever_middle, .position = {29, 43},
    .token_x = 0, .callback_x = nullptr, .scale_x = 0,
    .token_y = sim::token::throttle_middle, .callback_y = nullptr, .scale_y = lever_scale,
    .image_flags = image_flags::moving});
static constinit ELEMENT_SLIDER thrust_lever_right = frame::slider_element({
    .picture = pic::thrust_lever_right, .position = {57, 43},
    .token_x = 0, .callback_x = nullptr, .scale_x = 0,
    .token_y = sim::token::throttle_right, .callback_y = nullptr, .scale_y = lever_scale,
    .image_flags = image_flags::moving});

static ELEMENT_HEADER* const thrust_levers[] = {
    &thrust_lever_left.header, &thrust_lever_middle.header, &thrust_lever_right.header, nullptr};

static constinit ELEMENT_STATIC thrust_background = frame::static_element({
    .picture = pic::thrust_background, .position = {0, 0}, .image_flags = image_flags::still,
    .children = thrust_levers});

static constinit MOUSERECT thrust_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0),
    frame::parent_area({0, 0, 84, 45}, 0xAB6E),
    frame::child_handler({0, 5, 26, 45}, CURSOR_HAND, MOUSE_LEFTDRAG, thrust_lever_left_click),
    frame::child_handler({29, 5, 26, 45}, CURSOR_HAND, MOUSE_LEFTDRAG, thrust_lever_middle_click),
    frame::child_handler({57, 5, 26, 45}, CURSOR_HAND, MOUSE_LEFTDRAG, thrust_lever_right_click),
    frame::parent_end(),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

KSV80_GAUGE(gauge::name, gauge::width_mm, thrust_background, thrust_mouse)
