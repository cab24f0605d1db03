// The drawing primitives of the gauge pictures, written once so that every
// gauge looks like part of the same cockpit. Coordinates are picture pixels
// (x to the right, y down, (0, 0) the top left corner of the top left pixel;
// a pixel's centre is at +0.5). Angles of dials are degrees clockwise from
// straight up, the way the host turns needles.
#ifndef KSV80_TOOLS_PAINT_PAINTER_H
#define KSV80_TOOLS_PAINT_PAINTER_H

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>

#include "bmp.h"
#include "base/raster.h"

namespace paint {

// An opaque pixel of the host's image (base::rgba) as a colour to paint.
constexpr Rgb rgb_of(uint32_t pixel) {
    return {static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel >> 16)};
}

namespace colour {
inline constexpr Rgb plate = rgb_of(base::panel_grey);
inline constexpr Rgb plate_light{94, 98, 104};  // plate gradient, lit corner
inline constexpr Rgb plate_dark{64, 67, 72};    // plate gradient, far corner
inline constexpr Rgb plate_shadow{40, 42, 46};  // plate edge, rivet shadows
inline constexpr Rgb dial_face{18, 18, 20};
inline constexpr Rgb marking{236, 236, 232};  // scale marks, labels, needles
inline constexpr Rgb needle_edge{128, 130, 134};
inline constexpr Rgb green{40, 190, 70};
inline constexpr Rgb amber{240, 196, 32};  // also yellow paint
inline constexpr Rgb red{228, 38, 30};
inline constexpr Rgb lamp_amber{255, 170, 20};
inline constexpr Rgb lamp_white{250, 250, 240};
inline constexpr Rgb lamp_blue{70, 150, 255};
inline constexpr Rgb lamp_green{60, 230, 90};
inline constexpr Rgb lamp_red = red;
inline constexpr Rgb lamp_cell{30, 31, 33};
inline constexpr Rgb legend_unlit{52, 54, 56};
inline constexpr Rgb legend{230, 230, 225};  // legend text on a plate
inline constexpr Rgb screw{120, 124, 130};
inline constexpr Rgb screw_slot{46, 48, 52};
inline constexpr Rgb face_black{14, 14, 14};  // darkest paint of a face
inline constexpr Rgb window_black{8, 8, 8};   // a legend window's "black"
}  // namespace colour

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    Point centre() const { return {x + w / 2, y + h / 2}; }
};

// A drawing surface of one picture, supersampled 4 x. It starts see-through
// (pure black). finish() filters it down to the picture's size with the
// edges darkening against the black around shapes; a pixel that a shape
// covers only faintly stays see-through, and no painted pixel comes out
// darker than (8, 8, 8) in any channel.
class Canvas {
public:
    Canvas(int width, int height);
    // A canvas of a described picture's size.
    explicit Canvas(const frame::Picture& picture) : Canvas(picture.width, picture.height) {}
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // For free drawing with Cairo, in picture pixels. Save and restore the
    // context around changes to its transformation.
    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    RgbImage finish() const;

    static constexpr int scale = 4;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Where a dial's needle stands for a value: degrees clockwise from straight
// up. Dial painters pass the module's own needle calibration here, e.g.
// host::NeedleCalibration(pivot, table, n).angle_for built from the
// module's own nonlinearity table, with marks centred on the dial's pivot
// as it lies in the face picture.
using AngleOf = std::function<double(double value)>;

// The point at a distance from a centre in the direction of an angle.
Point on_radius(Point centre, double radius, double angle_degrees);

// Cairo colour helpers: 0..255 channels, optionally scaled towards black
// (factor < 1) or white (factor > 1).
void set_colour(cairo_t* cr, Rgb c, double alpha = 1.0);
// A colour stop of a Cairo gradient; the second form takes channels as
// fractions 0..1, for the few highlights that fall between the 255 steps.
void add_stop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);
void add_stop(cairo_pattern_t* p, double offset, double red, double green, double blue,
              double alpha = 1.0);
// Fills the current path with a colour.
void fill_with(cairo_t* cr, Rgb c, double alpha = 1.0);
// Fills a rectangle with rounded corners (rounded_rect) with a colour.
void fill(cairo_t* cr, Rect r, double radius, Rgb c);
// The path of a rectangle with rounded corners (radius limited to the
// rectangle; 0 gives square corners).
void rounded_rect(cairo_t* cr, Rect r, double radius);
Rgb shade(Rgb c, double factor);

// A grey panel plate lit from the top left, with a lit upper/left edge and a
// dark lower/right edge shadow.
void plate(Canvas& c, Rect r, double corner_radius = 1.5);

// A slotted screw head with its shadow, and a plain round rivet.
void screw(Canvas& c, Point centre, double radius = 2.0, double slot_angle_degrees = 45);
void rivet(Canvas& c, Point centre, double radius = 1.2);

// A round dial face with a dark bezel ring.
void dial_face(Canvas& c, Point centre, double radius);

// Scale marks from outer_radius inwards, each at angle_of(value); major
// marks 2 px wide, minor 1 px.
struct ScaleMark {
    double value;
    bool major;
};
void scale_marks(Canvas& c, Point centre, double outer_radius, const AngleOf& angle_of,
                 std::span<const ScaleMark> marks, double major_length = 5, double minor_length = 3,
                 Rgb colour = colour::marking);

// Upright labels centred on the radius at the angle of their value.
struct ScaleLabel {
    double value;
    std::string_view text;
};
void scale_labels(Canvas& c, Point centre, double radius, const AngleOf& angle_of,
                  std::span<const ScaleLabel> labels, double cap_height = 6,
                  Rgb colour = colour::marking);

// A coloured band from value `from` to value `to`, centred on `radius`,
// following angle_of (sampled, so it bends with a nonlinear calibration).
// Place it just inside the marks: radius = outer_radius - major_length -
// width / 2 - 0.5, width 2 to 3.
void arc(Canvas& c, Point centre, double radius, double width, const AngleOf& angle_of, double from,
         double to, Rgb colour);

// A needle pointing right from its pivot: a light tapered bar with a grey
// edge along the pivot-to-tip line, `tail` pixels behind the pivot. Draw the
// hub over it if the needle picture carries one.
void needle(Canvas& c, Point pivot, double length, double width = 3, double tail = 0,
            Rgb body = colour::marking);

// A needle hub: a dark metal cap with a light rim, centred on the pivot.
void hub(Canvas& c, Point centre, double radius);

// Text in DejaVu Sans Condensed Bold. Lines are separated by '\n' and each is
// centred on centre.x; the block is centred on centre.y. cap_height is the
// height of a capital in pixels (6 or more; less throws). Returns the width
// of the widest line.
double legend(Canvas& c, Point centre, std::string_view text, double cap_height,
              Rgb colour = colour::legend, double line_pitch = 1.6 /* in cap heights */);

// A legend turned on its side, centred on `centre`: reading upwards (turned
// a quarter turn anticlockwise) or downwards.
enum class Reading { up, down };
void vertical_legend(Canvas& c, Point centre, std::string_view text, Reading reading,
                     double cap_height = 6);

// A lamp cell: unlit, with its legend in the unlit colours; lit, with a
// saturated colour, a brighter centre and a dark legend. The lamp picture is
// the size of its cell.
void lamp_unlit(Canvas& c, Rect r, std::string_view legend_text, double cap_height = 6);
void lamp_lit(Canvas& c, Rect r, Rgb lit, std::string_view legend_text, double cap_height = 6);

// A toggle lever seen from the front: a hexagon nut on the pivot and a metal
// shaft with a ball tip, `length` pixels long at angle_degrees (0 up, 180 down).
void toggle_lever(Canvas& c, Point pivot, double length, double angle_degrees,
                  double shaft_width = 3.5);

// A round part lit from the top left: its shadow, `spread` wider and moved by
// `offset`, then the disc filled with a diagonal gradient through `stops`.
struct GradientStop {
    double offset;
    Rgb colour;
};
void lit_disc(cairo_t* cr, Point centre, double radius, Point offset, double spread,
              std::initializer_list<GradientStop> stops);

// A round knob: grey skirt, dark cap with a highlight, and a white pointer
// line at pointer_degrees.
void knob(Canvas& c, Point centre, double radius, double pointer_degrees);

// A T-handle: a bar `width` by `height` with rounded ends in `body` paint,
// a strip of `strip` paint along its middle and a screw at its centre,
// turned angle_degrees clockwise about its centre.
void t_handle(Canvas& c, Point centre, double width, double height, double angle_degrees,
              Rgb body = colour::amber, Rgb strip = colour::red);

// A round metal rod from `from` to `to` (a stem, a lever shaft): dark
// edges and a highlight along it.
void metal_bar(Canvas& c, Point from, Point to, double width, Rgb base = Rgb{150, 154, 160});

// A square push button filling r: a grey plate frame `frame` pixels wide,
// then a light border line, then a black face. Returns the face inside the
// border.
Rect push_button(Canvas& c, Rect r, double frame = 2);

}  // namespace paint

#endif  // KSV80_TOOLS_PAINT_PAINTER_H
