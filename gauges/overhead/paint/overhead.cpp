// The overhead electrical panel's 47 pictures. The gauge paints no panel of
// its own: its background is entirely black (see-through) and everything
// else is a control, lamp, dial or diagram line over the aircraft's panel.
// Lamps are drawn lit; an unlit lamp is simply not drawn. Switch states are
// told apart at a glance: levers up or down, guards closed or raised, knob
// pointers vertical or horizontal.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string_view>

#include "host/needle.h"
#include "KSV80_Overhead_pictures.h"
#include "tools/paint/modules.h"
#include "gauges/overhead/overhead_calibrations.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace overhead_art {

namespace pic = KSV80_Overhead_pictures;

constexpr int panel_width = 414, panel_height = 428;

namespace tint {
inline constexpr Rgb diagram_cyan{60, 200, 225};
inline constexpr Rgb diagram_yellow = colour::amber;
inline constexpr Rgb diagram_blue{70, 150, 255};
inline constexpr Rgb guard_red{196, 30, 26};
inline constexpr Rgb lamp_yellow{255, 214, 40};
inline constexpr Rgb lamp_pale_yellow{255, 238, 150};
}  // namespace tint

double rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A two-state picture pair (the icon's pictures base and base + 3), drawn by
// draw(canvas, state) for states 0 and 1.
template <typename Draw>
void pair(PictureSet& pictures, const frame::Picture& state0, const frame::Picture& state1,
          Draw draw) {
    Canvas first(state0), second(state1.width, state1.height);
    draw(first, 0);
    draw(second, 1);
    pictures.add(state0, first);
    pictures.add(state1, second);
}

// ---------------------------------------------------------------- diagram

void line(cairo_t* cr, std::initializer_list<Point> points) {
    bool first = true;
    for (const Point& p : points) {
        if (first) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
        first = false;
    }
    cairo_stroke(cr);
}

// A filled arrowhead with its tip at `tip`, pointing along angle_degrees
// (0 up, clockwise).
void arrowhead(cairo_t* cr, Point tip, double angle_degrees, double length = 7,
               double half_width = 4) {
    const Point back = on_radius(tip, length, angle_degrees + 180);
    const Point l = on_radius(back, half_width, angle_degrees - 90);
    const Point r = on_radius(back, half_width, angle_degrees + 90);
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, l.x, l.y);
    cairo_line_to(cr, r.x, r.y);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Cyan at the top: the five lamps of the guarded-switch row joined into a
// group of three and a group of two, each with a line up towards the meter
// row, and NORM over a downward triangle above the centre knob.
void diagram_top(Canvas& c) {
    cairo_t* cr = c.cr();
    set_colour(cr, tint::diagram_cyan);
    cairo_set_line_width(cr, 2.0);
    constexpr double lamp_x[] = {59, 97, 135, 173, 212};
    constexpr double lamp_w = 24, lamp_top = 55, bar_y = 46;
    auto centre = [&](int i) { return lamp_x[i] + lamp_w / 2; };
    for (int i = 0; i < 5; ++i) line(cr, {{centre(i), lamp_top + 1}, {centre(i), bar_y}});
    line(cr, {{centre(0), bar_y}, {centre(2), bar_y}});
    line(cr, {{centre(3), bar_y}, {centre(4), bar_y}});
    // Up from the middle of each group, between the knobs.
    line(cr, {{centre(1), bar_y}, {centre(1), 8}});
    const double right_up = (centre(3) + centre(4)) / 2;
    line(cr, {{right_up, bar_y}, {right_up, 8}});
    // NORM and its triangle over the centre knob (x 152 to 183, from y 21).
    const double knob_centre = 152 + 31 / 2.0;
    legend(c, {knob_centre, 5}, "NORM", 6, tint::diagram_cyan);
    cairo_move_to(cr, knob_centre - 3.5, 11.5);
    cairo_line_to(cr, knob_centre + 3.5, 11.5);
    cairo_line_to(cr, knob_centre, 17.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Yellow in the centre group: three vertical runs from the upper switches
// past the lamps to the lower switches, and a bar on three posts at the knob
// row below them.
void diagram_centre(Canvas& c) {
    cairo_t* cr = c.cr();
    set_colour(cr, tint::diagram_yellow);
    cairo_set_line_width(cr, 2.0);
    constexpr double column_x[] = {130, 206, 281};
    for (double x : column_x) line(cr, {{x, 166}, {x, 252}});
    // The posts come down from the lower switches to the bar.
    constexpr double bar_y = 279;
    for (double x : column_x) line(cr, {{x, 262}, {x, bar_y}});
    cairo_set_line_width(cr, 2.5);
    line(cr, {{column_x[0] - 1, bar_y}, {column_x[2] + 1, bar_y}});
}

// Blue with arrowheads in the right switch group: the four switches feed the
// knob, the outer two from the sides and the inner two from above.
void diagram_right(Canvas& c) {
    cairo_t* cr = c.cr();
    set_colour(cr, tint::diagram_blue);
    cairo_set_line_width(cr, 2.0);
    constexpr double knob_left = 344, knob_right = 376, knob_top = 195, knob_mid_y = 213;
    const double knob_mid_x = (knob_left + knob_right) / 2;
    // Outer switches (x 313 and 402, 11 wide): down their columns, then across.
    line(cr, {{318, 176}, {318, knob_mid_y}, {knob_left - 6, knob_mid_y}});
    arrowhead(cr, {knob_left - 0.5, knob_mid_y}, 90);
    line(cr, {{408, 176}, {408, knob_mid_y}, {knob_right + 6, knob_mid_y}});
    arrowhead(cr, {knob_right + 0.5, knob_mid_y}, 270);
    // Inner switches (x 337 and 378): down to a common line over the knob.
    constexpr double join_y = 188;
    line(cr, {{343, 176}, {343, join_y}, {384, join_y}, {384, 176}});
    line(cr, {{knob_mid_x, join_y}, {knob_mid_x, knob_top - 5}});
    arrowhead(cr, {knob_mid_x, knob_top}, 180, 6, 3.5);
}

// ---------------------------------------------------------------- levers

// A bat-handle toggle lever; state 1 is up.
auto toggle(Point pivot, double length, double shaft_width) {
    return
        [=](Canvas& c, int state) { toggle_lever(c, pivot, length, state ? 0 : 180, shaft_width); };
}

// The large oval paddle: a flat lever from the nut ending in a wide oval
// grip, up or down.
void paddle(Canvas& c, int state) {
    const Point pivot{8, 21};
    const double dir = state ? -1 : 1;  // up: the grip above the nut
    const Point grip{pivot.x, pivot.y + dir * 13};
    metal_bar(c, pivot, {grip.x, grip.y}, 4.0);
    toggle_lever(c, pivot, 0.1, 0, 3.6);  // the nut and bushing only
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, grip.x, grip.y);
    cairo_scale(cr, 7.2, 7.6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(grip.x - 2.5, grip.y - 3, 0.5, grip.x, grip.y, 7.6);
    add_stop(p, 0.0, Rgb{228, 230, 232});
    add_stop(p, 0.45, Rgb{164, 168, 174});
    add_stop(p, 1.0, Rgb{70, 72, 78});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 0.7);
    set_colour(cr, colour::plate_shadow);
    cairo_stroke(cr);
    // Grip ridges across the oval.
    cairo_set_line_width(cr, 0.6);
    set_colour(cr, Rgb{96, 98, 104});
    for (int i = -1; i <= 1; ++i)
        line(cr, {{grip.x - 4, grip.y + 2.2 * i}, {grip.x + 4, grip.y + 2.2 * i}});
}

// A switch under a red guard. Guard down: the red cover closed over the
// switch. Guard up: the cover raised about its hinge at the top (seen
// edge-on, its darker inside showing) and the lever standing up below it.
void guarded(Canvas& c, int state) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    if (state) {
        toggle_lever(c, {w / 2, 28}, 11, 0, 3.4);
        // The raised cover: a short strip at the hinge, inside up.
        rounded_rect(cr, {1, 1, w - 2, 9}, 2);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 1, 0, 10);
        add_stop(p, 0.0, shade(tint::guard_red, 1.25));
        add_stop(p, 0.5, shade(tint::guard_red, 0.55));
        add_stop(p, 1.0, shade(tint::guard_red, 0.35));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else {
        // The cover, a rounded red box over the whole switch.
        rounded_rect(cr, {1, 1, w - 2, 38}, 3);
        set_colour(cr, shade(tint::guard_red, 0.4));
        cairo_fill(cr);
        rounded_rect(cr, {1.8, 1.6, w - 3.6, 36.6}, 2.5);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
        add_stop(p, 0.0, shade(tint::guard_red, 0.75));
        add_stop(p, 0.3, shade(tint::guard_red, 1.3));
        add_stop(p, 0.6, tint::guard_red);
        add_stop(p, 1.0, shade(tint::guard_red, 0.6));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // The lever's bulge under the cover.
        rounded_rect(cr, {w / 2 - 3.5, 10, 7, 22}, 3.5);
        set_colour(cr, shade(tint::guard_red, 1.12));
        cairo_fill(cr);
    }
    // The hinge across the top.
    metal_bar(c, {1.5, 2.5}, {w - 1.5, 2.5}, 3.0, Rgb{130, 134, 140});
}

// The oval rocker with three dots: the raised tab lit, the pressed half in
// shadow; state 0 has the tab at the top.
void rocker(Canvas& c, int state) {
    cairo_t* cr = c.cr();
    const Point m{12.5, 11};
    cairo_save(cr);
    cairo_translate(cr, m.x, m.y);
    cairo_scale(cr, 12, 10.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
    set_colour(cr, Rgb{36, 37, 40});
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, m.x, m.y);
    cairo_scale(cr, 10.8, 9.3);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
    const double tab_y = state ? 21 : 1;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, tab_y, 0, 22 - tab_y);
    add_stop(p, 0.0, Rgb{150, 154, 160});
    add_stop(p, 0.45, Rgb{104, 108, 114});
    add_stop(p, 0.55, Rgb{52, 54, 58});
    add_stop(p, 1.0, Rgb{30, 31, 34});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The edge between tab and pressed half.
    cairo_set_line_width(cr, 0.8);
    set_colour(cr, Rgb{24, 25, 27});
    line(cr, {{m.x - 10, m.y}, {m.x + 10, m.y}});
    // Three dots on the tab.
    const double dots_y = state ? m.y + 4.5 : m.y - 4.5;
    set_colour(cr, colour::marking);
    for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, m.x + 4.5 * i, dots_y, 1.05, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
}

// The small dark round push button: out (state 0), with a light rim, or
// latched in (state 1), sunk in its bezel with a white ring showing.
void push_round(Canvas& c, int state) {
    cairo_t* cr = c.cr();
    const Point m{7, 8.5};
    cairo_arc(cr, m.x, m.y, 6.6, 0, 2 * std::numbers::pi);
    cairo_pattern_t* bezel = cairo_pattern_create_linear(m.x - 6, m.y - 6, m.x + 6, m.y + 6);
    add_stop(bezel, 0.0, Rgb{150, 154, 160});
    add_stop(bezel, 1.0, Rgb{52, 54, 58});
    cairo_set_source(cr, bezel);
    cairo_fill(cr);
    cairo_pattern_destroy(bezel);
    if (state) {
        cairo_arc(cr, m.x, m.y, 5.2, 0, 2 * std::numbers::pi);
        set_colour(cr, colour::marking);
        cairo_fill(cr);
        cairo_arc(cr, m.x + 0.3, m.y + 0.4, 3.9, 0, 2 * std::numbers::pi);
        set_colour(cr, Rgb{22, 22, 24});
        cairo_fill(cr);
    } else {
        cairo_arc(cr, m.x, m.y, 5.2, 0, 2 * std::numbers::pi);
        cairo_pattern_t* cap = cairo_pattern_create_radial(m.x - 2, m.y - 2.2, 0.3, m.x, m.y, 5.2);
        add_stop(cap, 0.0, Rgb{104, 106, 112});
        add_stop(cap, 0.6, Rgb{44, 45, 48});
        add_stop(cap, 1.0, Rgb{20, 20, 22});
        cairo_set_source(cr, cap);
        cairo_fill(cr);
        cairo_pattern_destroy(cap);
    }
}

// The small round toggle knob: a short stem with a big ball, up or down.
void round_toggle(Canvas& c, int state) {
    cairo_t* cr = c.cr();
    const Point pivot{6.5, 10.5};
    const Point ball{pivot.x, pivot.y + (state ? -5.5 : 5.5)};
    toggle_lever(c, pivot, 4.5, state ? 0 : 180, 3.0);
    cairo_arc(cr, ball.x, ball.y, 4.4, 0, 2 * std::numbers::pi);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(ball.x - 1.6, ball.y - 1.8, 0.2, ball.x, ball.y, 4.4);
    add_stop(p, 0.0, Rgb{236, 236, 238});
    add_stop(p, 0.5, Rgb{150, 154, 160});
    add_stop(p, 1.0, Rgb{64, 66, 72});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// ---------------------------------------------------------------- knobs

// A round knob with a white pointer bar across it; the long end points.
void bar_knob(Canvas& c, double pointer_degrees) {
    const Point m{c.width() / 2.0, c.height() / 2.0};
    knob(c, m, 14, pointer_degrees);
    cairo_t* cr = c.cr();
    const Point tail = on_radius(m, 8, pointer_degrees + 180);
    cairo_move_to(cr, m.x, m.y);
    cairo_line_to(cr, tail.x, tail.y);
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_colour(cr, shade(colour::marking, 0.8));
    cairo_stroke(cr);
}

// A pointer knob: a round skirt with an oblong grip along the pointer, a
// coloured line down the grip and a sharp end where it points.
void pointer_knob(Canvas& c, double pointer_degrees, Rgb line_colour) {
    cairo_t* cr = c.cr();
    const Point m{c.width() / 2.0, c.height() / 2.0};
    const double skirt = std::min(c.width(), c.height()) / 2.0 - 3.5;
    const double reach =
        (std::fmod(pointer_degrees, 180) == 0 ? c.height() : c.width()) / 2.0 - 1.2;
    // The skirt.
    cairo_arc(cr, m.x + 0.4, m.y + 0.5, skirt + 0.3, 0, 2 * std::numbers::pi);
    set_colour(cr, colour::plate_shadow);
    cairo_fill(cr);
    cairo_arc(cr, m.x, m.y, skirt, 0, 2 * std::numbers::pi);
    cairo_pattern_t* s =
        cairo_pattern_create_linear(m.x - skirt, m.y - skirt, m.x + skirt, m.y + skirt);
    add_stop(s, 0.0, Rgb{132, 136, 142});
    add_stop(s, 1.0, Rgb{46, 48, 52});
    cairo_set_source(cr, s);
    cairo_fill(cr);
    cairo_pattern_destroy(s);
    // The grip, pointed at the front end.
    cairo_save(cr);
    cairo_translate(cr, m.x, m.y);
    cairo_rotate(cr, rad(pointer_degrees));
    const double half = 4.6;
    cairo_move_to(cr, 0, -reach);
    cairo_line_to(cr, half, -reach + 5);
    cairo_line_to(cr, half, reach - half);
    cairo_arc(cr, 0, reach - half, half, 0, std::numbers::pi);
    cairo_line_to(cr, -half, -reach + 5);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(-half, 0, half, 0);
    add_stop(g, 0.0, Rgb{84, 86, 92});
    add_stop(g, 0.35, Rgb{56, 58, 62});
    add_stop(g, 1.0, Rgb{22, 23, 25});
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 0.6);
    set_colour(cr, Rgb{120, 124, 130});
    cairo_stroke(cr);
    // The line down the grip.
    cairo_move_to(cr, 0, -reach + 2.2);
    cairo_line_to(cr, 0, reach - 2.5);
    cairo_set_line_width(cr, 1.6);
    set_colour(cr, line_colour);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ---------------------------------------------------------------- lamps

void lit(PictureSet& pictures, const frame::Picture& picture, Rgb colour, std::string_view text,
         double line_pitch = 1.6) {
    const int w = picture.width, h = picture.height;
    Canvas c(w, h);
    lamp_lit(c, {0, 0, static_cast<double>(w), static_cast<double>(h)}, colour, "");
    if (!text.empty()) legend(c, {w / 2.0, h / 2.0}, text, 6, shade(colour, 0.22), line_pitch);
    pictures.add(picture, c);
}

// The no-smoking sign: a cigarette with its smoke inside a ring, crossed out.
void no_smoking_symbol(Canvas& c, Rgb ink) {
    cairo_t* cr = c.cr();
    const Point m{c.width() / 2.0, c.height() / 2.0};
    set_colour(cr, ink);
    cairo_rectangle(cr, m.x - 4.5, m.y + 0.6, 8.5, 2.2);  // the cigarette
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.9);
    cairo_move_to(cr, m.x + 2.5, m.y - 0.3);  // its smoke
    cairo_curve_to(cr, m.x + 1.2, m.y - 1.6, m.x + 3.6, m.y - 2.6, m.x + 2.2, m.y - 4.4);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.3);
    cairo_arc(cr, m.x, m.y, 6.3, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    const Point a = on_radius(m, 6.3, 315), b = on_radius(m, 6.3, 135);
    line(cr, {a, b});
}

// The IGN button lit: a red ring, a white ring and a glowing face.
void ign_button_lit(Canvas& c) {
    cairo_t* cr = c.cr();
    const Point m{13.5, 13.5};
    cairo_arc(cr, m.x, m.y, 12.8, 0, 2 * std::numbers::pi);
    cairo_pattern_t* red = cairo_pattern_create_linear(m.x - 12, m.y - 12, m.x + 12, m.y + 12);
    add_stop(red, 0.0, shade(colour::red, 1.2));
    add_stop(red, 1.0, shade(colour::red, 0.6));
    cairo_set_source(cr, red);
    cairo_fill(cr);
    cairo_pattern_destroy(red);
    cairo_arc(cr, m.x, m.y, 10.2, 0, 2 * std::numbers::pi);
    set_colour(cr, Rgb{244, 244, 240});
    cairo_fill(cr);
    cairo_arc(cr, m.x, m.y, 8.2, 0, 2 * std::numbers::pi);
    cairo_pattern_t* face = cairo_pattern_create_radial(m.x - 1.5, m.y - 1.5, 0.5, m.x, m.y, 8.2);
    add_stop(face, 0.0, shade(colour::lamp_amber, 1.6));
    add_stop(face, 0.5, shade(colour::lamp_amber, 1.15));
    add_stop(face, 1.0, shade(colour::lamp_amber, 0.8));
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
}

// ---------------------------------------------------------------- dials

// A dial face 38 x 34 whose pivot lies where the needle's pivot falls on
// it; marks, band and figures stand where the needle points for their
// values.
struct DialLabel {
    double value;
    std::string_view text;
};

struct Dial {
    PIXPOINT gauge_pivot;     // the needle's pivot on the gauge
    PIXPOINT picture_origin;  // where the dial picture lies on the gauge
    const NONLINEARITY* table;
    std::size_t entries;
    std::span<const ScaleMark> marks;
    std::span<const DialLabel> labels;
    double band_from, band_to;  // the green band (from == to: none)
    std::string_view unit;
    Point unit_at;
};

constexpr double label_cap = 6;

// The farthest out along a ray that a label box w x h can stand with every
// corner within `limit` of the centre.
double fit_radius(double angle_degrees, double w, double h, double limit) {
    const double dx = std::sin(rad(angle_degrees)), dy = -std::cos(rad(angle_degrees));
    double lo = 0, hi = limit;
    for (int i = 0; i < 40; ++i) {
        const double r = (lo + hi) / 2;
        const double fx = std::fabs(r * dx) + w / 2, fy = std::fabs(r * dy) + h / 2;
        (std::hypot(fx, fy) <= limit ? lo : hi) = r;
    }
    return lo;
}

double label_width(std::string_view text) {
    Canvas scratch(64, 16);
    return legend(scratch, {32, 8}, text, label_cap);
}

void dial(Canvas& c, const Dial& d) {
    const host::NeedleCalibration calibration(d.gauge_pivot, d.table,
                                              static_cast<std::uint32_t>(d.entries));
    const AngleOf angle = [&](double v) { return calibration.angle_for(v); };
    // Pivots name pixels; the needle turns about the pixel's centre.
    const Point pivot{d.gauge_pivot.x - d.picture_origin.x + 0.5,
                      d.gauge_pivot.y - d.picture_origin.y + 0.5};
    dial_face(c, pivot, 16.9);
    // On a face this small the figures need all the room inside the marks,
    // so the green band runs along the rim under the marks.
    constexpr double outer = 16.3, major = 3, minor = 2, band_width = 2.5;
    if (d.band_to > d.band_from)
        arc(c, pivot, outer - band_width / 2, band_width, angle, d.band_from, d.band_to,
            colour::green);
    scale_marks(c, pivot, outer, angle, d.marks, major, minor);
    // Figures upright on their marks' rays, as far out as they stand clear of
    // the marks.
    const double limit = outer - major - 0.3;
    for (const DialLabel& l : d.labels) {
        const double a = angle(l.value);
        const double r = fit_radius(a, label_width(l.text), label_cap, limit);
        legend(c, on_radius(pivot, r, a), l.text, label_cap, colour::marking);
    }
    legend(c, d.unit_at, d.unit, label_cap, colour::marking, 1.25);
}

constexpr ScaleMark dc_volts_marks[] = {
    {0, true},   {5, false},  {10, false}, {15, false}, {20, true},
    {21, false}, {22, false}, {23, false}, {24, false}, {25, true},
    {26, false}, {27, false}, {28, false}, {29, false}, {30, true},
};
// 0 and 20 stand less than a figure's width apart, so 0 keeps its major
// mark but no figure.
constexpr DialLabel dc_volts_labels[] = {{20, "20"}, {25, "25"}, {30, "30"}};

// Three-figure labels at the least legend size do not fit side by side on a
// dial this small, so the amps scale is figured in hundreds; 100, 200 and 300
// stand too close for three figures even so, and 200 keeps only its mark.
constexpr ScaleMark amps_marks[] = {
    {-50, false}, {0, true},   {50, false},  {100, true},
    {150, false}, {200, true}, {250, false}, {300, true},
};
constexpr DialLabel amps_labels[] = {{0, "0"}, {100, "1"}, {300, "3"}};

// Every 25 V a major mark; only every other one carries a figure, since two
// figures side by side do not fit between marks this close, and the figures
// are tens of volts: three figures do not fit beside the 100 mark. 0 lies
// under the resting needle, against the unit legend, and keeps only its mark.
constexpr ScaleMark ac_volts_marks[] = {
    {0, true},  {12.5, false}, {25, true},  {37.5, false},  {50, true},  {62.5, false},
    {75, true}, {87.5, false}, {100, true}, {112.5, false}, {125, true},
};
constexpr DialLabel ac_volts_labels[] = {{50, "5"}, {100, "10"}};

// The needle: a light bar along row 0, the pivot-to-tip line, with its grey
// edge in row 1.
void needle_picture(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 15.5, 0);
    cairo_line_to(cr, 17, 0.6);
    cairo_line_to(cr, 17, 1);
    cairo_line_to(cr, 0, 1);
    cairo_close_path(cr);
    set_colour(cr, colour::marking);
    cairo_fill(cr);
    cairo_move_to(cr, 0, 1);
    cairo_line_to(cr, 17, 1);
    cairo_line_to(cr, 15.5, 2);
    cairo_line_to(cr, 0, 2);
    cairo_close_path(cr);
    set_colour(cr, colour::needle_edge);
    cairo_fill(cr);
}

}  // namespace overhead_art

void paint_KSV80_Overhead(PictureSet& pictures) {
    using namespace overhead_art;
    using namespace overhead;

    Canvas background(panel_width,
                      panel_height);  // entirely see-through: it gives the gauge its size
    pictures.add(pic::overhead_background, background);

    Canvas diagram(panel_width, panel_height);
    diagram_top(diagram);
    diagram_centre(diagram);
    diagram_right(diagram);
    pictures.add(pic::system_diagram, diagram);

    pair(pictures, pic::short_toggle_down, pic::short_toggle_up, toggle({6, 13.5}, 10.5, 3.2));
    pair(pictures, pic::long_toggle_down, pic::long_toggle_up, toggle({6.5, 17}, 14, 3.4));
    pair(pictures, pic::toggle_down, pic::toggle_up, toggle({5.5, 16}, 13, 3.0));
    pair(pictures, pic::paddle_down, pic::paddle_up, paddle);
    pair(pictures, pic::guarded_switch_guard_down, pic::guarded_switch_guard_up, guarded);
    pair(pictures, pic::ldg_rocker_tab_top, pic::ldg_rocker_tab_bottom, rocker);
    pair(pictures, pic::push_button_out, pic::push_button_in, push_round);

    // The meters' faces: the left DC and amps meters' tables draw the faces both
    // sides share.
    // clang-format off
    const struct {
        const frame::Picture& picture;
        Dial dial;
    } dials[] = {
        {pic::dc_volts_dial, {dc_volts_left_pivot, {4, 1}, dc_volts_left_scale, std::size(dc_volts_left_scale),
                              dc_volts_marks, dc_volts_labels, 26, 30, "V", {17.5, 28}}},
        {pic::amps_dial,     {amps_left_pivot, {3, 50}, amps_left_scale, std::size(amps_left_scale),
                              amps_marks, amps_labels, 0, 0, "\u00d7100\nA", {18.5, 27}}},
        {pic::ac_volts_dial, {ac_volts_pivot, {343, 0}, ac_volts_scale, std::size(ac_volts_scale),
                              ac_volts_marks, ac_volts_labels, 105, 120, "\u00d710\nV", {18.5, 27}}},
    };
    // clang-format on
    for (const auto& d : dials) {
        Canvas c(d.picture);
        dial(c, d.dial);
        pictures.add(d.picture, c);
    }
    {
        Canvas c(pic::needle);
        needle_picture(c);
        pictures.add(pic::needle, c);
    }

    lit(pictures, pic::ac_bus_1_lamp, colour::lamp_white, "AC\nBUS\u20091");
    lit(pictures, pic::ac_bus_2_lamp, colour::lamp_white, "AC\nBUS\u20092");
    lit(pictures, pic::ins_lamp, colour::lamp_white, "INS");
    lit(pictures, pic::eng_1_lamp, colour::lamp_green, "ENG.1");
    lit(pictures, pic::eng_2_lamp, colour::lamp_green, "ENG.2");
    lit(pictures, pic::eng_3_lamp, colour::lamp_green, "ENG.3");
    lit(pictures, pic::wings_lamp, colour::lamp_green, "WINGS");
    lit(pictures, pic::ldg_lamp, colour::lamp_amber, "LDG");
    lit(pictures, pic::fasten_belts_lamp, colour::lamp_amber, "FASTEN\nBELTS", 1.35);
    lit(pictures, pic::cabin_sign_lamp, colour::lamp_amber, "EXIT\nSIGNS", 1.35);
    {
        Canvas c(pic::no_smoking_lamp);
        lamp_lit(c, {0, 0, 32, 16}, colour::lamp_amber, "");
        no_smoking_symbol(c, shade(colour::lamp_amber, 0.22));
        pictures.add(pic::no_smoking_lamp, c);
    }
    lit(pictures, pic::xfr_lamp, tint::lamp_yellow, "XFR");

    pair(pictures, pic::bus_tie_knob_vertical, pic::bus_tie_knob_horizontal,
         [](Canvas& c, int state) { bar_knob(c, state ? 90 : 0); });
    pair(pictures, pic::upper_knob_horizontal, pic::upper_knob_vertical,
         [](Canvas& c, int state) { bar_knob(c, state ? 0 : 90); });
    lit(pictures, pic::guarded_switch_lamp, colour::lamp_blue, "");
    lit(pictures, pic::middle_lamp, tint::lamp_pale_yellow, "");
    pair(pictures, pic::round_toggle_down, pic::round_toggle_up, round_toggle);
    pair(pictures, pic::middle_knob_vertical, pic::middle_knob_horizontal,
         [](Canvas& c, int state) { pointer_knob(c, state ? 90 : 0, tint::diagram_yellow); });
    pair(pictures, pic::right_knob_vertical, pic::right_knob_horizontal,
         [](Canvas& c, int state) { pointer_knob(c, state ? 90 : 0, tint::diagram_blue); });
    lit(pictures, pic::ign_lamp, colour::lamp_amber, "IGN");
    pair(pictures, pic::ign_button_dark, pic::ign_button_lit, [](Canvas& c, int state) {
        if (state) ign_button_lit(c);  // dark: every pixel black
    });
}

}  // namespace paint
