// The trim switch panel: a grey plate lettered AILERON, TRIMS and RUDDER at
// the left, the guarded tailplane switch in the middle (TAILPLANE, DOWN,
// EMERG, UP, and NORMAL beside its round button) and the AIR BRAKES slot at
// the right (IN at the top, EXT at the bottom). Over it: the aileron rocker,
// the rudder toggle and the tailplane knob in their three states, and the
// air brake lever up and down.
#include <cmath>
#include <numbers>

#include "KSV80_Trim_Controls_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace trim_controls_art {

namespace pic = KSV80_Trim_Controls_pictures;

constexpr int width = 200, height = 165;

// The air brake lever's picture stands at (130, -17) on the gauge; its slot
// runs down the middle of that picture.
constexpr double lever_x = 130, lever_y = -17;
constexpr double slot_centre_x = lever_x + 24, slot_top = 38, slot_bottom = 130;

// A cut-out in the plate: a dark lower-right lip, lit upper-left lip.
void recess(Canvas& c, Rect r, double radius, Rgb inside) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    fill(cr, {r.x - 1, r.y - 1, r.w + 2, r.h + 2}, radius + 1, Rgb{112, 116, 122});
    fill(cr, {r.x - 1, r.y - 1, r.w + 1, r.h + 1}, radius + 1, colour::plate_shadow);
    fill(cr, r, radius, inside);
    cairo_restore(cr);
}

void background(PictureSet& pictures) {
    Canvas c(width, height);
    cairo_t* cr = c.cr();
    plate(c, {0, 0, width, height}, 3);
    for (const Point p : {Point{5.5, 5.5}, Point{width - 5.5, 5.5}, Point{5.5, height - 5.5},
                          Point{width - 5.5, height - 5.5}})
        screw(c, p, 2.2);

    // Trims: the rocker's cut-out and the toggle's base.
    legend(c, {56.5, 26}, "AILERON", 6);
    recess(c, {25, 34, 63, 35}, 3, Rgb{30, 31, 33});
    legend(c, {58.5, 83}, "TRIMS", 7);
    recess(c, {40, 110, 37, 22}, 3, Rgb{30, 31, 33});
    legend(c, {58.5, 146}, "RUDDER", 6);

    // The tailplane switch: a dark housing, red guard rails either side of
    // the knob's window, and the NORMAL button.
    legend(c, {114, 13}, "TAILPLANE", 6);
    legend(c, {119.5, 32}, "DOWN", 6);
    cairo_save(cr);
    rounded_rect(cr, {104.5, 39.5, 30, 69}, 3);
    set_colour(cr, Rgb{44, 46, 50});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    set_colour(cr, Rgb{112, 116, 122});
    cairo_stroke(cr);
    for (const double x : {106.5, 128.5}) {
        rounded_rect(cr, {x, 42, 4.5, 64}, 2);
        cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + 4.5, 0);
        add_stop(p, 0, Rgb{236, 80, 66});
        add_stop(p, 1, Rgb{130, 22, 18});
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_restore(cr);
    recess(c, {113, 49, 13, 50}, 2, Rgb{18, 18, 20});
    vertical_legend(c, {98.5, 74}, "EMERG", Reading::up);
    legend(c, {119.5, 117}, "UP", 6);
    cairo_save(cr);
    const Point button{104, 137};
    cairo_arc(cr, button.x, button.y, 6.5, 0, 2 * std::numbers::pi);
    set_colour(cr, colour::plate_shadow);
    cairo_fill(cr);
    cairo_arc(cr, button.x - 0.3, button.y - 0.3, 5.3, 0, 2 * std::numbers::pi);
    cairo_pattern_t* b =
        cairo_pattern_create_radial(button.x - 2, button.y - 2, 0, button.x, button.y, 5.5);
    add_stop(b, 0, Rgb{200, 202, 206});
    add_stop(b, 1, Rgb{90, 93, 98});
    cairo_set_source(cr, b);
    cairo_fill(cr);
    cairo_pattern_destroy(b);
    cairo_restore(cr);
    legend(c, {127, 137}, "NORMAL", 6);

    // The air brake slot.
    recess(c, {slot_centre_x - 4.5, slot_top, 9, slot_bottom - slot_top}, 4.5, colour::face_black);
    legend(c, {173, 44}, "IN", 6);
    legend(c, {175, 124}, "EXT", 6);
    legend(c, {slot_centre_x, 151}, "AIR BRAKES", 6);
    pictures.add(pic::trim_controls_background, c);
}

// The aileron rocker, 59 x 31: pressed = -1 left, 0 level, 1 right. The
// pressed half sinks into shadow, the other half rises into the light.
void rocker(PictureSet& pictures, const frame::Picture& picture, int pressed) {
    constexpr double w = 59, h = 31;
    Canvas c(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = c.cr();
    cairo_save(cr);
    fill(cr, {0.5, 0.5, w - 1, h - 1}, 4, Rgb{58, 60, 64});
    const double mid = w / 2;
    for (int side : {-1, 1}) {
        const bool down = pressed == side, up = pressed == -side;
        const Rect half =
            side < 0 ? Rect{3, 3, mid - 3.5, h - 6} : Rect{mid + 0.5, 3, mid - 3.5, h - 6};
        const double light = down ? 0.62 : up ? 1.12 : 1.0;
        rounded_rect(cr, half, 2.5);
        cairo_pattern_t* p = cairo_pattern_create_linear(half.x, half.y, half.x, half.y + half.h);
        const Rgb top = shade(Rgb{214, 216, 218}, light), bottom = shade(Rgb{160, 163, 168}, light);
        add_stop(p, 0, top);
        add_stop(p, 1, bottom);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // A raised half catches the light along its outer end.
        if (up) {
            const double x = side < 0 ? half.x + 1 : half.x + half.w - 2.5;
            cairo_rectangle(cr, x, half.y + 2, 1.5, half.h - 4);
            set_colour(cr, Rgb{250, 250, 246}, 0.8);
            cairo_fill(cr);
        }
        if (down) {
            const double x = side < 0 ? half.x + half.w - 3 : half.x;
            cairo_rectangle(cr, x, half.y, 3, half.h);
            set_colour(cr, Rgb{40, 42, 46}, 0.5);
            cairo_fill(cr);
        }
        // The green screw in the middle of each half.
        const Point s = half.centre();
        cairo_arc(cr, s.x + 0.3, s.y + 0.3, 3, 0, 2 * std::numbers::pi);
        set_colour(cr, colour::plate_shadow);
        cairo_fill(cr);
        cairo_arc(cr, s.x, s.y, 2.7, 0, 2 * std::numbers::pi);
        set_colour(cr, shade(colour::green, down ? 0.7 : 1.0));
        cairo_fill(cr);
        cairo_move_to(cr, s.x - 1.8, s.y + 1.8);
        cairo_line_to(cr, s.x + 1.8, s.y - 1.8);
        cairo_set_line_width(cr, 0.9);
        set_colour(cr, Rgb{20, 70, 30});
        cairo_stroke(cr);
    }
    // The hinge between the halves.
    cairo_rectangle(cr, mid - 0.5, 3, 1, h - 6);
    set_colour(cr, Rgb{40, 42, 46});
    cairo_fill(cr);
    cairo_restore(cr);
    pictures.add(picture, c);
}

// The rudder toggle, 39 x 36: a dark base plate, the lever upright or leaning.
void rudder_switch(PictureSet& pictures, const frame::Picture& picture, double angle) {
    Canvas c(picture);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    fill(cr, {3, 14, 33, 20}, 3, Rgb{36, 37, 40});
    rounded_rect(cr, {3.5, 14.5, 32, 19}, 3);
    cairo_set_line_width(cr, 1);
    set_colour(cr, Rgb{108, 112, 118});
    cairo_stroke(cr);
    cairo_restore(cr);
    toggle_lever(c, {19.5, 25}, 18, angle, 4.5);
    pictures.add(picture, c);
}

// The tailplane knob, 15 x 52: a red ball in the dark window, at `y`.
void stab_knob(PictureSet& pictures, const frame::Picture& picture, double y) {
    Canvas c(picture);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    fill(cr, {1, 1, 13, 50}, 3, Rgb{24, 24, 27});
    cairo_rectangle(cr, 6.5, 4, 2, 44);  // the guide the knob runs on
    set_colour(cr, Rgb{70, 72, 76});
    cairo_fill(cr);
    cairo_arc(cr, 7.8, y + 0.8, 6, 0, 2 * std::numbers::pi);
    set_colour(cr, Rgb{20, 8, 8});
    cairo_fill(cr);
    cairo_arc(cr, 7.5, y, 5.6, 0, 2 * std::numbers::pi);
    cairo_pattern_t* p = cairo_pattern_create_radial(5.8, y - 2, 0.4, 7.5, y, 5.6);
    add_stop(p, 0, 1.0, 0.78, 0.74);
    add_stop(p, 0.35, Rgb{228, 38, 30});
    add_stop(p, 1, Rgb{110, 14, 12});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    pictures.add(picture, c);
}

// The air brake lever, 48 x 152, drawn in the picture's own pixels.
constexpr double slot_x = slot_centre_x - lever_x;

void lever_up(PictureSet& pictures) {
    Canvas c(pic::air_brake_lever_in);
    cairo_t* cr = c.cr();
    // The stem goes down into the top of the slot.
    metal_bar(c, {slot_x, 40}, {slot_x, slot_top - lever_y + 8}, 6);
    // The handle: a grey block with grip ridges, standing above the slot.
    cairo_save(cr);
    const Rect grip{slot_x - 13, 21, 26, 22};
    fill(cr, grip, 4, Rgb{52, 54, 58});
    rounded_rect(cr, {grip.x + 1, grip.y + 1, grip.w - 2, grip.h - 2}, 3);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, grip.y, 0, grip.y + grip.h);
    add_stop(p, 0, Rgb{206, 208, 212});
    add_stop(p, 1, Rgb{104, 107, 112});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int i = 0; i < 4; ++i) {
        const double y = grip.y + 6 + 3.5 * i;
        cairo_rectangle(cr, grip.x + 4, y, grip.w - 8, 1);
        set_colour(cr, Rgb{70, 72, 78});
        cairo_fill(cr);
        cairo_rectangle(cr, grip.x + 4, y + 1, grip.w - 8, 0.8);
        set_colour(cr, Rgb{226, 226, 222}, 0.6);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    pictures.add(pic::air_brake_lever_in, c);
}

void lever_down(PictureSet& pictures) {
    Canvas c(pic::air_brake_lever_ext);
    cairo_t* cr = c.cr();
    const double ball_y = slot_bottom - lever_y - 14;
    metal_bar(c, {slot_x, ball_y - 24}, {slot_x, ball_y}, 6);
    cairo_save(cr);
    cairo_arc(cr, slot_x + 0.8, ball_y + 1, 11, 0, 2 * std::numbers::pi);
    set_colour(cr, colour::plate_shadow);
    cairo_fill(cr);
    cairo_arc(cr, slot_x, ball_y, 10.5, 0, 2 * std::numbers::pi);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(slot_x - 3.5, ball_y - 4, 0.5, slot_x, ball_y, 10.5);
    add_stop(p, 0, Rgb{236, 236, 232});
    add_stop(p, 0.4, Rgb{150, 154, 160});
    add_stop(p, 1, Rgb{58, 60, 64});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    pictures.add(pic::air_brake_lever_ext, c);
}

}  // namespace trim_controls_art

void paint_KSV80_Trim_Controls(PictureSet& pictures) {
    using namespace trim_controls_art;
    background(pictures);
    lever_up(pictures);
    lever_down(pictures);
    rudder_switch(pictures, pic::rudder_trim_switch_centre, 0);
    rudder_switch(pictures, pic::rudder_trim_switch_left, -40);
    rudder_switch(pictures, pic::rudder_trim_switch_right, 40);
    rocker(pictures, pic::aileron_trim_rocker_centre, 0);
    rocker(pictures, pic::aileron_trim_rocker_left, -1);
    rocker(pictures, pic::aileron_trim_rocker_right, 1);
    stab_knob(pictures, pic::stab_trim_knob_centre, 26);
    stab_knob(pictures, pic::stab_trim_knob_up, 9);
    stab_knob(pictures, pic::stab_trim_knob_down, 43);
}

}  // namespace paint
