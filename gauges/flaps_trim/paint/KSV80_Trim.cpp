// The trim indicator: a see-through background with the dark STAB placard at
// the right edge; the scales (the aileron arc above, the rudder arc below,
// both from the module's own needle calibrations, and the stabilizer scale
// placed after the pointer's slider); the L R / AILERON / % / RUDDER / L R
// placard drawn over the needles' roots; the needle and the pointer.
#include <cmath>
#include <numbers>
#include <vector>

#include "gauges/flaps_trim/trim_calibrations.h"
#include "host/needle.h"
#include "KSV80_Trim_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace trim_art {

namespace pic = KSV80_Trim_pictures;

constexpr int width = 150, height = 198;

// Pivots name pixels: the host turns a needle about the pixel's centre.
Point pixel_centre(PIXPOINT p) { return {p.x + 0.5, p.y + 0.5}; }

AngleOf angle_of(PIXPOINT pivot, const NONLINEARITY* table, uint32_t entries) {
    const host::NeedleCalibration calibration(pivot, table, entries);
    return [calibration](double value) { return calibration.angle_for(value); };
}

// Where the ticks of both arcs run: from the needle's tip outwards.
constexpr double arc_inner_radius = 49, arc_outer_radius = 55, label_radius = 61;

// One arc of ticks: a thin line along their inner ends, a long tick at each
// end and at TO, short ticks every `step` between; `end_label` at both ends.
void trim_arc(Canvas& c, PIXPOINT pivot, const NONLINEARITY* table, uint32_t entries, double step,
              std::string_view end_label) {
    const Point centre = pixel_centre(pivot);
    const AngleOf angle = angle_of(pivot, table, entries);
    const double end = trim::trim_arc_end;
    arc(c, centre, arc_inner_radius + 0.5, 1, angle, -end, end, colour::marking);
    std::vector<ScaleMark> marks;
    for (double v = -end; v <= end + 1e-9; v += step)
        marks.push_back({v, std::abs(v) < 1e-9 || std::abs(std::abs(v) - end) < 1e-9});
    scale_marks(c, centre, arc_outer_radius, angle, marks, arc_outer_radius - arc_inner_radius, 3);
    const ScaleLabel labels[] = {{-end, end_label}, {0, "TO"}, {end, end_label}};
    scale_labels(c, centre, label_radius, angle, labels, 6);
}

// The pointer's tip stands at this height of the gauge for a trim of 0.
constexpr double stab_zero_y = trim::stab_pointer_position.y + trim::stab_pointer_height / 2.0;

double stab_label_y(int i) {
    return stab_zero_y + trim::stab_label_pitch * (i - trim::stab_block_after_label - 0.5);
}

void stab_scale(Canvas& c) {
    cairo_t* cr = c.cr();
    const double line_x = trim::stab_pointer_position.x - 1;  // right edge of the ticks
    constexpr int label_count = static_cast<int>(std::size(trim::stab_labels));
    const double top = stab_label_y(0), bottom = stab_label_y(label_count - 1);
    // The grey block between 4 and 6, behind the ticks.
    const double block_top = stab_label_y(trim::stab_block_after_label) + 3;
    const double block_bottom = stab_label_y(trim::stab_block_after_label + 1) - 3;
    cairo_save(cr);
    cairo_rectangle(cr, line_x - 9, block_top, 9, block_bottom - block_top);
    set_colour(cr, Rgb{120, 123, 128});
    cairo_fill(cr);
    // The spine, then long ticks at the labels and short ones halfway.
    set_colour(cr, colour::marking);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, line_x - 0.5, top - 1);
    cairo_line_to(cr, line_x - 0.5, bottom + 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int i = 0; i < label_count; ++i) {
        const double y = stab_label_y(i);
        cairo_move_to(cr, line_x - 10, y);
        cairo_line_to(cr, line_x, y);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        if (i + 1 < label_count) {
            const double mid = y + trim::stab_label_pitch / 2.0 + 0.5;
            cairo_move_to(cr, line_x - 5, mid);
            cairo_line_to(cr, line_x, mid);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
    for (int i = 0; i < label_count; ++i)
        legend(c, {line_x - 17, stab_label_y(i)}, trim::stab_labels[i], 6, colour::marking);
}

void background(PictureSet& pictures) {
    Canvas c(width, height);
    cairo_t* cr = c.cr();
    const Rect placard{141, 2, 9, height - 4.0};
    cairo_save(cr);
    rounded_rect(cr, placard, 2);
    set_colour(cr, Rgb{34, 35, 38});
    cairo_fill(cr);
    cairo_restore(cr);
    const double x = placard.x + placard.w / 2;
    vertical_legend(c, {x, 30}, "NOSE DN", Reading::down);
    vertical_legend(c, {x, stab_zero_y}, "STAB", Reading::down);
    vertical_legend(c, {x, height - 30.0}, "NOSE UP", Reading::down);
    pictures.add(pic::trim_background, c);
}

void scales(PictureSet& pictures) {
    Canvas c(width, height);
    // The aileron arc reads 50 per cent at each end, the rudder arc 40: short
    // ticks every 10 per cent.
    trim_arc(c, trim::aileron_needle_pivot, trim::aileron_trim_calibration,
             frame::count(trim::aileron_trim_calibration), trim::trim_arc_end / 5, "50");
    trim_arc(c, trim::rudder_needle_pivot, trim::rudder_trim_calibration,
             frame::count(trim::rudder_trim_calibration), trim::trim_arc_end / 4, "40");
    stab_scale(c);
    pictures.add(pic::trim_scales, c);
}

void placard(PictureSet& pictures) {
    constexpr int w = 85, h = 98;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const double r = 5;
    rounded_rect(cr, {0, 0, w, h}, r);
    set_colour(cr, Rgb{62, 64, 69});
    cairo_fill(cr);
    rounded_rect(cr, {1.2, 1.2, w - 2.4, h - 2.4}, r - 1.2);
    set_colour(cr, Rgb{24, 24, 27});
    cairo_fill(cr);
    cairo_restore(cr);
    legend(c, {12, 10}, "L", 7);
    legend(c, {w - 12.0, 10}, "R", 7);
    legend(c, {w / 2.0, 25}, "AILERON", 7);
    legend(c, {w / 2.0, h / 2.0}, "%", 16);
    legend(c, {w / 2.0, h - 25.0}, "RUDDER", 7);
    legend(c, {12, h - 10.0}, "L", 7);
    legend(c, {w - 12.0, h - 10.0}, "R", 7);
    pictures.add(pic::trim_placard, c);
}

void trim_needle(PictureSet& pictures) {
    Canvas c(pic::trim_needle);
    const Point pivot{1.5, 7.5};  // pivot (1, 7), tip (49, 7)
    needle(c, pivot, 48, 3.5);
    hub(c, pivot, 5);
    pictures.add(pic::trim_needle, c);
}

void stab_pointer(PictureSet& pictures) {
    Canvas c(trim::stab_pointer_width, trim::stab_pointer_height);
    cairo_t* cr = c.cr();
    const double w = trim::stab_pointer_width, h = trim::stab_pointer_height;
    cairo_save(cr);
    cairo_move_to(cr, 0.3, h / 2);
    cairo_line_to(cr, 9, 0.3);
    cairo_line_to(cr, w - 0.3, 0.3);
    cairo_line_to(cr, w - 0.3, h - 0.3);
    cairo_line_to(cr, 9, h - 0.3);
    cairo_close_path(cr);
    set_colour(cr, colour::needle_edge);
    cairo_fill(cr);
    cairo_move_to(cr, 1.6, h / 2);
    cairo_line_to(cr, 9.3, 1.2);
    cairo_line_to(cr, w - 1.2, 1.2);
    cairo_line_to(cr, w - 1.2, h - 1.2);
    cairo_line_to(cr, 9.3, h - 1.2);
    cairo_close_path(cr);
    set_colour(cr, colour::marking);
    cairo_fill(cr);
    cairo_restore(cr);
    pictures.add(pic::stab_trim_pointer, c);
}

}  // namespace trim_art

void paint_KSV80_Trim(PictureSet& pictures) {
    using namespace trim_art;
    background(pictures);
    scales(pictures);
    placard(pictures);
    trim_needle(pictures);
    stab_pointer(pictures);
}

}  // namespace paint
