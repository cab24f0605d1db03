// The thrust levers: a light grip, shading darker downwards, on a grey shaft
// 6 pixels wide. The outer levers' shafts lean in towards the middle lever,
// so the three grips sit side by side while the shafts gather. The gauge's
// background is entirely see-through: only the levers carry a picture.
//
// The grip is a handle in its upper rows and a darker collar below that
// joins the shaft. At idle (throttle 0) the gauge's bottom edge cuts the
// lever 17 rows below the grip's top, so the handle is kept within those
// rows: only the collar goes out of sight.
#include <cmath>

#include "KSV80_Thrust_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace thrust_art {

namespace pic = KSV80_Thrust_pictures;

constexpr double grip_size = 26, shaft_width = 6;
// Rows of the lever that show at idle: from the lever's top edge, which the
// sliders place at y 43 for a throttle of 0, to the gauge's bottom edge.
constexpr double idle_top = 43;
constexpr double handle_height = pic::thrust_background.height - idle_top;

void handle(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const double r = 4;
    auto outline = [&](double inset) {
        rounded_rect(cr, {inset, inset, grip_size - 2 * inset, handle_height - 0.5 - 2 * inset},
                     r - inset);
    };
    // A dark rim, then the face: light at the top, darker downwards.
    outline(0);
    set_colour(cr, Rgb{70, 72, 76});
    cairo_fill(cr);
    outline(1);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 1, 0, handle_height - 1.5);
    add_stop(face, 0.0, Rgb{236, 236, 230});
    add_stop(face, 0.5, Rgb{204, 205, 202});
    add_stop(face, 1.0, Rgb{140, 142, 146});
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    // Rounded across: a soft highlight on the left, shade on the right.
    cairo_pattern_t* across = cairo_pattern_create_linear(1, 0, grip_size - 1, 0);
    add_stop(across, 0.0, Rgb{255, 255, 255}, 0.0);
    add_stop(across, 0.25, Rgb{255, 255, 255}, 0.18);
    add_stop(across, 0.6, Rgb{0, 0, 0}, 0.0);
    add_stop(across, 1.0, Rgb{0, 0, 0}, 0.22);
    cairo_set_source(cr, across);
    cairo_fill(cr);
    cairo_pattern_destroy(across);
    // Finger grooves across the lower half of the handle.
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 3; ++i) {
        const double y = 7.5 + 2.5 * i;
        cairo_move_to(cr, 4, y);
        cairo_line_to(cr, grip_size - 4, y);
        set_colour(cr, Rgb{86, 88, 92}, 0.75);
        cairo_stroke(cr);
        cairo_move_to(cr, 4, y + 1);
        cairo_line_to(cr, grip_size - 4, y + 1);
        set_colour(cr, Rgb{230, 230, 226}, 0.35);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The collar under the handle: from the handle's width at its bottom edge to
// a little more than the shaft's at the grip's foot, over the shaft's centre,
// shading darker downwards.
void collar(Canvas& c, double shaft_centre) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const double top = handle_height - 1.5, bottom = grip_size, mid = grip_size / 2;
    const double top_half = 8, bottom_half = shaft_width / 2 + 1;
    cairo_move_to(cr, mid - top_half, top);
    cairo_line_to(cr, mid + top_half, top);
    cairo_line_to(cr, shaft_centre + bottom_half, bottom);
    cairo_line_to(cr, shaft_centre - bottom_half, bottom);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
    add_stop(p, 0.0, Rgb{128, 130, 134});
    add_stop(p, 1.0, Rgb{72, 74, 78});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 0.8);
    set_colour(cr, Rgb{56, 58, 62});
    cairo_stroke(cr);
    cairo_restore(cr);
}

// shaft_left: the shaft's left edge in the picture.
void lever(PictureSet& pictures, const frame::Picture& picture, double shaft_left) {
    Canvas c(picture);
    const double centre = shaft_left + shaft_width / 2;
    metal_bar(c, {centre, grip_size - 2}, {centre, static_cast<double>(picture.height)},
              shaft_width, Rgb{140, 143, 148});
    collar(c, centre);
    handle(c);
    pictures.add(picture, c);
}

}  // namespace thrust_art

void paint_KSV80_Thrust(PictureSet& pictures) {
    using namespace thrust_art;
    Canvas background(pic::thrust_background);  // entirely see-through: it gives the gauge its size
    pictures.add(pic::thrust_background, background);
    lever(pictures, pic::thrust_lever_left, 17);    // towards the middle lever
    lever(pictures, pic::thrust_lever_middle, 10);  // centred
    lever(pictures, pic::thrust_lever_right, 3);    // towards the middle lever
}

}  // namespace paint
