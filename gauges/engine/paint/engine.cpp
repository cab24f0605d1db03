// The engine instrument panel: a riveted grey plate with eighteen dials in
// six rows of three, one column per engine, the six rows of dial faces that
// the gauge draws over it, and the five needles.
//
// Every mark, arc and label stands at the angle that the module's own needle
// calibration gives for its value (engine/engine_calibrations.h). The
// background shows the same faces as the face pictures, a little darker, at
// the same places: drawn over it, a face picture only brightens its dials.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "gauges/engine/engine_calibrations.h"
#include "host/needle.h"
#include "tools/paint/modules.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace engine_art {

using namespace engine;

constexpr int panel_width = pic::engine_panel.width, panel_height = pic::engine_panel.height;
// The background repeats the faces at this brightness.
constexpr double background_light = 0.84;
constexpr double label_cap = 6;

// ---------------------------------------------------------------- a dial

// One dial as a painter sees it: its centre on the canvas and where its
// needle stands for each value.
struct Dial {
    Point centre;
    host::NeedleCalibration needle;
    double light;  // 1 on the face pictures, background_light on the plate

    double angle(double value) const { return needle.angle_for(value); }
    AngleOf angle_of() const {
        return [n = needle](double v) { return n.angle_for(v); };
    }
    Rgb ink(Rgb c) const { return shade(c, light); }
};

// The gauge pivot of a needle, as a point of a canvas that shows the gauge
// from `origin` (the pivot pixel's centre is the turning point).
Point canvas_point(PIXPOINT gauge, PIXPOINT origin) {
    return {gauge.x - origin.x + 0.5, gauge.y - origin.y + 0.5};
}

// Marks from `first` to `last` every `minor`, those on multiples of `major` long.
std::vector<ScaleMark> marks(double first, double last, double minor, double major) {
    std::vector<ScaleMark> out;
    const int n = static_cast<int>(std::lround((last - first) / minor));
    for (int i = 0; i <= n; ++i) {
        const double v = first + i * minor;
        const double q = v / major;
        out.push_back({v, std::fabs(q - std::round(q)) < 1e-9});
    }
    return out;
}

struct Label {
    double value;
    std::string text;
};

// Labels at `radius`, upright and centred on the angle of their value.
void labels(Canvas& c, const Dial& d, double radius, const std::vector<Label>& list) {
    for (const Label& l : list)
        legend(c, on_radius(d.centre, radius, d.angle(l.value)), l.text, label_cap,
               d.ink(colour::marking));
}

std::vector<Label> numbered(double first, double last, double step, double per_label) {
    std::vector<Label> out;
    for (double v = first; v <= last + 1e-9; v += step) {
        char text[16];
        std::snprintf(text, sizeof text, "%.0f", v / per_label);
        out.push_back({v, text});
    }
    return out;
}

// The round dial face with a dark rim; only its markings change with the light.
void face(Canvas& c, const Dial& d, double radius) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_arc(cr, d.centre.x, d.centre.y, radius, 0, 2 * std::numbers::pi);
    set_colour(cr, colour::face_black);
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(d.centre.x, d.centre.y - radius * 0.3, 0,
                                                     d.centre.x, d.centre.y, radius);
    add_stop(p, 0, Rgb{24, 24, 27});
    add_stop(p, 1, Rgb{18, 18, 20});
    cairo_arc(cr, d.centre.x, d.centre.y, radius - 0.8, 0, 2 * std::numbers::pi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// A radial line across the scale (a red limit line).
void limit_line(Canvas& c, const Dial& d, double value, double outer, double inner, Rgb colour,
                double width = 2) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const Point a = on_radius(d.centre, outer, d.angle(value));
    const Point b = on_radius(d.centre, inner, d.angle(value));
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    set_colour(cr, d.ink(colour));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The scale: marks from `outer` inwards, coloured arcs just inside them.
struct Scale {
    double outer;
    double major = 5, minor = 3;
    double arc_width = 2.5;
    double arc_radius() const { return outer - major - arc_width / 2 - 0.5; }
};

void scale(Canvas& c, const Dial& d, const Scale& s, const std::vector<ScaleMark>& list) {
    scale_marks(c, d.centre, s.outer, d.angle_of(), list, s.major, s.minor, d.ink(colour::marking));
}

void band(Canvas& c, const Dial& d, const Scale& s, double from, double to, Rgb colour) {
    arc(c, d.centre, s.arc_radius(), s.arc_width, d.angle_of(), from, to, d.ink(colour));
}

Point offset(Point p, double dx, double dy) { return {p.x + dx, p.y + dy}; }

// ---------------------------------------------------------------- the six dials

// N1 %: 0 to 100 labelled every 20, a short overrun to 110; yellow low, green
// high, red at 100; the readout window below the hub.
void n1_dial(Canvas& c, const Dial& d, Rect window) {
    face(c, d, 40);
    const Scale s{.outer = 38.5};
    band(c, d, s, 20, 30, colour::amber);
    band(c, d, s, 50, 100, colour::green);
    scale(c, d, s, marks(0, 110, 5, 10));
    limit_line(c, d, 100, s.outer + 0.5, s.arc_radius() - 2, colour::red);
    labels(c, d, 25.5, numbered(0, 100, 20, 1));
    legend(c, offset(d.centre, 0, -15), "N1 %", label_cap, d.ink(colour::legend));
    // The window the readout is drawn in, with a thin grey frame.
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_rectangle(cr, window.x - 1, window.y - 1, window.w + 2, window.h + 2);
    set_colour(cr, d.ink(Rgb{96, 99, 104}));
    cairo_fill(cr);
    cairo_rectangle(cr, window.x, window.y, window.w, window.h);
    set_colour(cr, colour::window_black);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ITT °C X100: OFF at 0, then 1 to 9; green from 2 to 9, red just past 9.
void itt_dial(Canvas& c, const Dial& d) {
    face(c, d, 40);
    const Scale s{.outer = 39};
    band(c, d, s, 200, 900, colour::green);
    scale(c, d, s, marks(0, 1000, 50, 100));
    limit_line(c, d, 920, s.outer + 0.5, s.arc_radius() - 2, colour::red);
    labels(c, d, 27, numbered(100, 900, 100, 100));
    // OFF sits just below the 0 mark, where the resting needle leaves it readable.
    legend(c, offset(on_radius(d.centre, 23, d.angle(0)), 0, 7), "OFF", label_cap,
           d.ink(colour::marking));
    legend(c, offset(d.centre, 0, -14), "ITT", label_cap, d.ink(colour::legend));
    legend(c, offset(d.centre, -2, 24), "\u00B0C X100", label_cap, d.ink(colour::legend));
}

// N2: 0 to 110 labelled every 10; yellow 50 to 60, green 60 to 100, red just past 100.
void n2_dial(Canvas& c, const Dial& d) {
    face(c, d, 40);
    const Scale s{.outer = 38.5};
    band(c, d, s, 50, 60, colour::amber);
    band(c, d, s, 60, 100, colour::green);
    scale(c, d, s, marks(0, 110, 5, 10));
    limit_line(c, d, 102, s.outer + 0.5, s.arc_radius() - 2, colour::red);
    std::vector<Label> list = numbered(0, 110, 10, 1);
    // The three-figure labels sit a little further in.
    for (const Label& l : list)
        legend(c, on_radius(d.centre, l.value >= 100 ? 24.5 : 27, d.angle(l.value)), l.text,
               label_cap, d.ink(colour::marking));
    legend(c, offset(d.centre, 0, -12.5), "N2", label_cap, d.ink(colour::legend));
}

// Fuel flow PPH X 100: 0 to 20, white scale only. Its face is smaller: the
// row of faces leaves it 33 pixels below the pivot.
void fuel_flow_dial(Canvas& c, const Dial& d) {
    face(c, d, 33.5);
    const Scale s{.outer = 33};
    scale(c, d, s, marks(0, 2000, 100, 500));
    labels(c, d, 21.5, numbered(0, 2000, 500, 100));
    legend(c, offset(d.centre, 0, -12), "PPH", label_cap, d.ink(colour::legend));
    legend(c, offset(d.centre, 0, 16), "X 100", label_cap, d.ink(colour::legend));
    legend(c, offset(d.centre, 0, 25), "LBS", label_cap, d.ink(colour::legend));
}

// Fuel quantity LBS X 1000: OFF below 0, then 0 to 6, white scale only.
void fuel_quantity_dial(Canvas& c, const Dial& d) {
    face(c, d, 41);
    const Scale s{.outer = 35};
    scale(c, d, s, marks(0, 6000, 500, 1000));
    labels(c, d, 25.5, numbered(0, 6000, 1000, 1000));
    // OFF is no value of the needle's: it is written below the 0.
    const Point zero = on_radius(d.centre, 25.5, d.angle(0));
    legend(c, {zero.x + 1, zero.y + 9}, "OFF", label_cap, d.ink(colour::marking));
    legend(c, offset(d.centre, 0, -12.5), "FUEL QTY", label_cap, d.ink(colour::legend));
    legend(c, offset(d.centre, 3, 27.5), "LBS X 1000", label_cap, d.ink(colour::legend));
}

// The dual oil dial: temperature up the left half, pressure up the right
// half, each with green, yellow and red range marks, about one pivot. The
// two scales' top ends meet at the top of the dial, where 150 and 70 would
// run into each other: 70 keeps its mark but no figure, and so do the two
// zeros side by side at the bottom, under the resting needles. The red limit
// lines end at the inner edge of the bands, clear of the figures.
void oil_dial(Canvas& c, const Dial& temperature, const Dial& pressure) {
    face(c, temperature, 42);
    const Scale s{.outer = 37};
    const double limit_inner = s.arc_radius() - s.arc_width / 2;
    band(c, temperature, s, 40, 120, colour::green);
    band(c, temperature, s, 120, 140, colour::amber);
    scale(c, temperature, s, marks(0, 150, 10, 50));
    limit_line(c, temperature, 140, s.outer + 0.5, limit_inner, colour::red);
    labels(c, temperature, 24.5, numbered(50, 150, 50, 1));

    band(c, pressure, s, 15, 25, colour::amber);
    band(c, pressure, s, 25, 55, colour::green);
    scale(c, pressure, s, marks(0, 70, 5, 10));
    limit_line(c, pressure, 15, s.outer + 0.5, limit_inner, colour::red);
    limit_line(c, pressure, 60, s.outer + 0.5, limit_inner, colour::red);
    labels(c, pressure, 24.5, {{20, "20"}, {40, "40"}, {60, "60"}});

    const Point centre = temperature.centre;
    legend(c, offset(centre, 0, -12), "OIL", label_cap, temperature.ink(colour::legend));
    legend(c, offset(centre, -12, 6), "\u00B0C", label_cap, temperature.ink(colour::legend));
    legend(c, offset(centre, 12, 6), "PSI", label_cap, temperature.ink(colour::legend));
    hub(c, centre, 3.5);
}

// ---------------------------------------------------------------- the rows

struct Column {
    PIXPOINT pivot;
    const NONLINEARITY* table;
    uint32_t entries;
};

template <size_t N>
Column column(PIXPOINT pivot, const NONLINEARITY (&table)[N]) {
    return {pivot, table, static_cast<uint32_t>(N)};
}

Dial dial(const Column& col, PIXPOINT origin, double light) {
    return {canvas_point(col.pivot, origin),
            host::NeedleCalibration(col.pivot, col.table, col.entries), light};
}

// Each row painter draws its three dials on a canvas that shows the gauge
// from `origin` (the row's own position for its face picture, {0, 0} for the
// background).
void n1_row(Canvas& c, PIXPOINT origin, double light) {
    const Column columns[] = {column(n1_left_pivot, n1_left_scale),
                              column(n1_middle_pivot, n1_middle_scale),
                              column(n1_right_pivot, n1_right_scale)};
    const PIXPOINT windows[] = {n1_readout_left_position, n1_readout_middle_position,
                                n1_readout_right_position};
    for (int i = 0; i < 3; ++i) {
        const Rect window{static_cast<double>(windows[i].x - origin.x),
                          static_cast<double>(windows[i].y - origin.y),
                          static_cast<double>(n1_readout_box.x),
                          static_cast<double>(n1_readout_box.y)};
        n1_dial(c, dial(columns[i], origin, light), window);
    }
}

void itt_row(Canvas& c, PIXPOINT origin, double light) {
    for (const Column& col :
         {column(itt_left_pivot, itt_left_scale), column(itt_middle_pivot, itt_middle_scale),
          column(itt_right_pivot, itt_right_scale)})
        itt_dial(c, dial(col, origin, light));
}

void n2_row(Canvas& c, PIXPOINT origin, double light) {
    for (const Column& col :
         {column(n2_left_pivot, n2_left_scale), column(n2_middle_pivot, n2_middle_scale),
          column(n2_right_pivot, n2_right_scale)})
        n2_dial(c, dial(col, origin, light));
}

void fuel_flow_row(Canvas& c, PIXPOINT origin, double light) {
    for (const Column& col : {column(fuel_flow_left_pivot, fuel_flow_left_scale),
                              column(fuel_flow_middle_pivot, fuel_flow_middle_scale),
                              column(fuel_flow_right_pivot, fuel_flow_right_scale)})
        fuel_flow_dial(c, dial(col, origin, light));
}

void fuel_quantity_row(Canvas& c, PIXPOINT origin, double light) {
    for (const Column& col : {column(fuel_quantity_left_pivot, fuel_quantity_left_scale),
                              column(fuel_quantity_middle_pivot, fuel_quantity_middle_scale),
                              column(fuel_quantity_right_pivot, fuel_quantity_right_scale)})
        fuel_quantity_dial(c, dial(col, origin, light));
}

void oil_row(Canvas& c, PIXPOINT origin, double light) {
    const Column temperatures[] = {column(oil_left_pivot, oil_temperature_left_scale),
                                   column(oil_middle_pivot, oil_temperature_middle_scale),
                                   column(oil_right_pivot, oil_temperature_right_scale)};
    const Column pressures[] = {column(oil_left_pivot, oil_pressure_left_scale),
                                column(oil_middle_pivot, oil_pressure_middle_scale),
                                column(oil_right_pivot, oil_pressure_right_scale)};
    for (int i = 0; i < 3; ++i)
        oil_dial(c, dial(temperatures[i], origin, light), dial(pressures[i], origin, light));
}

struct Row {
    frame::Picture picture;
    PIXPOINT position;
    void (*paint)(Canvas&, PIXPOINT origin, double light);
    PIXPOINT pivots[3];
    double bezel_radius;  // outer edge of the bezel ring on the plate
    double face_radius;
};

const Row rows[] = {
    {pic::engine_n1_faces,
     n1_faces_position,
     n1_row,
     {n1_left_pivot, n1_middle_pivot, n1_right_pivot},
     44,
     40},
    {pic::engine_itt_faces,
     itt_faces_position,
     itt_row,
     {itt_left_pivot, itt_middle_pivot, itt_right_pivot},
     44,
     40},
    {pic::engine_n2_faces,
     n2_faces_position,
     n2_row,
     {n2_left_pivot, n2_middle_pivot, n2_right_pivot},
     44,
     40},
    {pic::engine_fuel_flow_faces,
     fuel_flow_faces_position,
     fuel_flow_row,
     {fuel_flow_left_pivot, fuel_flow_middle_pivot, fuel_flow_right_pivot},
     37.5,
     33.5},
    {pic::engine_fuel_quantity_faces,
     fuel_quantity_faces_position,
     fuel_quantity_row,
     {fuel_quantity_left_pivot, fuel_quantity_middle_pivot, fuel_quantity_right_pivot},
     45,
     41},
    {pic::engine_oil_faces,
     oil_faces_position,
     oil_row,
     {oil_left_pivot, oil_middle_pivot, oil_right_pivot},
     45.5,
     42},
};

// ---------------------------------------------------------------- the plate

// A dark metal bezel ring round a dial, lit from the top left.
void bezel(Canvas& c, Point centre, double inner, double outer) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    lit_disc(cr, centre, outer, {0.6, 0.8}, 0.4,
             {{0, Rgb{110, 114, 120}}, {0.5, Rgb{58, 60, 65}}, {1, Rgb{30, 31, 34}}});
    // The inner lip, dark on the lit side: the face lies below the ring.
    cairo_arc(cr, centre.x, centre.y, outer - 1.3, 0, 2 * std::numbers::pi);
    cairo_pattern_t* lip = cairo_pattern_create_linear(centre.x - outer, centre.y - outer,
                                                       centre.x + outer, centre.y + outer);
    add_stop(lip, 0, Rgb{26, 27, 30});
    add_stop(lip, 1, Rgb{64, 66, 71});
    cairo_set_source(cr, lip);
    cairo_fill(cr);
    cairo_pattern_destroy(lip);
    cairo_arc(cr, centre.x, centre.y, inner + 0.6, 0, 2 * std::numbers::pi);
    set_colour(cr, colour::face_black);
    cairo_fill(cr);
    cairo_restore(cr);
}

void engine_panel(Canvas& c) {
    plate(c, {0, 0, panel_width, panel_height}, 3);
    cairo_t* cr = c.cr();
    // Engraved seams between the rows of instruments.
    const double seams[] = {110.5, 214.5, 317.5, 424.5, 528.5};
    for (double y : seams) {
        cairo_save(cr);
        cairo_rectangle(cr, 8, y, panel_width - 16, 1);
        set_colour(cr, colour::plate_shadow);
        cairo_fill(cr);
        cairo_rectangle(cr, 8, y + 1, panel_width - 16, 0.8);
        set_colour(cr, shade(colour::plate_light, 1.1));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Rivets down both edges and along the top and bottom.
    for (double y = 12; y <= panel_height - 12; y += 20) {
        rivet(c, {4, y});
        rivet(c, {panel_width - 4, y});
    }
    for (double x = 24; x <= panel_width - 24; x += 20) {
        rivet(c, {x, 3.5});
        rivet(c, {x, panel_height - 3.5});
    }
    for (const Row& row : rows) {
        for (const PIXPOINT& p : row.pivots) {
            const Point centre{p.x + 0.5, p.y + 0.5};
            // Four screws hold each instrument, on its diagonals.
            for (double a : {45.0, 135.0, 225.0, 315.0})
                screw(c, on_radius(centre, row.bezel_radius + 3.8, a), 1.7, a + 20);
            bezel(c, centre, row.face_radius, row.bezel_radius);
        }
        row.paint(c, {0, 0}, background_light);
    }
    // The engines are numbered 1, 2, 3 from the left, under the oil dials.
    for (int i = 0; i < 3; ++i) {
        const Point centre = canvas_point(rows[5].pivots[i], {0, 0});
        char number[2] = {static_cast<char>('1' + i), 0};
        legend(c, {centre.x, 633}, number, 6);
    }
}

// ---------------------------------------------------------------- needles

// A round grey hub, for the N1 and N2 needles.
void grey_hub(Canvas& c, Point centre, double radius) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
    set_colour(cr, Rgb{60, 62, 66});
    cairo_fill(cr);
    cairo_arc(cr, centre.x, centre.y, radius - 0.9, 0, 2 * std::numbers::pi);
    cairo_pattern_t* p = cairo_pattern_create_radial(
        centre.x - radius * 0.35, centre.y - radius * 0.4, 0, centre.x, centre.y, radius);
    add_stop(p, 0, Rgb{190, 194, 198});
    add_stop(p, 0.7, Rgb{128, 132, 138});
    add_stop(p, 1, Rgb{92, 95, 100});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

Point picture_point(PIXPOINT p) { return {p.x + 0.5, p.y + 0.5}; }
double length(PIXPOINT pivot, PIXPOINT tip) { return tip.x - pivot.x; }

void rpm_needle(Canvas& c) {
    const Point pivot = picture_point(rpm_needle_pivot);
    needle(c, pivot, length(rpm_needle_pivot, rpm_needle_tip), 3.2, 0);
    grey_hub(c, pivot, 8.5);
}

void itt_needle(Canvas& c) {
    const Point pivot = picture_point(itt_needle_pivot);
    needle(c, pivot, length(itt_needle_pivot, itt_needle_tip), 2.4, 11);
    hub(c, pivot, 2.5);
}

void fuel_flow_needle(Canvas& c) {
    const Point pivot = picture_point(fuel_flow_needle_pivot);
    needle(c, pivot, length(fuel_flow_needle_pivot, fuel_flow_needle_tip), 3, 0);
    hub(c, pivot, 6);
}

void fuel_quantity_needle(Canvas& c) {
    const Point pivot = picture_point(fuel_quantity_needle_pivot);
    needle(c, pivot, length(fuel_quantity_needle_pivot, fuel_quantity_needle_tip), 3.2, 0);
    hub(c, pivot, 8.5);
    hub(c, pivot, 2.5);
}

void oil_needle(Canvas& c) {
    // The needle itself starts at the pivot: the dial carries the cap.
    needle(c, picture_point(oil_needle_pivot), length(oil_needle_pivot, oil_needle_tip), 2.4, 0.5);
}

}  // namespace engine_art

void paint_KSV80_Engine(PictureSet& pictures) {
    using namespace engine_art;
    Canvas panel(panel_width, panel_height);
    engine_panel(panel);
    pictures.add(pic::engine_panel, panel);

    for (const Row& row : rows) {
        Canvas faces(row.picture);
        row.paint(faces, row.position, 1.0);
        pictures.add(row.picture, faces);
    }

    struct NeedlePicture {
        frame::Picture picture;
        void (*paint)(Canvas&);
    };
    const NeedlePicture needles[] = {
        {pic::engine_rpm_needle, rpm_needle},
        {pic::engine_itt_needle, itt_needle},
        {pic::engine_fuel_flow_needle, fuel_flow_needle},
        {pic::engine_fuel_quantity_needle, fuel_quantity_needle},
        {pic::engine_oil_needle, oil_needle},
    };
    for (const NeedlePicture& n : needles) {
        Canvas c(n.picture);
        n.paint(c);
        pictures.add(n.picture, c);
    }
}

}  // namespace paint
