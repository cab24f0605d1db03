// The gear lever panel: a grey plate with four screws, the lever slot (UP and
// DN beside it), a red push button at the top and a small latch housing at
// the left edge; black to its right, where the emergency handle hangs. The lever down (a long stem
// to the red lit knob at the bottom) and up (the knob at the top), the lever
// lock with its red ribbed grips, and the red EMERG GEAR PULL handle stowed
// and swung out.
#include <cmath>
#include <numbers>

#include "KSV80_Gear_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace gear_art {

namespace pic = KSV80_Gear_pictures;

constexpr int width = 164, height = 195;
constexpr double plate_width = 88;

// The lever pictures stand at (23, -5) on the gauge; the slot runs down their
// middle.
constexpr double lever_x = 23, lever_y = -5, lever_width = 42;
constexpr double slot_centre_x = lever_x + lever_width / 2;
constexpr double slot_top = 10, slot_bottom = 186;

void gradient(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb a, Rgb b) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    add_stop(p, 0, a);
    add_stop(p, 1, b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void background(PictureSet& pictures) {
    Canvas c(width, height);
    cairo_t* cr = c.cr();
    plate(c, {0, 0, plate_width, height}, 3);
    for (const Point p : {Point{6.5, 6.5}, Point{plate_width - 6.5, 6.5}, Point{6.5, height - 6.5},
                          Point{plate_width - 6.5, height - 6.5}})
        screw(c, p, 2.4);
    cairo_save(cr);
    // The lever slot, cut into the plate.
    const Rect slot{slot_centre_x - 5, slot_top, 10, slot_bottom - slot_top};
    fill(cr, {slot.x - 1, slot.y - 1, slot.w + 2, slot.h + 2}, 5, Rgb{116, 120, 126});
    fill(cr, {slot.x - 1, slot.y - 1, slot.w + 1, slot.h + 1}, 5, colour::plate_shadow);
    fill(cr, slot, 5, colour::face_black);
    // The red push button at the top right of the slot.
    const Point button{73, 24};
    cairo_arc(cr, button.x, button.y, 7, 0, 2 * std::numbers::pi);
    set_colour(cr, colour::plate_shadow);
    cairo_fill(cr);
    cairo_arc(cr, button.x - 0.3, button.y - 0.3, 6, 0, 2 * std::numbers::pi);
    set_colour(cr, Rgb{150, 154, 160});
    cairo_fill(cr);
    cairo_arc(cr, button.x - 0.3, button.y - 0.3, 4.6, 0, 2 * std::numbers::pi);
    cairo_pattern_t* b =
        cairo_pattern_create_radial(button.x - 2, button.y - 2, 0.3, button.x, button.y, 4.6);
    add_stop(b, 0, 1.0, 0.6, 0.55);
    add_stop(b, 0.5, Rgb{228, 38, 30});
    add_stop(b, 1, Rgb{120, 18, 14});
    cairo_set_source(cr, b);
    cairo_fill(cr);
    cairo_pattern_destroy(b);
    // The latch housing at the left edge, where the lock slides in.
    fill(cr, {0, 78, 17, 24}, 2, colour::plate_shadow);
    rounded_rect(cr, {0, 79, 16, 22}, 2);
    gradient(cr, 0, 79, 0, 101, Rgb{124, 128, 134}, Rgb{60, 62, 66});
    fill(cr, {1, 87, 14, 6}, 1, Rgb{22, 22, 24});
    cairo_restore(cr);
    legend(c, {73, 150}, "DN", 6);
    legend(c, {73, 54}, "UP", 6);
    pictures.add(pic::gear_panel_background, c);
}

// The lever knob: a red wheel-shaped grip lit from inside.
void knob(Canvas& c, Point centre) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const Rect outer{centre.x - 18, centre.y - 12, 36, 24};
    fill(cr, {outer.x + 0.8, outer.y + 1, outer.w, outer.h}, 8, Rgb{30, 10, 10});
    rounded_rect(cr, outer, 8);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(centre.x - 3, centre.y - 3, 1, centre.x, centre.y, 18);
    add_stop(p, 0, 1.0, 0.82, 0.76);
    add_stop(p, 0.3, 1.0, 0.36, 0.28);
    add_stop(p, 0.75, Rgb{228, 38, 30});
    add_stop(p, 1, Rgb{130, 18, 14});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The rim of the wheel, and its ribs.
    rounded_rect(cr, {outer.x + 0.5, outer.y + 0.5, outer.w - 1, outer.h - 1}, 7.5);
    cairo_set_line_width(cr, 1);
    set_colour(cr, Rgb{150, 24, 20});
    cairo_stroke(cr);
    for (int i = -3; i <= 3; ++i) {
        if (i == 0) continue;
        const double x = centre.x + 4.5 * i;
        cairo_move_to(cr, x, outer.y + 2);
        cairo_line_to(cr, x, outer.y + 5);
        cairo_move_to(cr, x, outer.y + outer.h - 5);
        cairo_line_to(cr, x, outer.y + outer.h - 2);
    }
    cairo_set_line_width(cr, 0.8);
    set_colour(cr, Rgb{120, 16, 12});
    cairo_stroke(cr);
    cairo_restore(cr);
}

void lever_down(PictureSet& pictures) {
    Canvas c(static_cast<int>(lever_width), 200);
    const double x = lever_width / 2;
    metal_bar(c, {x, 0}, {x, 182}, 6);
    knob(c, {x, 184});
    pictures.add(pic::gear_lever_down, c);
}

void lever_up(PictureSet& pictures) {
    Canvas c(static_cast<int>(lever_width), 78);
    const double x = lever_width / 2;
    metal_bar(c, {x, 30}, {x, 78}, 6);
    knob(c, {x, 26});
    pictures.add(pic::gear_lever_up, c);
}

// The lever lock, 68 x 36, standing at (-12, 72): a grey latch bar across
// the slot with a red ribbed grip at each end.
void lock(PictureSet& pictures) {
    Canvas c(pic::gear_lever_lock);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    fill(cr, {10, 11, 48, 14}, 2, colour::plate_shadow);
    rounded_rect(cr, {10, 11.5, 48, 12.5}, 2);
    gradient(cr, 0, 11.5, 0, 24, Rgb{196, 198, 202}, Rgb{92, 95, 100});
    for (const double x0 : {1.0, 47.0}) {
        const Rect grip{x0, 4, 20, 28};
        fill(cr, {grip.x + 0.6, grip.y + 0.8, grip.w, grip.h}, 3, Rgb{30, 10, 10});
        rounded_rect(cr, grip, 3);
        gradient(cr, grip.x, 0, grip.x + grip.w, 0, Rgb{236, 70, 58}, Rgb{132, 20, 16});
        for (int i = 0; i < 5; ++i) {
            const double x = grip.x + 3 + 3.5 * i;
            cairo_rectangle(cr, x, grip.y + 3, 1.2, grip.h - 6);
            set_colour(cr, Rgb{100, 14, 10});
            cairo_fill(cr);
            cairo_rectangle(cr, x + 1.2, grip.y + 3, 0.8, grip.h - 6);
            set_colour(cr, Rgb{255, 140, 120}, 0.6);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    pictures.add(pic::gear_lever_lock, c);
}

// The emergency handle, 70 x 180: a red bar hanging from a pivot boss,
// lettered EMERG GEAR PULL; pulled, it swings out to the right.
void emergency_handle(PictureSet& pictures, const frame::Picture& picture, double swing_degrees) {
    Canvas c(picture);
    cairo_t* cr = c.cr();
    const Point pivot{25, 13};
    constexpr double bar_width = 34, length = 146;
    cairo_save(cr);
    cairo_translate(cr, pivot.x, pivot.y);
    cairo_rotate(cr, -swing_degrees * std::numbers::pi / 180);
    const Rect bar{-bar_width / 2, -8, bar_width, length + 8};
    fill(cr, {bar.x + 0.8, bar.y + 1, bar.w, bar.h}, 6, Rgb{30, 10, 10});
    rounded_rect(cr, bar, 6);
    gradient(cr, bar.x, 0, bar.x + bar.w, 0, Rgb{240, 72, 60}, Rgb{140, 22, 18});
    // The pull loop at the end of the bar.
    fill(cr, {-7, length - 24, 14, 14}, 4, Rgb{22, 8, 8});
    cairo_restore(cr);
    // The lettering, along the bar.
    cairo_save(cr);
    cairo_translate(cr, pivot.x, pivot.y);
    cairo_rotate(cr, -swing_degrees * std::numbers::pi / 180);
    legend(c, {0, 72}, "EMERG\nGEAR\nPULL", 6, colour::legend, 1.8);
    cairo_restore(cr);
    // The pivot boss.
    cairo_save(cr);
    cairo_arc(cr, pivot.x, pivot.y, 7.5, 0, 2 * std::numbers::pi);
    set_colour(cr, colour::plate_shadow);
    cairo_fill(cr);
    cairo_arc(cr, pivot.x - 0.3, pivot.y - 0.3, 6.6, 0, 2 * std::numbers::pi);
    set_colour(cr, Rgb{140, 144, 150});
    cairo_fill(cr);
    cairo_restore(cr);
    screw(c, pivot, 3.2, 20 + swing_degrees);
    pictures.add(picture, c);
}

}  // namespace gear_art

void paint_KSV80_Gear(PictureSet& pictures) {
    using namespace gear_art;
    background(pictures);
    lock(pictures);
    lever_down(pictures);
    lever_up(pictures);
    emergency_handle(pictures, pic::emergency_gear_stowed, 0);
    emergency_handle(pictures, pic::emergency_gear_pulled, 10);
}

}  // namespace paint
