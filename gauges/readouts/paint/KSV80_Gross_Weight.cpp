// The gross weight bezel: a grey plate with a screw in each corner around a
// black display window labelled AIRCRAFT GROSS WEIGHT at its top, where the
// load and gross weight readouts show, and a black rotary knob at the bottom
// centre (its left half takes the load down, its right half up).
#include <cmath>
#include <numbers>

#include "KSV80_Gross_Weight_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace gross_weight_art {

namespace pic = KSV80_Gross_Weight_pictures;

constexpr int width = 140, height = 88;
constexpr Rect window{12, 4, 116, 58};
constexpr Point knob_centre{69.5, 74.5};
constexpr double knob_radius = 11.5;

void display_window(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Sunk into the plate: shadow above and left, a lit lip below and right.
    cairo_rectangle(cr, window.x - 1, window.y - 1, window.w + 2, window.h + 2);
    set_colour(cr, colour::plate_shadow);
    cairo_fill(cr);
    cairo_rectangle(cr, window.x, window.y, window.w + 1, window.h + 1);
    set_colour(cr, shade(colour::plate_light, 1.15));
    cairo_fill(cr);
    cairo_rectangle(cr, window.x, window.y, window.w, window.h);
    set_colour(cr, colour::window_black);
    cairo_fill(cr);
    cairo_restore(cr);
    legend(c, {window.centre().x, window.y + 7.5}, "AIRCRAFT GROSS WEIGHT", 6);
}

// A small arrow on the plate beside the knob, pointing the way it counts.
void arrow(Canvas& c, double tip_x, double direction) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_move_to(cr, tip_x, knob_centre.y);
    cairo_line_to(cr, tip_x - 5 * direction, knob_centre.y - 3.5);
    cairo_line_to(cr, tip_x - 5 * direction, knob_centre.y + 3.5);
    cairo_close_path(cr);
    set_colour(cr, colour::legend);
    cairo_fill(cr);
    cairo_restore(cr);
}

void black_knob(Canvas& c) {
    cairo_t* cr = c.cr();
    const Point k = knob_centre;
    cairo_save(cr);
    // The knurled skirt: near-black with light ridges round its edge.
    lit_disc(cr, k, knob_radius, {0.6, 0.8}, 0.4, {{0.0, Rgb{62, 63, 66}}, {1.0, Rgb{14, 14, 14}}});
    for (int i = 0; i < 30; ++i) {
        const double a = i * 12.0;
        const Point outer = on_radius(k, knob_radius - 0.4, a);
        const Point inner = on_radius(k, knob_radius - 2.2, a);
        cairo_move_to(cr, inner.x, inner.y);
        cairo_line_to(cr, outer.x, outer.y);
        cairo_set_line_width(cr, 0.8);
        set_colour(cr, Rgb{92, 94, 98}, 0.8);
        cairo_stroke(cr);
    }
    // The cap, lit from the top left, with a white index line.
    const double cap = knob_radius - 3;
    cairo_arc(cr, k.x, k.y, cap, 0, 2 * std::numbers::pi);
    cairo_pattern_t* top =
        cairo_pattern_create_radial(k.x - cap * 0.4, k.y - cap * 0.45, 0, k.x, k.y, cap);
    add_stop(top, 0.0, Rgb{70, 71, 75});
    add_stop(top, 1.0, Rgb{18, 18, 20});
    cairo_set_source(cr, top);
    cairo_fill(cr);
    cairo_pattern_destroy(top);
    cairo_move_to(cr, k.x, k.y - 2);
    cairo_line_to(cr, k.x, k.y - cap + 0.8);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_colour(cr, colour::marking);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace gross_weight_art

void paint_KSV80_Gross_Weight(PictureSet& pictures) {
    using namespace gross_weight_art;
    Canvas c(width, height);
    plate(c, {0, 0, width, height}, 3);
    for (const Point p : {Point{6.5, 6.5}, Point{width - 6.5, 6.5}, Point{6.5, height - 6.5},
                          Point{width - 6.5, height - 6.5}})
        screw(c, p, 2.6, 45);
    display_window(c);
    arrow(c, knob_centre.x - knob_radius - 16, -1);  // down
    arrow(c, knob_centre.x + knob_radius + 16, 1);   // up
    black_knob(c);
    pictures.add(pic::gross_weight_background, c);
}

}  // namespace paint
