// KSV80_Overhead_Display_Toggle: a button that shows or hides the overhead
// panel's window. The host sends the event itself when the button is clicked.
#include "frame/gauge_frame.h"
#include "frame/simulator.h"

#include "KSV80_Overhead_Display_Toggle_pictures.h"
#include "KSV80_Overhead_Display_Toggle_gauge.h"

namespace pic = KSV80_Overhead_Display_Toggle_pictures;
namespace gauge = KSV80_Overhead_Display_Toggle_gauge;

// clang-format off
static constinit ELEMENT_STATIC overhead_toggle_button = frame::static_element({
    .picture = pic::overhead_display_toggle_button, .position = {0, 0}, .image_flags = image_flags::still});

static constinit MOUSERECT overhead_toggle_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 39118),
    frame::child_event({0, 0, 19, 19}, CURSOR_HAND, MOUSE_LEFTSINGLE, sim::event::overhead_window_toggle),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

KSV80_GAUGE(gauge::name, gauge::width_mm, overhead_toggle_button, overhead_toggle_mouse)
