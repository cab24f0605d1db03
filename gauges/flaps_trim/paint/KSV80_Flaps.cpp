// The flap position indicator: a black block (see-through) carrying a dark
// partial dial with the UP 0, 20 and DN 48 marks, the white flap needle, a
// white wing section over its root, the green slat symbol in its four
// states, and the red and green lamps of the air brake, the moving flaps and
// the gear. The dial's marks stand where the needle points for 0, 8280 and
// 16380, from the module's own calibration.
#include <cairo.h>

#include <cmath>

#include "gauges/flaps_trim/flaps.h"
#include "host/needle.h"
#include "KSV80_Flaps_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace flaps_art {

namespace pic = KSV80_Flaps_pictures;

constexpr double tau = 6.28318530717958647692;

// Where the dial picture lies on the gauge; the needle's pivot within it.
constexpr Point dial_position{90, 39};
constexpr Point dial_pivot{flaps::flap_needle_pivot.x - dial_position.x,
                           flaps::flap_needle_pivot.y - dial_position.y};

void flap_dial(Canvas& c) {
    const host::NeedleCalibration calibration(flaps::flap_needle_pivot,
                                              flaps::flap_needle_calibration,
                                              frame::count(flaps::flap_needle_calibration));
    const AngleOf angle_of = [&](double v) { return calibration.angle_for(v); };
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The dark face fills the picture, its outer corners rounded, with a
    // thin lighter rim along the edges the needle points at.
    const double w = c.width(), h = c.height(), r = 7;
    auto face = [cr, w, h, r](double inset) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, inset, inset);
        cairo_arc(cr, w - r, r, r - inset, -tau / 4, 0);
        cairo_arc(cr, w - r, h - r, r - inset, 0, tau / 4);
        cairo_arc(cr, r, h - r, r - inset, tau / 4, tau / 2);
        cairo_close_path(cr);
    };
    face(0);
    fill_with(cr, Rgb{44, 46, 50});
    face(0.8);
    fill_with(cr, colour::dial_face);
    cairo_restore(cr);

    constexpr ScaleMark marks[] = {{flaps::flaps_up_value, true},
                                   {flaps::flaps_20_value, true},
                                   {flaps::flaps_48_value, true}};
    scale_marks(c, dial_pivot, 39, angle_of, marks, 8);

    // UP above and 0 below the first mark, 20 beyond its mark, DN and 48
    // beside the last one, all clear of the needle's tip.
    legend(c, {46, 6.5}, "UP", 6);
    legend(c, {47.5, 22.5}, "0", 6);
    const Point twenty = on_radius(dial_pivot, 41.5, angle_of(flaps::flaps_20_value) - 12);
    legend(c, twenty, "20", 6);
    legend(c, {6, 33.5}, "DN", 6);
    legend(c, {6, 44.5}, "48", 6);

    // The small yellow dot near the pivot, above the wing's trailing edge.
    cairo_save(cr);
    cairo_arc(cr, dial_pivot.x + 9, dial_pivot.y - 7, 1.3, 0, tau);
    fill_with(cr, colour::amber);
    cairo_restore(cr);
}

// The flap needle: a white wedge, broad at the pivot end, to a point at the
// tip, along the pivot-to-tip line of its picture.
void flap_needle(Canvas& c) {
    const Point pivot{7.5, 4.5}, tip{42.5, 2.5};
    const double angle = std::atan2(tip.y - pivot.y, tip.x - pivot.x);
    const double length = std::hypot(tip.x - pivot.x, tip.y - pivot.y);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, pivot.x, pivot.y);
    cairo_rotate(cr, angle);
    auto wedge = [&](double inset) {
        cairo_move_to(cr, -6.5 + inset, -3.4 + inset);
        cairo_line_to(cr, length - 1.5 * inset, 0);
        cairo_line_to(cr, -6.5 + inset, 3.4 - inset);
        cairo_close_path(cr);
    };
    wedge(0);
    fill_with(cr, colour::needle_edge);
    wedge(0.6);
    fill_with(cr, colour::marking);
    cairo_restore(cr);
}

// The wing section: a white aerofoil, leading edge at the left, its thick
// trailing end over the needle's root (the pivot is at (29, 9) here).
void wing_section(Canvas& c) {
    cairo_t* cr = c.cr();
    auto outline = [cr](double inset) {
        cairo_move_to(cr, 35.5 - inset, 4.8 + inset);
        cairo_curve_to(cr, 26, 2.2 + inset, 12, 0.6 + inset, 5, 2.8 + inset);
        cairo_curve_to(cr, 0.6 + inset, 4.5, 0.6 + inset, 11.5, 5, 13.6 - inset);
        cairo_curve_to(cr, 12, 15.8 - inset, 26, 15 - inset, 35.5 - inset, 13.2 - inset);
        cairo_close_path(cr);
    };
    cairo_save(cr);
    outline(0);
    fill_with(cr, colour::needle_edge);
    outline(0.6);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 17);
    add_stop(p, 0, Rgb{255, 255, 255});
    add_stop(p, 1, Rgb{200, 200, 198});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// A lit green slat: a curved leading-edge segment whose hollow faces the
// wing, centred on `at`, drooping by `droop` degrees.
void slat(Canvas& c, Point at, double droop) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_rotate(cr, -droop * tau / 360);
    auto shape = [cr](double inset) {
        cairo_move_to(cr, 4 - inset, -6.5 + inset);
        cairo_curve_to(cr, -3 + inset, -6 + inset, -6 + inset, -1, -4.5 + inset, 4);
        cairo_curve_to(cr, -3.5 + inset, 6.5 - inset, 0, 7 - inset, 3.5 - inset, 6.5 - inset);
        cairo_curve_to(cr, 0, 3.5, -0.6, -3, 4 - inset, -4 + inset * 0.3);
        cairo_close_path(cr);
    };
    shape(0);
    fill_with(cr, shade(colour::lamp_green, 0.55));
    shape(0.5);
    cairo_pattern_t* p = cairo_pattern_create_radial(-2.5, 0, 0, -2.5, 0, 7);
    const Rgb bright = shade(colour::lamp_green, 1.45), lit = colour::lamp_green;
    add_stop(p, 0, bright);
    add_stop(p, 1, lit);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// A red lens with rounded corners, lit with a brighter centre.
void red_lamp(Canvas& c, Rect r, std::string_view text, double cap) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    fill_with(cr, shade(colour::lamp_red, 0.45));
    cairo_restore(cr);
    lamp_lit(c, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, colour::lamp_red, "");
    if (text.empty()) return;
    Canvas probe(c.width(), c.height());
    const Rgb ink = shade(colour::lamp_red, 0.2);
    const double width = legend(probe, r.centre(), text, cap, ink);
    const double squeeze = width > r.w - 6 ? (r.w - 6) / width : 1.0;
    cairo_save(cr);
    cairo_translate(cr, r.centre().x, r.centre().y);
    cairo_scale(cr, squeeze, 1.0);
    legend(c, {0, 0}, text, cap, ink);
    cairo_restore(cr);
}

// A lit arrow: a shaft `shaft_width` wide with a head at one or both ends,
// drawn vertically in r.
void vertical_arrow(Canvas& c, Rect r, bool head_up, bool head_down, double shaft_width,
                    double head_length, Rgb lit) {
    cairo_t* cr = c.cr();
    const double cx = r.centre().x;
    auto outline = [&](double inset) {
        const double top = r.y + inset * 1.6, bottom = r.y + r.h - inset * 1.6;
        const double half = shaft_width / 2 - inset, wing = r.w / 2 - inset * 1.4;
        const double up_base = head_up ? r.y + head_length : top;
        const double down_base = head_down ? r.y + r.h - head_length : bottom;
        cairo_move_to(cr, cx, top);
        if (head_up) {
            cairo_line_to(cr, cx + wing, up_base);
            cairo_line_to(cr, cx + half, up_base);
        } else {
            cairo_line_to(cr, cx + half, top);
        }
        if (head_down) {
            cairo_line_to(cr, cx + half, down_base);
            cairo_line_to(cr, cx + wing, down_base);
            cairo_line_to(cr, cx, bottom);
            cairo_line_to(cr, cx - wing, down_base);
            cairo_line_to(cr, cx - half, down_base);
        } else {
            cairo_line_to(cr, cx + half, bottom);
            cairo_line_to(cr, cx - half, bottom);
        }
        if (head_up) {
            cairo_line_to(cr, cx - half, up_base);
            cairo_line_to(cr, cx - wing, up_base);
        } else {
            cairo_line_to(cr, cx - half, top);
        }
        cairo_close_path(cr);
    };
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    outline(0);
    fill_with(cr, shade(lit, 0.5));
    outline(0.6);
    cairo_pattern_t* p = cairo_pattern_create_linear(r.x, 0, r.x + r.w, 0);
    const Rgb bright = shade(lit, 1.4);
    add_stop(p, 0, lit);
    add_stop(p, 0.5, bright);
    add_stop(p, 1, lit);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

}  // namespace flaps_art

void paint_KSV80_Flaps(PictureSet& pictures) {
    using namespace flaps_art;
    Canvas block(pic::flaps_background);  // entirely black: it gives the gauge its size
    pictures.add(pic::flaps_background, block);

    Canvas dial(pic::flap_dial);
    flap_dial(dial);
    pictures.add(pic::flap_dial, dial);

    Canvas needle(pic::flap_needle);
    flap_needle(needle);
    pictures.add(pic::flap_needle, needle);

    Canvas wing(pic::wing_section);
    wing_section(wing);
    pictures.add(pic::wing_section, wing);

    // The slat: dark, then close to the wing, further forward, furthest
    // forward and lowest (the wing's leading edge is level with y 14).
    Canvas slat_dark(pic::slat_symbol_0);
    pictures.add(pic::slat_symbol_0, slat_dark);
    const struct {
        frame::Picture picture;
        Point at;
        double droop;
    } slat_states[] = {
        {pic::slat_symbol_1, {25, 13.5}, 0},
        {pic::slat_symbol_2, {16.5, 16.5}, 12},
        {pic::slat_symbol_3, {8, 20.5}, 25},
    };
    for (const auto& s : slat_states) {
        Canvas state(31, 29);
        slat(state, s.at, s.droop);
        pictures.add(s.picture, state);
    }

    Canvas air_brake(pic::air_brake_lamp);
    red_lamp(air_brake, {0, 0, 52, 21}, "AIR BRAKE", 7);
    pictures.add(pic::air_brake_lamp, air_brake);

    Canvas moving(pic::flaps_moving_arrow);
    vertical_arrow(moving, {0.5, 0.5, 9, 18}, true, true, 3, 6, colour::lamp_red);
    pictures.add(pic::flaps_moving_arrow, moving);

    Canvas unsafe(pic::gear_unsafe_lamp);
    red_lamp(unsafe, {0, 0, 34, 14}, "", 6);
    pictures.add(pic::gear_unsafe_lamp, unsafe);

    Canvas down(pic::gear_down_arrow);
    vertical_arrow(down, {1, 1, 23, 27}, false, true, 9, 12, colour::lamp_green);
    pictures.add(pic::gear_down_arrow, down);
}

}  // namespace paint
