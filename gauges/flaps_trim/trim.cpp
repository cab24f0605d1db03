// KSV80_Trim: the trim position indicator. The stabilizer pointer follows
// token 783 on its vertical scale, the aileron and rudder needles follow
// tokens 785 and 787 on their arcs. Clicks beside the arcs trim aileron and
// rudder up to a fixed limit; the areas over the stabilizer scale carry the
// pitch trim events, repeated while held. The gauge keeps no state.
#include "frame/simulator.h"
#include "gauges/flaps_trim/trim_calibrations.h"

#include "KSV80_Trim_pictures.h"
#include "KSV80_Trim_gauge.h"

namespace pic = KSV80_Trim_pictures;
namespace gauge = KSV80_Trim_gauge;

// Trim clicks stop at plus or minus 0.063 of the trim token, compared as a
// double after scaling by 1000, just as the trim switch panel does.
constexpr double trim_click_limit = 63;

// The handlers' own token records, read just before sending.
// clang-format off
static constinit MODULE_VAR aileron_trim_token = frame::token(sim::token::aileron_trim);  // 785
static constinit MODULE_VAR rudder_trim_token = frame::token(sim::token::rudder_trim);  // 787
// clang-format on

static double FSAPI aileron_trim_needle_cb(MODULE_VAR* source) { return source->var_value * 10000; }

// The rudder arc spans ten times the trim range of the aileron arc.
static double FSAPI rudder_trim_needle_cb(MODULE_VAR* source) { return source->var_value * 1000; }

static int32_t FSAPI aileron_trim_left_click(PIXPOINT*, FLAGS32) {
    if (frame::stored(frame::read_token(aileron_trim_token) * 1000) > -trim_click_limit)
        frame::panels()->trigger_key_event(sim::event::aileron_trim_left, 0);
    return 0;
}

static int32_t FSAPI aileron_trim_right_click(PIXPOINT*, FLAGS32) {
    if (frame::stored(frame::read_token(aileron_trim_token) * 1000) < trim_click_limit)
        frame::panels()->trigger_key_event(sim::event::aileron_trim_right, 0);
    return 0;
}

static int32_t FSAPI rudder_trim_left_click(PIXPOINT*, FLAGS32) {
    if (frame::stored(frame::read_token(rudder_trim_token) * 1000) > -trim_click_limit)
        frame::panels()->trigger_key_event(sim::event::rudder_trim_left, 0);
    return 0;
}

static int32_t FSAPI rudder_trim_right_click(PIXPOINT*, FLAGS32) {
    if (frame::stored(frame::read_token(rudder_trim_token) * 1000) < trim_click_limit)
        frame::panels()->trigger_key_event(sim::event::rudder_trim_right, 0);
    return 0;
}

// clang-format off
static constinit ELEMENT_STATIC trim_placard = frame::static_element({
    .picture = pic::trim_placard, .position = {0, 49}, .image_flags = image_flags::still});

static ELEMENT_HEADER* const aileron_trim_needle_children[] = {&trim_placard.header, nullptr};

static constinit ELEMENT_NEEDLE aileron_trim_needle = frame::needle_element({
    .picture = pic::trim_needle, .position = trim::aileron_needle_pivot, .pivot = {1, 7}, .tip = {49, 7},
    .token = sim::token::aileron_trim, .callback = aileron_trim_needle_cb,
    .calibration = trim::aileron_trim_calibration,
    .calibration_entries = frame::count(trim::aileron_trim_calibration),
    .image_flags = image_flags::needle, .children = aileron_trim_needle_children});

static ELEMENT_HEADER* const rudder_trim_needle_children[] = {&aileron_trim_needle.header, nullptr};

static constinit ELEMENT_NEEDLE rudder_trim_needle = frame::needle_element({
    .picture = pic::trim_needle, .position = trim::rudder_needle_pivot, .pivot = {1, 7}, .tip = {49, 7},
    .token = sim::token::rudder_trim, .callback = rudder_trim_needle_cb,
    .calibration = trim::rudder_trim_calibration,
    .calibration_entries = frame::count(trim::rudder_trim_calibration),
    .image_flags = image_flags::needle, .children = rudder_trim_needle_children});

static ELEMENT_HEADER* const stab_trim_pointer_children[] = {&rudder_trim_needle.header, nullptr};

static constinit ELEMENT_SLIDER stab_trim_pointer = frame::slider_element({
    .picture = pic::stab_trim_pointer, .position = trim::stab_pointer_position,
    .token_x = 0, .callback_x = nullptr, .scale_x = 0.0,
    .token_y = sim::token::stabilizer_trim, .callback_y = nullptr, .scale_y = trim::stab_pointer_scale,
    .image_flags = image_flags::moving_face, .children = stab_trim_pointer_children});

static ELEMENT_HEADER* const trim_scales_children[] = {&stab_trim_pointer.header, nullptr};

static constinit ELEMENT_STATIC trim_scales = frame::static_element({
    .picture = pic::trim_scales, .position = {0, 0}, .image_flags = image_flags::face,
    .children = trim_scales_children});

static ELEMENT_HEADER* const trim_background_children[] = {&trim_scales.header, nullptr};

static constinit ELEMENT_STATIC trim_background = frame::static_element({
    .picture = pic::trim_background, .position = {0, 0}, .image_flags = image_flags::still,
    .children = trim_background_children});

static constinit MOUSERECT trim_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0),
    frame::child_handler({0, 5, 36, 80}, CURSOR_LEFTARROW, MOUSE_LEFTSINGLE, aileron_trim_left_click),
    frame::child_handler({51, 5, 36, 80}, CURSOR_RIGHTARROW, MOUSE_LEFTSINGLE, aileron_trim_right_click),
    frame::child_handler({0, 115, 36, 80}, CURSOR_LEFTARROW, MOUSE_LEFTSINGLE, rudder_trim_left_click),
    frame::child_handler({51, 115, 36, 80}, CURSOR_RIGHTARROW, MOUSE_LEFTSINGLE, rudder_trim_right_click),
    frame::child_event({90, 12, 58, 70}, CURSOR_UPARROW, MOUSE_LEFTSINGLE | MOUSE_REPEAT,
                       sim::event::stabilizer_trim_nose_down),
    frame::child_event({90, 110, 58, 70}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE | MOUSE_REPEAT,
                       sim::event::stabilizer_trim_nose_up),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

KSV80_GAUGE(gauge::name, gauge::width_mm, trim_background, trim_mouse)
