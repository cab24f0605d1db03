// KSV80_PBrake: the parking brake T-handle. It is all records: the handle's
// picture follows token 323, and the host sends the brake event on a click.
#include "frame/gauge_frame.h"
#include "frame/simulator.h"

#include "KSV80_PBrake_pictures.h"
#include "KSV80_PBrake_gauge.h"

namespace pic = KSV80_PBrake_pictures;
namespace gauge = KSV80_PBrake_gauge;

// clang-format off
static constinit ELEMENT_ICON parking_brake_handle = frame::icon_element({
    .picture = pic::parking_brake_handle_level, .position = {0, 0}, .token = sim::token::parking_brake,
    .callback = nullptr,
    .pictures = 2,  // 0x2000 level, 0x2003 turned
    .image_flags = image_flags::moving});

static ELEMENT_HEADER* const parking_brake_children[] = {&parking_brake_handle.header, nullptr};

static constinit ELEMENT_STATIC parking_brake_background = frame::static_element({
    .picture = pic::parking_brake_background, .position = {0, 0}, .image_flags = image_flags::still,
    .children = parking_brake_children});

static constinit MOUSERECT parking_brake_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0xAB51),
    frame::child_event({0, 0, 100, 40}, CURSOR_HAND, MOUSE_LEFTSINGLE, sim::event::parking_brake_toggle),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

KSV80_GAUGE(gauge::name, gauge::width_mm, parking_brake_background, parking_brake_mouse)
