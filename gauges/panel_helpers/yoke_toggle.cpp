// KSV80_yoke_Toggle: a button that shows or hides the yoke. The host sends
// the event itself when the button is clicked.
#include "frame/gauge_frame.h"
#include "frame/simulator.h"

#include "KSV80_yoke_Toggle_pictures.h"
#include "KSV80_yoke_Toggle_gauge.h"

namespace pic = KSV80_yoke_Toggle_pictures;
namespace gauge = KSV80_yoke_Toggle_gauge;

// clang-format off
static constinit ELEMENT_STATIC yoke_toggle_button = frame::static_element({
    .picture = pic::yoke_toggle_button, .position = {0, 0}, .image_flags = image_flags::still});

static constinit MOUSERECT yoke_toggle_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 39116),
    frame::child_event({0, 0, 19, 19}, CURSOR_HAND, MOUSE_LEFTSINGLE, sim::event::yoke_toggle),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

// The gauge name differs from the module's: capital Y, doubled final e.
KSV80_GAUGE(gauge::name, gauge::width_mm, yoke_toggle_button, yoke_toggle_mouse)
