// The flap lever: a grey plate with four screws, the FLAPS title, the four
// detent legends one below the other with their ticks, and the lever slot
// to their right; the lever pictures show the grey handle with its knob at
// each detent. The lever pictures lie at (50, -24) on the plate and reach 24
// pixels above it and 54 below; their knob stays over the click areas
// (x 24 to 74).
#include <cairo.h>

#include <array>

#include "KSV80_Flap_Control_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace flap_control_art {

namespace pic = KSV80_Flap_Control_pictures;

constexpr int plate_width = 139, plate_height = 164;
constexpr int lever_width = 50, lever_height = 242;
constexpr Point lever_position{50, -24};

// The slot's centre line and ends, and each detent's height on the plate:
// CLEAN and SLATS above the gate, the two flap settings below it.
constexpr double slot_x = 62, slot_top = 12, slot_bottom = 154;
constexpr std::array<double, 4> detent_y{22, 56, 114, 144};
constexpr std::array<const char*, 4> detent_legends{"CLEAN", "SLATS", "20\u00B0\nFLAPS+SLATS",
                                                    "48\u00B0\nFLAPS+SLATS"};

// The knob stands this far above its base in the slot: the handle leans
// towards the pilot.
constexpr double knob_rise = 10;

// A legend narrowed to fit `room` pixels, centred on `at`.
void fitted_legend(Canvas& c, Point at, std::string_view text, double cap, double room) {
    Canvas probe(c.width(), c.height());
    const double width = legend(probe, at, text, cap);
    const double squeeze = width > room ? room / width : 1.0;
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_scale(cr, squeeze, 1.0);
    legend(c, {0, 0}, text, cap);
    cairo_restore(cr);
}

void lever_plate(Canvas& c) {
    cairo_t* cr = c.cr();
    plate(c, {0, 0, double(plate_width), double(plate_height)}, 2.5);
    for (Point p : {Point{5, 5}, Point{134, 5}, Point{5, 159}, Point{134, 159}}) screw(c, p, 2.2);

    // The slot: a dark groove with a lit lower lip, a wider gate at each detent.
    cairo_save(cr);
    const double half = 3;
    cairo_rectangle(cr, slot_x - half - 1, slot_top - 1, 2 * half + 2, slot_bottom - slot_top + 2);
    fill_with(cr, colour::plate_shadow);
    cairo_rectangle(cr, slot_x - half, slot_top, 2 * half + 1, slot_bottom - slot_top + 1);
    fill_with(cr, shade(colour::plate_light, 1.15));
    cairo_rectangle(cr, slot_x - half, slot_top, 2 * half, slot_bottom - slot_top);
    fill_with(cr, colour::face_black);
    for (double y : detent_y) {
        cairo_rectangle(cr, slot_x - half - 2, y - 2.5, 2 * half + 4, 5);
        fill_with(cr, colour::face_black);
    }
    cairo_restore(cr);

    // Detent ticks from the legends to the slot, and the legends.
    cairo_save(cr);
    set_colour(cr, colour::legend);
    for (double y : detent_y) {
        cairo_rectangle(cr, 51, y - 1, 5, 2);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    for (std::size_t i = 0; i < detent_y.size(); ++i)
        fitted_legend(c, {27.5, detent_y[i]}, detent_legends[i], 6, 45);

    // The title on the free side of the slot.
    fitted_legend(c, {102, 22}, "FLAPS", 9, 50);
}

// The handle at one detent, in the lever picture's own pixels: a metal stem
// from its base in the slot up to the knob, and a grey grip with ridges.
void lever(Canvas& c, double detent_on_plate) {
    const double base_y = detent_on_plate - lever_position.y;
    const double x = slot_x - lever_position.x;
    const double knob_y = base_y - knob_rise;
    cairo_t* cr = c.cr();
    // A soft shadow of the handle on the plate, below right.
    cairo_save(cr);
    cairo_rectangle(cr, x - 10.5, knob_y - 4, 23, 14);
    set_colour(cr, colour::plate_shadow, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
    metal_bar(c, {x, base_y + 2}, {x, knob_y}, 4);
    // The grip: a wide rounded bar with a lighter top.
    cairo_save(cr);
    const Rect grip{x - 12, knob_y - 6, 24, 12};
    rounded_rect(cr, grip, 4);
    fill_with(cr, Rgb{44, 46, 50});
    rounded_rect(cr, {grip.x + 0.7, grip.y + 0.7, grip.w - 1.4, grip.h - 1.4}, 3.4);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, grip.y, 0, grip.y + grip.h);
    add_stop(p, 0.0, Rgb{200, 203, 208});
    add_stop(p, 0.35, Rgb{160, 164, 170});
    add_stop(p, 1.0, Rgb{96, 99, 104});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Ridges across the grip.
    for (int i = -2; i <= 2; ++i) {
        cairo_rectangle(cr, x + i * 4 - 0.5, grip.y + 2.5, 1, grip.h - 5);
        fill_with(cr, Rgb{84, 87, 92});
    }
    cairo_restore(cr);
}

}  // namespace flap_control_art

void paint_KSV80_Flap_Control(PictureSet& pictures) {
    using namespace flap_control_art;
    Canvas plate_picture(plate_width, plate_height);
    lever_plate(plate_picture);
    pictures.add(pic::flap_lever_plate, plate_picture);

    const std::array<frame::Picture, 4> detents{pic::flap_lever_clean, pic::flap_lever_slats,
                                                pic::flap_lever_20, pic::flap_lever_48};
    for (std::size_t i = 0; i < detent_y.size(); ++i) {
        Canvas lever_picture(lever_width, lever_height);
        lever(lever_picture, detent_y[i]);
        pictures.add(detents[i], lever_picture);
    }
}

}  // namespace paint
