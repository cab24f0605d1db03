// KSV80_PLD: the panel-light glow, drawn only while the panel lighting is on.
#include "frame/gauge_frame.h"
#include "frame/simulator.h"

#include "KSV80_PLD_pictures.h"
#include "KSV80_PLD_gauge.h"

namespace pic = KSV80_PLD_pictures;
namespace gauge = KSV80_PLD_gauge;

// clang-format off
static constinit MODULE_VAR panel_lighting_token = frame::token(sim::token::panel_lighting);  // 10

static constinit ELEMENT_STATIC panel_glow = frame::static_element({
    .picture = pic::panel_light_glow, .position = {0, 0}, .image_flags = image_flags::moving});
// clang-format on

// Replaces the standard update: the glow is the gauge's only element, and the
// element list is not updated at all.
static void FSAPI panel_glow_update() {
    frame::set_shown(panel_glow.header, frame::read_token(panel_lighting_token) > 0);
}

KSV80_GAUGE(gauge::name, gauge::width_mm, panel_glow, nullptr, .update = panel_glow_update)
