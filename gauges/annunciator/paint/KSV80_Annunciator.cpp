// The annunciator panel, both builds. The first build's background is the
// whole panel: a dark grey plate with four screws, the round TEST button,
// a painted toggle switch, and a black-framed grid of 13 rows by 3 lamp
// cells with their unlit legends. Over it lie the lit grid (the lamp test)
// and the thirteen lit lamps, each the size of its cell. The second build's
// background is entirely black and its lamps carry a bezel of their own.
#include <cairo.h>

#include <array>
#include <span>
#include <stdexcept>
#include <string>

#include "KSV80_Annunciator_2_pictures.h"
#include "KSV80_Annunciator_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace annunciator_art {

namespace first = KSV80_Annunciator_pictures;
namespace lamps_only = KSV80_Annunciator_2_pictures;

constexpr int panel_width = 84, panel_height = 161;

// The grid: three columns of cells 24 wide, thirteen rows of cells 8 high
// (GEN 2 is one row shorter). Gauge pixels of each cell's top left corner.
constexpr std::array<int, 3> column_x{4, 30, 56};
constexpr std::array<int, 13> row_y{29, 38, 47, 56, 65, 73, 82, 92, 100, 109, 118, 127, 135};
constexpr int cell_width = 24, cell_height = 8;

// The lit grid overlay lies at (2, 28), 80 x 116.
constexpr Rect overlay_box{2, 28, 80, 116};

struct Cell {
    const char* legend;  // empty: a bar, no legend
    bool red;            // lit red rather than amber
};

constexpr Cell grid[13][3] = {
    {{"SLATS", false}, {"OVHT", false}, {"MTRIM", false}},
    {{"FLAP", false}, {"APUb", false}, {"B.OVHT", false}},
    {{"LPITOT", false}, {"AIRd", false}, {"RPITOT", false}},
    {{"T/O", true}, {"REV", true}, {"CAB", true}},
    {{"aZERO", false}, {"MISTR", false}, {"QUNIT", false}},
    {{"ATRIM", false}, {"AP", false}, {"", false}},
    {{"GEN 1", false}, {"GEN 2", false}, {"GEN 3", false}},
    {{"BAT 1", false}, {"B.TIED", false}, {"BAT 2", false}},
    {{"AC 1", false}, {"HOTBAT", true}, {"AC 2", false}},
    {{"OIL1", false}, {"OIL 2", false}, {"OIL 3", false}},
    {{"CPTR1", false}, {"CPTR 2", false}, {"CPTR3", false}},
    {{"FUEL1", false}, {"FUEL2", false}, {"FUEL3", false}},
    {{"LOFUEL", false}, {"", false}, {"FULG", false}},
};

// The driven lamps: row and column (0-based) and picture. Both builds
// describe them under the same ids.
struct DrivenLamp {
    int row, column;
    frame::Picture picture;
};

constexpr DrivenLamp driven_lamps[] = {
    {3, 0, first::lamp_takeoff},   {6, 0, first::lamp_gen_1},   {6, 1, first::lamp_gen_2},
    {6, 2, first::lamp_gen_3},     {7, 0, first::lamp_bat_1},   {7, 1, first::lamp_bus_tied},
    {9, 0, first::lamp_oil_1},     {9, 1, first::lamp_oil_2},   {9, 2, first::lamp_oil_3},
    {11, 0, first::lamp_fuel_1},   {11, 1, first::lamp_fuel_2}, {11, 2, first::lamp_fuel_3},
    {12, 0, first::lamp_low_fuel},
};

constexpr double legend_cap = 6;

// GEN 2 is one row shorter than every other cell.
int cell_height_of(int row, int column) {
    return row == 6 && column == 1 ? cell_height - 1 : cell_height;
}

Rect cell_rect(int row, int column) {
    return {double(column_x[column]), double(row_y[row]), double(cell_width),
            double(cell_height_of(row, column))};
}

Rect moved(Rect r, double dx, double dy) { return {r.x + dx, r.y + dy, r.w, r.h}; }

// A cell legend, narrowed where needed so that it fits its cell with a
// pixel to spare at each side; the cap height stays 6 px.
void cell_legend(Canvas& c, Rect cell, std::string_view text, Rgb colour) {
    Canvas probe(c.width(), c.height());
    const double width = legend(probe, cell.centre(), text, legend_cap, colour);
    const double room = cell.w - 2.5;
    const double squeeze = width > room ? room / width : 1.0;
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const Point m = cell.centre();
    cairo_translate(cr, m.x, m.y);
    cairo_scale(cr, squeeze, 1.0);
    legend(c, {0, 0}, text, legend_cap, colour);
    cairo_restore(cr);
}

// The short bar of a cell without a legend.
void cell_bar(Canvas& c, Rect cell, Rgb colour) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const Point m = cell.centre();
    cairo_rectangle(cr, m.x - 6, m.y - 1, 12, 2);
    set_colour(cr, colour);
    cairo_fill(cr);
    cairo_restore(cr);
}

void unlit_cell(Canvas& c, Rect r, const Cell& cell) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    set_colour(cr, colour::lamp_cell);
    cairo_fill(cr);
    // A faint lighter top edge: the lens catches the cockpit light.
    cairo_rectangle(cr, r.x, r.y, r.w, 0.5);
    set_colour(cr, shade(colour::lamp_cell, 1.12));
    cairo_fill(cr);
    cairo_restore(cr);
    if (cell.legend[0] != '\0') cell_legend(c, r, cell.legend, colour::legend_unlit);
    else cell_bar(c, r, colour::legend_unlit);
}

Rgb lit_colour(const Cell& cell) { return cell.red ? colour::lamp_red : colour::lamp_amber; }

// A lit lens: a saturated colour with a brighter centre and a dark legend.
void lit_cell(Canvas& c, Rect r, const Cell& cell) {
    const Rgb lit = lit_colour(cell);
    lamp_lit(c, r, lit, "");
    if (cell.legend[0] != '\0') cell_legend(c, r, cell.legend, shade(lit, 0.22));
    else cell_bar(c, r, shade(lit, 0.22));
}

// The second build's lens: the same colours, a flatter glow and a thin dark
// bezel, since no panel lies under it.
void lamps_only_cell(Canvas& c, Rect r, const Cell& cell) {
    const Rgb lit = lit_colour(cell);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    set_colour(cr, shade(lit, 0.45));
    cairo_fill(cr);
    const Rect lens{r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1};
    cairo_rectangle(cr, lens.x, lens.y, lens.w, lens.h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, lens.y, 0, lens.y + lens.h);
    auto stop = [p](double at, Rgb col) { add_stop(p, at, col); };
    stop(0.0, shade(lit, 0.9));
    stop(0.45, shade(lit, 1.35));
    stop(1.0, shade(lit, 0.85));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    if (cell.legend[0] != '\0') cell_legend(c, r, cell.legend, shade(lit, 0.2));
}

// The round TEST push-button over its mouse area (16, 4, 18, 18).
void test_button(Canvas& c) {
    cairo_t* cr = c.cr();
    const Point centre{25, 13};
    cairo_save(cr);
    constexpr double tau = 6.28318530717958647692;
    // Bezel ring, dark below right, lit above left.
    cairo_arc(cr, centre.x + 0.4, centre.y + 0.4, 8.8, 0, tau);
    set_colour(cr, colour::plate_shadow);
    cairo_fill(cr);
    cairo_arc(cr, centre.x, centre.y, 8.5, 0, tau);
    cairo_pattern_t* ring =
        cairo_pattern_create_linear(centre.x - 8, centre.y - 8, centre.x + 8, centre.y + 8);
    add_stop(ring, 0, Rgb{170, 174, 180});
    add_stop(ring, 1, Rgb{70, 72, 78});
    cairo_set_source(cr, ring);
    cairo_fill(cr);
    cairo_pattern_destroy(ring);
    // The dark cap.
    cairo_arc(cr, centre.x, centre.y, 7.0, 0, tau);
    cairo_pattern_t* cap =
        cairo_pattern_create_radial(centre.x - 2.5, centre.y - 2.5, 0, centre.x, centre.y, 7.5);
    add_stop(cap, 0, Rgb{70, 72, 76});
    add_stop(cap, 1, Rgb{24, 25, 27});
    cairo_set_source(cr, cap);
    cairo_fill(cr);
    cairo_pattern_destroy(cap);
    cairo_restore(cr);
    cell_legend(c, {centre.x - 7, centre.y - 4, 14.5, 8}, "TEST", colour::legend);
}

// The painted toggle switch at the top right, thrown to the right.
void toggle_switch(Canvas& c) {
    toggle_lever(c, {44, 13}, 6.5, 90, 2.6);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, 63.5, 13);
    cairo_scale(cr, 0.86, 1.0);
    legend(c, {0, 0}, "DIM\nRIGHT ON", legend_cap, colour::legend);
    cairo_restore(cr);
}

void first_build_background(Canvas& c) {
    cairo_t* cr = c.cr();
    plate(c, {0, 0, double(panel_width), double(panel_height)}, 2.0);
    // The plate of this panel is a shade darker than the main panel.
    cairo_save(cr);
    cairo_rectangle(cr, 1, 1, panel_width - 2, panel_height - 2);
    set_colour(cr, Rgb{20, 21, 23}, 0.28);
    cairo_fill(cr);
    cairo_restore(cr);
    for (Point p : {Point{4.5, 4.5}, Point{79.5, 4.5}, Point{4.5, 156.5}, Point{79.5, 156.5}})
        screw(c, p, 2.1);
    test_button(c);
    toggle_switch(c);

    // The black frame of the grid, with a lit lower and a dark upper lip.
    cairo_save(cr);
    cairo_rectangle(cr, 0.5, 25.5, 83, 121);
    set_colour(cr, shade(colour::plate_shadow, 0.8));
    cairo_fill(cr);
    cairo_rectangle(cr, 1.5, 26.5, 81, 119.5);
    set_colour(cr, shade(colour::plate_light, 1.1));
    cairo_fill(cr);
    cairo_rectangle(cr, 1.5, 26.5, 80.5, 119);
    set_colour(cr, Rgb{24, 25, 27});
    cairo_fill(cr);
    cairo_rectangle(cr, overlay_box.x, overlay_box.y, overlay_box.w, overlay_box.h);
    set_colour(cr, colour::window_black);
    cairo_fill(cr);
    cairo_restore(cr);
    for (int row = 0; row < 13; ++row)
        for (int column = 0; column < 3; ++column)
            unlit_cell(c, cell_rect(row, column), grid[row][column]);
}

// Every cell lit, drawn in the overlay's own pixels.
void lit_grid(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, overlay_box.w, overlay_box.h);
    set_colour(cr, colour::window_black);
    cairo_fill(cr);
    cairo_restore(cr);
    for (int row = 0; row < 13; ++row)
        for (int column = 0; column < 3; ++column)
            lit_cell(c, moved(cell_rect(row, column), -overlay_box.x, -overlay_box.y),
                     grid[row][column]);
}

// A build's own description of a driven lamp's picture.
const frame::Picture& in_build(std::span<const frame::Picture> build, const frame::Picture& lamp) {
    for (const frame::Picture& p : build)
        if (p.id == lamp.id) return p;
    throw std::runtime_error(std::string(lamp.file) + " is not described in both builds");
}

template <typename DrawCell>
void add_lamps(PictureSet& pictures, std::span<const frame::Picture> build, DrawCell draw_cell) {
    for (const DrivenLamp& l : driven_lamps) {
        const Rect r = cell_rect(l.row, l.column);
        Canvas lamp(int(r.w), int(r.h));
        draw_cell(lamp, Rect{0, 0, r.w, r.h}, grid[l.row][l.column]);
        pictures.add(in_build(build, l.picture), lamp);
    }
}

}  // namespace annunciator_art

void paint_KSV80_Annunciator(PictureSet& pictures) {
    using namespace annunciator_art;
    Canvas background(panel_width, panel_height);
    first_build_background(background);
    pictures.add(first::annunciator_panel, background);

    Canvas overlay(int(overlay_box.w), int(overlay_box.h));
    lit_grid(overlay);
    pictures.add(first::annunciator_lamp_test, overlay);

    add_lamps(pictures, first::all, lit_cell);
}

void paint_KSV80_Annunciator_2(PictureSet& pictures) {
    using namespace annunciator_art;
    Canvas background(panel_width, panel_height);  // entirely black: only the lamps show
    pictures.add(lamps_only::annunciator_lamps_only_background, background);
    add_lamps(pictures, lamps_only::all, lamps_only_cell);
}

}  // namespace paint
