// KSV80_Flap_Control: the four-detent flap lever. It is not dragged: a click
// above the handle's middle sends one flap step up, below it one step down,
// and the lever picture follows the simulator's flap lever (token 328).
#include "frame/simulator.h"
#include "gauges/flaps_trim/flaps.h"

#include "KSV80_Flap_Control_pictures.h"
#include "KSV80_Flap_Control_gauge.h"

namespace pic = KSV80_Flap_Control_pictures;
namespace gauge = KSV80_Flap_Control_gauge;

// The detent the simulator's flap lever stands at.
static double FSAPI flap_lever_cb(MODULE_VAR* flap_lever) {
    return flaps::flap_detent(flap_lever->var_value);
}

// clang-format off
static constinit ELEMENT_ICON flap_lever = frame::icon_element(
    {.picture = pic::flap_lever_clean, .position = {50, -24}, .token = sim::token::flap_lever,
    .callback = flap_lever_cb,
     .pictures = 4,  // 0x1000 CLEAN, 0x1003 SLATS, 0x1006 20, 0x1009 48
     .image_flags = image_flags::moving});

static ELEMENT_HEADER* const flap_panel_children[] = {&flap_lever.header, nullptr};

static constinit ELEMENT_STATIC flap_panel_background = frame::static_element(
    {.picture = pic::flap_lever_plate, .position = {0, 0}, .image_flags = image_flags::still,
     .children = flap_panel_children});

// The two areas leave a 15-pixel band between them that reacts to nothing.
static constinit MOUSERECT flap_control_mouse[] = {
    frame::parent_area({24, -14, 0, 0}, 0xAB7E),
    frame::child_event({0, 0, 50, 100}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, sim::event::flaps_up),    // flaps up
    frame::child_event({0, 115, 50, 100}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE, sim::event::flaps_down),  // flaps down
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

KSV80_GAUGE(gauge::name, gauge::width_mm, flap_panel_background, flap_control_mouse)
