// The thrust levers: a light grip, shading darker downwards, on a grey shaft
// 6 pixels wide. The outer levers' shafts lean in towards the middle lever,
// so the three grips sit side by side while the shafts gather. The gauge's
// background is entirely see-through: only the levers carry a picture.
#include <cmath>

#include "KSV80_Thrust_pictures.h"
#include "modules.h"

namespace paint {

namespace pic = KSV80_Thrust_pictures;

namespace {

constexpr double grip_size = 26, shaft_width = 6;

void grip(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const double r = 4;
    auto outline = [&](double inset) {
        rounded_rect(cr, {inset, inset, grip_size - 2 * inset, grip_size - 2 * inset}, r - inset);
    };
    // A dark rim, then the face: light at the top, darker downwards.
    outline(0);
    set_colour(cr, Rgb{70, 72, 76});
    cairo_fill(cr);
    outline(1);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 1, 0, grip_size - 1);
    cairo_pattern_add_color_stop_rgb(face, 0.0, 236 / 255.0, 236 / 255.0, 230 / 255.0);
    cairo_pattern_add_color_stop_rgb(face, 0.45, 200 / 255.0, 201 / 255.0, 198 / 255.0);
    cairo_pattern_add_color_stop_rgb(face, 1.0, 120 / 255.0, 122 / 255.0, 126 / 255.0);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    // Rounded across: a soft highlight on the left, shade on the right.
    cairo_pattern_t* across = cairo_pattern_create_linear(1, 0, grip_size - 1, 0);
    cairo_pattern_add_color_stop_rgba(across, 0.0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(across, 0.25, 1, 1, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(across, 0.6, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(across, 1.0, 0, 0, 0, 0.22);
    cairo_set_source(cr, across);
    cairo_fill(cr);
    cairo_pattern_destroy(across);
    // Finger grooves across the lower half of the grip.
    for (int i = 0; i < 4; ++i) {
        const double y = 13.5 + 3 * i;
        cairo_move_to(cr, 4, y);
        cairo_line_to(cr, grip_size - 4, y);
        set_colour(cr, Rgb{86, 88, 92}, 0.75);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, 4, y + 1);
        cairo_line_to(cr, grip_size - 4, y + 1);
        set_colour(cr, Rgb{230, 230, 226}, 0.35);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// shaft_left: the shaft's left edge in the picture.
void lever(PictureSet& pictures, const frame::Picture& picture, double shaft_left) {
    Canvas c(picture);
    const double centre = shaft_left + shaft_width / 2;
    metal_bar(c, {centre, grip_size - 2}, {centre, static_cast<double>(picture.height)}, shaft_width,
              Rgb{140, 143, 148});
    grip(c);
    pictures.add(picture, c);
}

}  // namespace

void paint_KSV80_Thrust(PictureSet& pictures) {
    Canvas background(pic::thrust_background);  // entirely see-through: it gives the gauge its size
    pictures.add(pic::thrust_background, background);
    lever(pictures, pic::thrust_lever_left, 17);    // towards the middle lever
    lever(pictures, pic::thrust_lever_middle, 10);  // centred
    lever(pictures, pic::thrust_lever_right, 3);    // towards the middle lever
}

}  // namespace paint
