/*
 * Draws the parts of gauge pictures with Cairo and turns the result into pixels that are either
 * solid or see-through. A Canvas holds a surface enlarged by its scale factor, while the drawing
 * functions work in the finished picture's pixels; finish averages the surface down. Each part is
 * painted over what is already there, so the order of calls decides what lies on top. Functions
 * that take a Canvas save and restore the Cairo state, while the small ones that take a cairo_t
 * leave their colour or path behind for the caller. Text of every kind goes through legend, which
 * picks the font, splits the lines and centres them.
 */
#include "painter.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include <numbers>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace paint {

namespace {

constexpr const char* legend_font_file =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

// A supersampled pixel must be covered at least this much (of 255) to be
// painted at all; fainter edge pixels stay see-through.
constexpr int least_coverage = 40;
// No painted pixel is darker than this in any channel.
constexpr int darkest_paint = 8;

double rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The legend face, loaded once from the font file itself (no font lookup, so
// the pictures do not depend on the machine's font configuration).
cairo_font_face_t* legend_face() {
    // Runs on the first call only; if it throws, the variable stays unset and the next call tries
    // again. The library and the FT_Face are kept for the life of the program because the Cairo
    // face goes on using them.
    static cairo_font_face_t* face = [] {
        FT_Library library;
        FT_Face ft_face;
        if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
        if (FT_New_Face(library, legend_font_file, 0, &ft_face) != 0)
            throw std::runtime_error(std::string("cannot load the legend font ") +
                                     legend_font_file);
        return cairo_ft_font_face_create_for_ft_face(ft_face, 0);
    }();
    return face;
}

// Selects the legend face at the size whose capitals are cap_height tall.
void select_legend_font(cairo_t* cr, double cap_height) {
    // Written as a negated test so that a NaN is refused as well.
    if (!(cap_height >= 6.0)) throw std::invalid_argument("legend cap height below 6 px");
    cairo_set_font_face(cr, legend_face());
    // With hinting off, glyph outlines and metrics are not rounded to whole pixels, so they grow
    // evenly with the font size. The measurement below relies on that, and so the options must be
    // set before it.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    // Measures a capital at a trial size and scales from there. If H came out 70 tall at size 100,
    // a cap height of 7 would give size 100 * 7 / 70 = 10.
    cairo_set_font_size(cr, 100.0);
    cairo_text_extents_t h;
    cairo_text_extents(cr, "H", &h);
    cairo_set_font_size(cr, 100.0 * cap_height / h.height);
}

// Draws one line of text with its capitals standing on `baseline`, centred
// on x; returns its width.
double centred_line(cairo_t* cr, double x, double baseline, const std::string& line) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, line.c_str(), &e);
    // Centres the ink, not the advance width, by taking off the blank space before the first
    // glyph. With x 50, a bearing of 1 and a width of 20 the pen starts at 39 and the ink covers
    // 40 to 60.
    cairo_move_to(cr, x - e.x_bearing - e.width / 2, baseline);
    cairo_show_text(cr, line.c_str());
    return e.width;
}

// A metal look across a bar from p0 to p1: dark edges, a highlight above the middle.
cairo_pattern_t* metal_across(Point p0, Point p1, Rgb base) {
    // The highlight lies nearer p0, so pass the side facing the light first. The caller owns the
    // pattern and must destroy it.
    cairo_pattern_t* p = cairo_pattern_create_linear(p0.x, p0.y, p1.x, p1.y);
    add_stop(p, 0.0, shade(base, 0.55));
    add_stop(p, 0.3, shade(base, 1.45));
    add_stop(p, 0.55, base);
    add_stop(p, 1.0, shade(base, 0.45));
    return p;
}

}  // namespace

void add_stop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// Takes channels from 0 to 1, where the overload above takes an Rgb of 0 to 255 and divides.
void add_stop(cairo_pattern_t* p, double offset, double red, double green, double blue,
              double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, red, green, blue, alpha);
}

void fill_with(cairo_t* cr, Rgb c, double alpha) {
    // The fill uses up the current path, but the colour stays set as the source afterwards.
    set_colour(cr, c, alpha);
    cairo_fill(cr);
}

void fill(cairo_t* cr, Rect r, double radius, Rgb c) {
    rounded_rect(cr, r, radius);
    fill_with(cr, c);
}

void rounded_rect(cairo_t* cr, Rect r, double radius) {
    // Cuts the radius to half the shorter side so that opposite corners cannot overlap: a 20 x 6
    // box with radius 5 gets 3, which makes its ends half circles. Zero or less gives square
    // corners.
    radius = std::min({radius, r.w / 2, r.h / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        return;
    }
    // Without a new sub-path, Cairo would join the first arc to any point left over from earlier
    // drawing. The arcs go clockwise from the top right corner, and Cairo adds the straight sides
    // between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.x + r.w - radius, r.y + radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(cr, r.x + r.w - radius, r.y + r.h - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(cr, r.x + radius, r.y + r.h - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, r.x + radius, r.y + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

// ---------------------------------------------------------------- canvas

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    // Checked before anything is created, since the destructor does not run when a constructor
    // throws.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        throw std::invalid_argument("picture size out of range");
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
    cr_ = cairo_create(surface_);
    // From here on one unit is one pixel of the finished picture, so callers need not know the
    // scale.
    cairo_scale(cr_, scale, scale);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

RgbImage Canvas::finish() const {
    // Cairo may still hold back drawing, so it must be flushed before the bytes are read directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    RgbImage out(width_, height_);
    constexpr int n = scale * scale;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Sums over the scale * scale small pixels that make up one finished pixel; they are
            // divided by n only at the end, so rounding happens once.
            int a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < scale; ++sy) {
                const auto* row =
                    reinterpret_cast<const std::uint32_t*>(data + (y * scale + sy) * stride);
                for (int sx = 0; sx < scale; ++sx) {
                    const std::uint32_t p = row[x * scale + sx];  // premultiplied ARGB
                    a += static_cast<int>(p >> 24);
                    r += static_cast<int>((p >> 16) & 0xFF);
                    g += static_cast<int>((p >> 8) & 0xFF);
                    b += static_cast<int>(p & 0xFF);
                }
            }
            // Compares sums, so the limit is multiplied by n instead of dividing a. A white shape
            // over a fifth of the pixel averages 51 and is painted; over a tenth it averages about
            // 25 and the pixel keeps the see_through value it was created with.
            if (a < least_coverage * n) continue;  // see-through
            // Premultiplied colour is the colour over black: edges darken outwards.
            auto level = [](int sum) {
                // Adding n / 2 rounds to nearest. The lower limit keeps painted black apart from
                // see_through: a solid 0, 0, 0 comes out as 8, 8, 8.
                return static_cast<std::uint8_t>(std::max(darkest_paint, (sum + n / 2) / n));
            };
            out.at(x, y) = Rgb{level(r), level(g), level(b)};
        }
    }
    return out;
}

// ---------------------------------------------------------------- helpers

Point on_radius(Point centre, double radius, double angle_degrees) {
    // Angle 0 points up and angles grow clockwise, since y runs downwards. From centre (50, 50)
    // with radius 40, 90 degrees gives (90, 50).
    return {centre.x + radius * std::sin(rad(angle_degrees)),
            centre.y - radius * std::cos(rad(angle_degrees))};
}

void set_colour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

Rgb shade(Rgb c, double factor) {
    auto f = [factor](int v) {
        // Up to 1 the channel is scaled towards black; above 1 it moves that share of the way to
        // white. A channel of 100 becomes 50 at 0.5 and 178 at 1.5, and a factor of 2 reaches 255.
        // The clamp catches factors outside 0 to 2.
        const double out = factor <= 1.0 ? v * factor : v + (255 - v) * (factor - 1.0);
        return static_cast<std::uint8_t>(std::clamp(std::lround(out), 0L, 255L));
    };
    return {f(c.r), f(c.g), f(c.b)};
}

// ---------------------------------------------------------------- plate, screws

void plate(Canvas& c, Rect r, double corner_radius) {
    // Three layers, each leaving part of the one below in view. For a plate from x 0 to 100 the
    // shadow covers 0 to 100, the lit layer 0 to 99 and the face 1 to 99, which leaves a pixel of
    // light at the left and a pixel of shadow at the right. Top and bottom work the same way.
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Edge shadow: the whole outline in the shadow grey...
    rounded_rect(cr, r, corner_radius);
    set_colour(cr, colour::plate_shadow);
    cairo_fill(cr);
    // ...a lit edge along the top and left...
    rounded_rect(cr, {r.x, r.y, r.w - 1, r.h - 1}, corner_radius);
    set_colour(cr, shade(colour::plate_light, 1.08));
    cairo_fill(cr);
    // ...and the face, lit from the top left.
    rounded_rect(cr, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, std::max(0.0, corner_radius - 1));
    cairo_pattern_t* p = cairo_pattern_create_linear(r.x, r.y, r.x + r.w, r.y + r.h);
    add_stop(p, 0.0, colour::plate_light);
    add_stop(p, 0.5, colour::plate);
    add_stop(p, 1.0, colour::plate_dark);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference while the pattern is its source, so this gives up only
    // ours. The same goes for the other patterns here.
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void screw(Canvas& c, Point centre, double radius, double slot_angle_degrees) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_arc(cr, centre.x + 0.35, centre.y + 0.35, radius + 0.3, 0, 2 * std::numbers::pi);
    set_colour(cr, colour::plate_shadow);
    cairo_fill(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
    // The gradient starts from a point up and left of the centre, which puts the highlight there.
    // The shift of 0.4 each way keeps that point inside the outer circle.
    cairo_pattern_t* p = cairo_pattern_create_radial(
        centre.x - radius * 0.4, centre.y - radius * 0.4, 0, centre.x, centre.y, radius);
    add_stop(p, 0.0, shade(colour::screw, 1.35));
    add_stop(p, 0.6, colour::screw);
    add_stop(p, 1.0, shade(colour::screw, 0.7));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The two ends lie opposite each other, so angle 0 gives an upright slot. At radius 3 the slot
    // is 4.8 long and 1.2 wide, which stays within the head.
    const Point a = on_radius(centre, radius * 0.8, slot_angle_degrees);
    const Point b = on_radius(centre, radius * 0.8, slot_angle_degrees + 180);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_set_line_width(cr, std::max(0.6, radius * 0.4));
    set_colour(cr, colour::screw_slot);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void rivet(Canvas& c, Point centre, double radius) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_arc(cr, centre.x + 0.3, centre.y + 0.3, radius + 0.25, 0, 2 * std::numbers::pi);
    set_colour(cr, colour::plate_shadow);
    cairo_fill(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
    // Shaded like a screw's head but with two stops only, and no slot follows.
    cairo_pattern_t* p = cairo_pattern_create_radial(
        centre.x - radius * 0.4, centre.y - radius * 0.4, 0, centre.x, centre.y, radius);
    add_stop(p, 0.0, shade(colour::screw, 1.3));
    add_stop(p, 1.0, shade(colour::screw, 0.75));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// ---------------------------------------------------------------- dials

void dial_face(Canvas& c, Point centre, double radius) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
    cairo_pattern_t* ring = cairo_pattern_create_linear(centre.x - radius, centre.y - radius,
                                                        centre.x + radius, centre.y + radius);
    add_stop(ring, 0.0, shade(colour::plate_shadow, 1.15));
    add_stop(ring, 1.0, shade(colour::plate_shadow, 0.6));
    cairo_set_source(cr, ring);
    cairo_fill(cr);
    cairo_pattern_destroy(ring);
    // Leaves a ring 1.2 wide showing. The lower limit keeps the radius positive on tiny dials:
    // radius 1 would otherwise give -0.2.
    cairo_arc(cr, centre.x, centre.y, std::max(0.5, radius - 1.2), 0, 2 * std::numbers::pi);
    set_colour(cr, colour::dial_face);
    cairo_fill(cr);
    cairo_restore(cr);
}

void scale_marks(Canvas& c, Point centre, double outer_radius, const AngleOf& angle_of,
                 std::span<const ScaleMark> marks, double major_length, double minor_length,
                 Rgb colour) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    set_colour(cr, colour);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Each mark is stroked on its own because the line width applies to the whole path at the
    // moment of the stroke. Marks run inwards: with outer_radius 40 and a major length of 6 they
    // go from 40 to 34, and the butt caps add nothing to that.
    for (const ScaleMark& m : marks) {
        const double a = angle_of(m.value);
        const Point p0 = on_radius(centre, outer_radius, a);
        const Point p1 =
            on_radius(centre, outer_radius - (m.major ? major_length : minor_length), a);
        cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        cairo_set_line_width(cr, m.major ? 2.0 : 1.0);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void scale_labels(Canvas& c, Point centre, double radius, const AngleOf& angle_of,
                  std::span<const ScaleLabel> labels, double cap_height, Rgb colour) {
    // The radius is where the middle of each text lies, not its edge, so leave room for half the
    // text on either side. A cap_height under 6 throws from legend.
    for (const ScaleLabel& l : labels)
        legend(c, on_radius(centre, radius, angle_of(l.value)), l.text, cap_height, colour);
}

void arc(Canvas& c, Point centre, double radius, double width, const AngleOf& angle_of, double from,
         double to, Rgb colour) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    constexpr int steps = 96;
    // Steps through values, not angles, so the curve ends where marks for the same values stand,
    // even on an uneven scale. From 0 to 48 each step is 0.5. The scale may run backwards, with
    // from above to.
    for (int i = 0; i <= steps; ++i) {
        const double v = from + (to - from) * i / steps;
        const Point p = on_radius(centre, radius, angle_of(v));
        if (i == 0) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_colour(cr, colour);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void needle(Canvas& c, Point pivot, double length, double width, double tail, Rgb body) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const double half = width / 2;
    // The needle lies flat, pointing right from the pivot, with its tail to the left. A width of 4
    // gives a half width of 2 at the tail and 0.7 just before the point; the lower limit keeps
    // thin needles from vanishing at the tip.
    const double tip_half = std::max(0.35, half * 0.35);
    cairo_move_to(cr, pivot.x - tail, pivot.y - half);
    cairo_line_to(cr, pivot.x + length - tip_half, pivot.y - tip_half);
    cairo_line_to(cr, pivot.x + length, pivot.y);
    cairo_line_to(cr, pivot.x + length - tip_half, pivot.y + tip_half);
    cairo_line_to(cr, pivot.x - tail, pivot.y + half);
    cairo_close_path(cr);
    set_colour(cr, colour::needle_edge);
    // Keeps the path so that the stroke below can follow the same outline; a plain fill would
    // clear it.
    cairo_fill_preserve(cr);
    // The light bar inside its grey edge.
    cairo_set_line_width(cr, 0.5);
    set_colour(cr, colour::needle_edge);
    cairo_stroke(cr);
    // The same five corners pulled inwards, so that a rim of the edge colour stays in view around
    // the body.
    cairo_move_to(cr, pivot.x - tail + 0.4, pivot.y - half + 0.45);
    cairo_line_to(cr, pivot.x + length - tip_half - 0.2, pivot.y - tip_half + 0.25);
    cairo_line_to(cr, pivot.x + length - 0.5, pivot.y);
    cairo_line_to(cr, pivot.x + length - tip_half - 0.2, pivot.y + tip_half - 0.25);
    cairo_line_to(cr, pivot.x - tail + 0.4, pivot.y + half - 0.45);
    cairo_close_path(cr);
    set_colour(cr, body);
    cairo_fill(cr);
    cairo_restore(cr);
}

void hub(Canvas& c, Point centre, double radius) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
    set_colour(cr, shade(colour::screw, 0.9));
    cairo_fill(cr);
    // Leaves a rim 0.8 wide, with a lower limit that keeps the radius positive for very small
    // hubs. Drawn after a needle, the hub covers its pivot end.
    cairo_arc(cr, centre.x, centre.y, std::max(0.4, radius - 0.8), 0, 2 * std::numbers::pi);
    cairo_pattern_t* p = cairo_pattern_create_radial(
        centre.x - radius * 0.35, centre.y - radius * 0.35, 0, centre.x, centre.y, radius);
    add_stop(p, 0.0, Rgb{96, 98, 104});
    add_stop(p, 1.0, Rgb{30, 31, 34});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// ---------------------------------------------------------------- text, lamps

double legend(Canvas& c, Point centre, std::string_view text, double cap_height, Rgb colour,
              double line_pitch) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    select_legend_font(cr, cap_height);
    set_colour(cr, colour);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits at each line feed and keeps empty lines, so empty text still yields one line and a
    // trailing line feed adds a blank one that shifts the text up.
    while (true) {
        const std::size_t nl = text.find('\n', start);
        lines.emplace_back(
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    const double pitch = cap_height * line_pitch;
    // The block runs from the top of the first line's capitals to the last baseline; descenders do
    // not count. With cap_height 10, line_pitch 1.5 and two lines it is 10 + 15 = 25 tall, so
    // around y 50 the baselines fall at 47.5 and 62.5.
    const double block = cap_height + pitch * static_cast<double>(lines.size() - 1);
    double baseline = centre.y - block / 2 + cap_height;
    double widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, centred_line(cr, centre.x, baseline, line));
        baseline += pitch;
    }
    cairo_restore(cr);
    return widest;
}

void vertical_legend(Canvas& c, Point centre, std::string_view text, Reading reading,
                     double cap_height) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Moving the origin to the centre first makes the text turn about its own middle. A positive
    // turn is clockwise on the picture, so it reads downwards.
    cairo_translate(cr, centre.x, centre.y);
    cairo_rotate(cr, reading == Reading::down ? std::numbers::pi / 2 : -std::numbers::pi / 2);
    legend(c, {0, 0}, text, cap_height);
    cairo_restore(cr);
}

void lamp_unlit(Canvas& c, Rect r, std::string_view legend_text, double cap_height) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    set_colour(cr, colour::lamp_cell);
    cairo_fill(cr);
    cairo_restore(cr);
    // Without text legend is not called at all, so its limit on cap_height does not apply.
    if (!legend_text.empty()) legend(c, r.centre(), legend_text, cap_height, colour::legend_unlit);
}

void lamp_lit(Canvas& c, Rect r, Rgb lit, std::string_view legend_text, double cap_height) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const Point m = r.centre();
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    // A brighter centre fading to the saturated colour at the edges.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, std::sqrt(2.0));
    // The matrix takes picture points to pattern points: the cell's centre goes to 0 and its sides
    // to 1, whatever its proportions. As the gradient's radius is the square root of 2, the middle
    // of a side falls at about 0.7, the plain lit colour, and only the corners reach 1.0, the
    // darkest stop.
    cairo_matrix_t to_unit;
    cairo_matrix_init_scale(&to_unit, 2.0 / r.w, 2.0 / r.h);
    cairo_matrix_translate(&to_unit, -m.x, -m.y);
    cairo_pattern_set_matrix(p, &to_unit);
    add_stop(p, 0.0, shade(lit, 1.5));
    add_stop(p, 0.4, shade(lit, 1.12));
    add_stop(p, 0.7, lit);
    add_stop(p, 1.0, shade(lit, 0.82));
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    // The text is a very dark shade of the lamp's own colour, to stand out against the bright
    // cell.
    if (!legend_text.empty()) legend(c, m, legend_text, cap_height, shade(lit, 0.22));
}

// ---------------------------------------------------------------- controls

void toggle_lever(Canvas& c, Point pivot, double length, double angle_degrees, double shaft_width) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const double nut = shaft_width * 1.7;
    // The hexagon nut, lit from the top left.
    for (int i = 0; i < 6; ++i) {
        // Corners at 30, 90 and so on up to 330 degrees put flat sides at the top and bottom. The
        // nut is drawn before the rotation, so it keeps its place whatever way the lever leans.
        const Point p = on_radius(pivot, nut, 30 + 60 * i);
        if (i == 0) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
    cairo_pattern_t* n =
        cairo_pattern_create_linear(pivot.x - nut, pivot.y - nut, pivot.x + nut, pivot.y + nut);
    add_stop(n, 0.0, Rgb{176, 180, 186});
    add_stop(n, 1.0, Rgb{62, 64, 70});
    cairo_set_source(cr, n);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(n);
    cairo_set_line_width(cr, 0.6);
    set_colour(cr, colour::plate_shadow);
    cairo_stroke(cr);
    // The bushing the shaft comes out of.
    cairo_arc(cr, pivot.x, pivot.y, shaft_width * 0.8, 0, 2 * std::numbers::pi);
    set_colour(cr, Rgb{46, 48, 52});
    cairo_fill(cr);
    // The shaft, tapering towards the tip, metal across its width.
    cairo_translate(cr, pivot.x, pivot.y);
    // From here the pivot is the origin and the lever points straight up along negative y. The
    // turn then gives angle_degrees the same meaning as in on_radius: 0 is up, positive leans
    // right.
    cairo_rotate(cr, rad(angle_degrees));
    const double half = shaft_width / 2;
    cairo_move_to(cr, -half * 0.8, 0);
    cairo_line_to(cr, -half, -length);
    cairo_line_to(cr, half, -length);
    cairo_line_to(cr, half * 0.8, 0);
    cairo_close_path(cr);
    // Given in the turned frame, so the highlight stays on the same side of the shaft as it leans.
    cairo_pattern_t* s = metal_across({-half, 0}, {half, 0}, Rgb{150, 154, 160});
    cairo_set_source(cr, s);
    cairo_fill(cr);
    cairo_pattern_destroy(s);
    // The ball tip with a highlight.
    const double ball = half * 1.3;
    // The ball is centred on the shaft's end, so the lever reaches further than length: a
    // shaft_width of 6 gives a ball of radius 3.9, and the tip ends 3.9 beyond it.
    cairo_arc(cr, 0, -length, ball, 0, 2 * std::numbers::pi);
    cairo_pattern_t* b =
        cairo_pattern_create_radial(-ball * 0.4, -length - ball * 0.4, 0, 0, -length, ball);
    add_stop(b, 0.0, Rgb{235, 236, 238});
    add_stop(b, 0.5, Rgb{160, 164, 170});
    add_stop(b, 1.0, Rgb{80, 82, 88});
    cairo_set_source(cr, b);
    cairo_fill(cr);
    cairo_pattern_destroy(b);
    cairo_restore(cr);
}

void lit_disc(cairo_t* cr, Point centre, double radius, Point offset, double spread,
              std::initializer_list<GradientStop> stops) {
    // The shadow shows where offset and spread carry it past the disc. The path should be empty on
    // entry, or Cairo joins its last point to this arc. The state is not saved here, so the caller
    // has to do that.
    cairo_arc(cr, centre.x + offset.x, centre.y + offset.y, radius + spread, 0,
              2 * std::numbers::pi);
    set_colour(cr, colour::plate_shadow);
    cairo_fill(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(centre.x - radius, centre.y - radius,
                                                            centre.x + radius, centre.y + radius);
    for (const GradientStop& stop : stops) add_stop(gradient, stop.offset, stop.colour);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void knob(Canvas& c, Point centre, double radius, double pointer_degrees) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    lit_disc(cr, centre, radius, {0.4, 0.5}, 0.3,
             {{0.0, Rgb{140, 144, 150}}, {1.0, Rgb{50, 52, 56}}});
    const double cap = radius * 0.78;
    cairo_arc(cr, centre.x, centre.y, cap, 0, 2 * std::numbers::pi);
    cairo_pattern_t* top = cairo_pattern_create_radial(centre.x - cap * 0.4, centre.y - cap * 0.45,
                                                       0, centre.x, centre.y, cap);
    add_stop(top, 0.0, Rgb{88, 90, 96});
    add_stop(top, 1.0, Rgb{26, 27, 30});
    cairo_set_source(cr, top);
    cairo_fill(cr);
    cairo_pattern_destroy(top);
    // The pointer crosses from the cap onto the rim: at radius 10 the cap ends at 7.8, while the
    // pointer's line runs from 1.5 to 9.2, plus its round ends.
    const Point tip = on_radius(centre, radius * 0.92, pointer_degrees);
    const Point base = on_radius(centre, radius * 0.15, pointer_degrees);
    cairo_move_to(cr, base.x, base.y);
    cairo_line_to(cr, tip.x, tip.y);
    cairo_set_line_width(cr, std::max(1.0, radius * 0.18));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_colour(cr, colour::marking);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void metal_bar(Canvas& c, Point from, Point to, double width, Rgb base) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double len = std::hypot(dx, dy);
    // A bar without length has no direction, and dividing by len would give NaN coordinates. The
    // state saved above must still be restored on this way out.
    if (len <= 0) {
        cairo_restore(cr);
        return;
    }
    // Across the rod: from its upper/left side to its lower/right side.
    const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    const Point a{from.x - nx, from.y - ny}, b{from.x + nx, from.y + ny};
    // The smaller x + y is the side nearer the top left. A bar from (10, 20) to (2, 20) of width 4
    // has a at (10, 22) and b at (10, 18); 32 is over 28, so the gradient starts from b.
    const bool flip = a.x + a.y > b.x + b.y;  // keep the highlight towards the top left
    cairo_pattern_t* p = flip ? metal_across(b, a, base) : metal_across(a, b, base);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, to.x - nx, to.y - ny);
    cairo_line_to(cr, to.x + nx, to.y + ny);
    cairo_line_to(cr, b.x, b.y);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

Rect push_button(Canvas& c, Rect r, double frame) {
    plate(c, r, 2.0);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const Rect border{r.x + frame, r.y + frame, r.w - 2 * frame, r.h - 2 * frame};
    cairo_rectangle(cr, border.x, border.y, border.w, border.h);
    set_colour(cr, Rgb{196, 198, 202});
    cairo_fill(cr);
    const Rect face{border.x + 1, border.y + 1, border.w - 2, border.h - 2};
    cairo_rectangle(cr, face.x, face.y, face.w, face.h);
    set_colour(cr, colour::face_black);
    cairo_fill(cr);
    cairo_restore(cr);
    return face;
}

void t_handle(Canvas& c, Point centre, double width, double height, double angle_degrees, Rgb body,
              Rgb strip) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_rotate(cr, rad(angle_degrees));
    const Rect bar{-width / 2, -height / 2, width, height};
    // Dark outline, then the painted bar shaded top to bottom.
    rounded_rect(cr, bar, height / 2);
    set_colour(cr, shade(body, 0.42));
    cairo_fill(cr);
    rounded_rect(cr, {bar.x + 0.7, bar.y + 0.6, bar.w - 1.4, bar.h - 1.4}, height / 2 - 0.7);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, bar.y, 0, bar.y + bar.h);
    add_stop(p, 0.0, shade(body, 1.45));
    add_stop(p, 0.3, shade(body, 1.08));
    add_stop(p, 0.7, body);
    add_stop(p, 1.0, shade(body, 0.62));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The strip along the middle, short of the rounded ends.
    const double strip_h = height * 0.3;
    // Starts 0.85 of the height in from each end: a 40 x 10 handle has a strip 23 long and 3 high.
    // The width must be over 1.7 times the height for the strip to have any length.
    const Rect s{bar.x + height * 0.85, -strip_h / 2, width - 1.7 * height, strip_h};
    rounded_rect(cr, s, 0.6);
    cairo_pattern_t* q = cairo_pattern_create_linear(0, s.y, 0, s.y + s.h);
    add_stop(q, 0.0, shade(strip, 1.2));
    add_stop(q, 1.0, shade(strip, 0.7));
    cairo_set_source(cr, q);
    cairo_fill(cr);
    cairo_pattern_destroy(q);
    cairo_restore(cr);
    // Drawn after the restore because centre is in picture coordinates. The handle's angle is
    // therefore added to the slot by hand, while the screw's highlight stays at the top left.
    screw(c, centre, height * 0.2, 45 + angle_degrees);
}

}  // namespace paint
