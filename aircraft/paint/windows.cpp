// The cockpit's window pictures: the panels the gauges sit on. Each window
// of our layout (aircraft/panel.cfg, read through the layout reader) is
// painted at its size in panel units, one unit a pixel: plate grey with
// seams and screws, a slightly darker recess under every gauge at the place
// and size the layout gives it, and the legends that the gauges leave to the
// panel. The overhead window carries the overhead's face, since that gauge
// paints none of its own: the lighter overhead grey, a plate under each group
// of switches, and a white legend at every switch, knob, meter and lamp that
// does not carry its own, named by what it does.
//
// Gauge widths come from the build's list of module files (each gauge's
// description); the gauges' parts and the overhead's element positions are
// read from the built modules (loaded into our host, never run beyond
// install), so the pictures follow the layout and the modules' own tables.
#include <cairo.h>
#include <numbers>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/layout.h"
#include "KSV80_Flaps_pictures.h"
#include "KSV80_Overhead_pictures.h"
#include "aircraft_pictures.h"
#include "frame/simulator.h"
#include "host/host.h"
#include "host/module_list.h"
#include "tools/paint/modules.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace cockpit_art {

// ---------------------------------------------------------------- the gauges

// One element of a gauge as installed: its first picture's box on the gauge.
struct Part {
    uint32_t kind;
    uint32_t picture;
    uint32_t token;  // the first source token, 0 for none
    Rect box;
    // A lamp (a one-picture icon smaller than the gauge, or an icon whose
    // dark state is entirely see-through): its lit look, 0xAABBGGRR.
    std::vector<uint32_t> lit;
};

bool all_see_through(const base::Picture& p) {
    return std::all_of(p.rgba.begin(), p.rgba.end(), [](uint32_t px) { return (px >> 24) == 0; });
}

// A gauge of a window: where the layout puts it, and its parts on the window.
struct PlacedGauge {
    std::string module;  // as the layout names it
    Rect rect;           // on the window
    bool see_through;    // its background picture is entirely black
    std::vector<Part> parts;
    double scale() const { return rect.w / background_width; }
    double background_width = 1;
};

// Loads the module named in a layout entry ("lamps-only/KSV80_Annunciator"
// names the second build) and reads its size and elements.
PlacedGauge place(const layout::GaugeEntry& entry) {
    std::string folder = KSV80_COCKPIT_GAUGES, name = entry.module;
    if (const auto slash = name.rfind('/'); slash != std::string::npos) {
        folder += "/" + name.substr(0, slash);
        name = name.substr(slash + 1);
    }
    const std::optional<std::string> path = host::find_module({folder}, name, 1);
    if (!path)
        throw std::runtime_error("window pictures: no module " + entry.module + " in " + folder);
    int width_mm = 0;
    for (const host::ModuleEntry& e : host::read_module_list(KSV80_COCKPIT_GAUGE_LIST))
        if (e.label() == entry.module) width_mm = e.width_mm;
    if (width_mm == 0)
        throw std::runtime_error("window pictures: " + entry.module + " is not in " +
                                 KSV80_COCKPIT_GAUGE_LIST);
    host::Host h;
    h.load(*path);
    h.gauge().install();
    PlacedGauge g{entry.module, {}, true, {}};
    for (const host::ElementState& e : h.gauge().elements()) {
        if (e.element->element_type == ELEMENT_TYPE_STRING) {
            const auto* s = reinterpret_cast<const ELEMENT_STRING*>(e.element);
            g.parts.push_back({ELEMENT_TYPE_STRING,
                               0,
                               e.first_token,
                               {static_cast<double>(e.element->position.x),
                                static_cast<double>(e.element->position.y),
                                static_cast<double>(s->box.x), static_cast<double>(s->box.y)},
                               {}});
            continue;
        }
        if (e.pictures.empty() || e.pictures[0] == nullptr) continue;
        const base::Picture& p = *e.pictures[0];
        Part part{
            e.element->element_type,
            e.element->resource_id,
            e.first_token,
            {static_cast<double>(e.element->position.x), static_cast<double>(e.element->position.y),
             static_cast<double>(p.width), static_cast<double>(p.height)},
            {}};
        const bool icon = e.element->element_type == ELEMENT_TYPE_ICON;
        const bool hidden_lamp =
            icon && e.pictures.size() == 1 && !g.parts.empty() && p.width < g.parts[0].box.w;
        if (hidden_lamp) part.lit = p.rgba;
        if (icon && e.pictures.size() == 2 && e.pictures[1] != nullptr && all_see_through(p))
            part.lit = e.pictures[1]->rgba;
        g.parts.push_back(std::move(part));
    }
    if (g.parts.empty())
        throw std::runtime_error("window pictures: " + entry.module + " has no background picture");
    const base::Picture& background = *h.gauge().elements()[0].pictures[0];
    g.background_width = background.width;
    g.see_through = all_see_through(background);
    const layout::GaugeSize size =
        layout::resolve_gauge_size(entry, width_mm, background.width, background.height);
    g.rect = {static_cast<double>(entry.x), static_cast<double>(entry.y),
              static_cast<double>(size.w), static_cast<double>(size.h)};
    return g;
}

// A part's box on the window.
Rect on_window(const PlacedGauge& g, const Part& p) {
    const double s = g.scale();
    return {g.rect.x + p.box.x * s, g.rect.y + p.box.y * s, p.box.w * s, p.box.h * s};
}

// The parts of a gauge that show this picture (and, if given, read this
// token), left to right.
std::vector<Rect> find_parts(const PlacedGauge& g, uint32_t picture,
                             std::optional<uint32_t> token = {}) {
    std::vector<Rect> out;
    for (const Part& p : g.parts)
        if (p.picture == picture && (!token || p.token == *token)) out.push_back(on_window(g, p));
    std::stable_sort(out.begin(), out.end(),
                     [](const Rect& a, const Rect& b) { return a.x < b.x; });
    return out;
}

// The same parts by the rows they stand in, top to bottom, each left to
// right: a row is the parts whose tops lie less than row_depth gauge pixels
// below its first. COUNT rows or a clear error.
std::vector<std::vector<Rect>> parts_by_row(const PlacedGauge& g, uint32_t picture, size_t count,
                                            std::optional<uint32_t> token = {}) {
    constexpr int row_depth = 8;
    std::vector<const Part*> parts;
    for (const Part& p : g.parts)
        if (p.picture == picture && (!token || p.token == *token)) parts.push_back(&p);
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part* a, const Part* b) { return a->box.y < b->box.y; });
    std::vector<std::vector<Rect>> rows;
    double top = 0;
    for (const Part* p : parts) {
        if (rows.empty() || p->box.y >= top + row_depth) {
            rows.emplace_back();
            top = p->box.y;
        }
        rows.back().push_back(on_window(g, *p));
    }
    for (std::vector<Rect>& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](const Rect& a, const Rect& b) { return a.x < b.x; });
    if (rows.size() != count)
        throw std::runtime_error("window pictures: " + g.module + " shows picture " +
                                 std::to_string(picture) + " in " + std::to_string(rows.size()) +
                                 " rows, not " + std::to_string(count));
    return rows;
}

Rect only_part(const PlacedGauge& g, uint32_t picture, std::optional<uint32_t> token = {}) {
    const std::vector<Rect> found = find_parts(g, picture, token);
    if (found.size() != 1)
        throw std::runtime_error("window pictures: " + g.module + " shows picture " +
                                 std::to_string(picture) +
                                 (token ? " with token " + std::to_string(*token) : std::string()) +
                                 " " + std::to_string(found.size()) + " times, not once");
    return found[0];
}

Rect united(const std::vector<Rect>& rects) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Rect& r : rects) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w);
        y1 = std::max(y1, r.y + r.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect inflated(Rect r, double by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }
double bottom(const Rect& r) { return r.y + r.h; }
double right(const Rect& r) { return r.x + r.w; }

// ---------------------------------------------------------------- painting

constexpr double legend_cap = 6;
constexpr Rgb overhead_grey{98, 102, 108};

// The whole window: a plate lit from the top left, with screws in its
// corners.
void window_plate(Canvas& c, Rgb base) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w * 0.4, h);
    add_stop(p, 0.0, shade(base, 1.1));
    add_stop(p, 1.0, shade(base, 0.86));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // A lit edge on the top and left, a shadow on the bottom and right.
    cairo_set_line_width(cr, 1.5);
    set_colour(cr, shade(base, 1.3));
    cairo_move_to(cr, 0.75, h);
    cairo_line_to(cr, 0.75, 0.75);
    cairo_line_to(cr, w, 0.75);
    cairo_stroke(cr);
    set_colour(cr, colour::plate_shadow);
    cairo_move_to(cr, w - 0.75, 0);
    cairo_line_to(cr, w - 0.75, h - 0.75);
    cairo_line_to(cr, 0, h - 0.75);
    cairo_stroke(cr);
    cairo_restore(cr);
    for (const Point s : {Point{8, 8}, Point{w - 8, 8}, Point{8, h - 8}, Point{w - 8, h - 8}})
        screw(c, s, 2.6, 45 + s.x * 0.07);
}

// An engraved seam across the plate: a dark line with a lit lip below it.
void seam(Canvas& c, Point from, Point to) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    set_colour(cr, colour::plate_shadow);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_stroke(cr);
    set_colour(cr, shade(colour::plate_light, 1.12));
    cairo_move_to(cr, from.x + (from.x == to.x ? 1 : 0), from.y + (from.y == to.y ? 1 : 0));
    cairo_line_to(cr, to.x + (from.x == to.x ? 1 : 0), to.y + (from.y == to.y ? 1 : 0));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The recess a gauge sits in: a little darker than the plate, shadowed along
// its top and left edges (the plate stands over it) and lit along the others.
void recess(Canvas& c, Rect r, double margin = 3) {
    cairo_t* cr = c.cr();
    const Rect o = inflated(r, margin);
    cairo_save(cr);
    rounded_rect(cr, o, 2);
    set_colour(cr, shade(colour::plate, 0.82));
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.2);
    set_colour(cr, colour::plate_shadow);
    cairo_move_to(cr, o.x + 0.6, bottom(o));
    cairo_line_to(cr, o.x + 0.6, o.y + 0.6);
    cairo_line_to(cr, right(o), o.y + 0.6);
    cairo_stroke(cr);
    set_colour(cr, shade(colour::plate_light, 1.1));
    cairo_move_to(cr, right(o) - 0.6, o.y + 1.5);
    cairo_line_to(cr, right(o) - 0.6, bottom(o) - 0.6);
    cairo_line_to(cr, o.x + 1.5, bottom(o) - 0.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A white legend, its centre at p.
void text(Canvas& c, Point p, std::string_view s, double cap = legend_cap) {
    legend(c, p, s, cap, colour::legend);
}

void under(Canvas& c, const Rect& r, std::string_view s, double gap = 5) {
    text(c, {r.x + r.w / 2, bottom(r) + gap}, s);
}
void above(Canvas& c, const Rect& r, std::string_view s, double gap = 5) {
    text(c, {r.x + r.w / 2, r.y - gap}, s);
}

// A dark slot a lever runs in, from `top` to `bottom_y` at x.
void slot(Canvas& c, double x, double top, double bottom_y, double width) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    rounded_rect(cr, {x - width / 2, top, width, bottom_y - top}, width / 2);
    set_colour(cr, Rgb{24, 25, 28});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    set_colour(cr, shade(colour::plate_light, 1.1));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A lamp of a see-through gauge, unlit, on the window: its lit picture with
// the lit paint turned to the dark cell and its dark legend to the unlit
// legend grey, so the legend reads as on a real unlit lamp. A lamp without a
// legend comes out as a plain dark cell.
void unlit_lamp(Canvas& c, const Rect& at, const Part& p) {
    const int w = static_cast<int>(p.box.w), h = static_cast<int>(p.box.h);
    auto luminance = [](uint32_t px) {
        return 0.2126 * (px & 0xFF) + 0.7152 * ((px >> 8) & 0xFF) + 0.0722 * ((px >> 16) & 0xFF);
    };
    double lo = 1e9, hi = -1e9;
    for (uint32_t px : p.lit)
        if ((px >> 24) != 0) {
            lo = std::min(lo, luminance(px));
            hi = std::max(hi, luminance(px));
        }
    if (hi < lo) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const bool has_legend = hi - lo > 40;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t px = p.lit[static_cast<size_t>(y) * w + x];
            const uint32_t a = px >> 24;
            // How much of the lit paint a pixel shows: 1 on the lamp's face, 0 in its legend.
            const double t = has_legend ? (luminance(px) - lo) / (hi - lo) : 1.0;
            const Rgb from = colour::legend_unlit, to = colour::lamp_cell;
            auto mix = [t, a](int u, int v) {
                return static_cast<uint32_t>(std::lround((u + (v - u) * t) * a / 255.0));
            };
            row[x] = a << 24 | mix(from.r, to.r) << 16 | mix(from.g, to.g) << 8 | mix(from.b, to.b);
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_scale(cr, at.w / w, at.h / h);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

// Every lamp of a see-through gauge, unlit, where it lies.
void unlit_lamps(Canvas& c, const PlacedGauge& g) {
    if (!g.see_through) return;
    for (const Part& p : g.parts)
        if (!p.lit.empty()) unlit_lamp(c, on_window(g, p), p);
}

// ---------------------------------------------------------------- the main panel

using Gauges = std::map<std::string, PlacedGauge>;  // by module, first copy

const PlacedGauge& gauge(const Gauges& gauges, const std::string& module) {
    const auto it = gauges.find(module);
    if (it == gauges.end())
        throw std::runtime_error("window pictures: the main panel has no " + module);
    return it->second;
}

// `alternatives`: gauges that other layouts of ours put in this window in
// place of one of these (the lamps-only annunciator), whose lamps lie unlit
// under the gauge that covers them here.
void main_panel(Canvas& c, const std::vector<PlacedGauge>& placed,
                const std::vector<PlacedGauge>& alternatives) {
    window_plate(c, colour::plate);
    Gauges gauges;
    for (const PlacedGauge& g : placed) gauges.emplace(g.module, g);
    const double w = c.width();

    // The glareshield above the instruments and the pedestal below them are
    // plates of their own.
    const Rect engine = gauge(gauges, "KSV80_Engine").rect;
    const Rect thrust = gauge(gauges, "KSV80_Thrust").rect;
    const double glareshield_seam = engine.y - 28;
    const double pedestal_seam =
        std::min({gauge(gauges, "KSV80_Trim").rect.y, gauge(gauges, "KSV80_Trim_Controls").rect.y,
                  thrust.y, gauge(gauges, "KSV80_Flap_Control").rect.y}) -
        22;
    seam(c, {4, glareshield_seam}, {w - 4, glareshield_seam});
    seam(c, {4, pedestal_seam}, {w - 4, pedestal_seam});
    for (double y : {glareshield_seam, pedestal_seam})
        for (double x = 60; x < w - 30; x += 140) {
            screw(c, {x, y - 7}, 1.8);
            screw(c, {x, y + 8}, 1.8);
        }

    for (const PlacedGauge& g : placed) recess(c, g.rect);
    for (const PlacedGauge& g : alternatives) unlit_lamps(c, g);
    for (const PlacedGauge& g : placed) unlit_lamps(c, g);

    // The readouts: what each box shows.
    const PlacedGauge& tat = gauge(gauges, "KSV80_TAT");
    std::vector<Rect> readouts;
    for (const Part& p : tat.parts)
        if (p.kind == ELEMENT_TYPE_STRING) readouts.push_back(on_window(tat, p));
    std::stable_sort(readouts.begin(), readouts.end(),
                     [](const Rect& a, const Rect& b) { return a.x < b.x; });
    if (readouts.size() == 2) {
        above(c, readouts[0], "TAT \u00b0C", 6);
        above(c, readouts[1], "TAS KT", 6);
    }

    // Flaps, slats and the gear lights on the flap indicator.
    const PlacedGauge& flaps = gauge(gauges, "KSV80_Flaps");
    namespace flaps_pic = KSV80_Flaps_pictures;
    above(c, only_part(flaps, flaps_pic::flap_dial), "FLAPS", 6);
    under(c, only_part(flaps, flaps_pic::slat_symbol_0), "SLATS");
    const std::vector<Rect> gear_arrows = find_parts(flaps, flaps_pic::gear_down_arrow);
    if (!gear_arrows.empty()) under(c, united(gear_arrows), "GEAR DOWN", 6);
    const std::vector<Rect> unsafe = find_parts(flaps, flaps_pic::gear_unsafe_lamp);
    if (!unsafe.empty()) above(c, united(unsafe), "GEAR UNSAFE", 5);

    // The controls.
    text(c, {engine.x + 40, engine.y - 10}, "ENGINES", 7);
    above(c, gauge(gauges, "KSV80_Gear").rect, "GEAR", 8);
    const PlacedGauge& trim = gauge(gauges, "KSV80_Trim");
    above(c, trim.rect, "TRIM", 8);
    const PlacedGauge& thrust_gauge = gauge(gauges, "KSV80_Thrust");
    above(c, thrust, "THRUST", 9);
    // Each lever's slot, under its shaft, and the engine numbers over the
    // grips at the top of their travel.
    const double slot_top = thrust.y + 6, slot_bottom = bottom(thrust) - 2;
    int n = 0;
    for (const Part& p : thrust_gauge.parts) {
        if (p.kind != ELEMENT_TYPE_SLIDER) continue;
        const Rect lever = on_window(thrust_gauge, p);
        const double centre = lever.x + lever.w / 2;
        slot(c, centre, slot_top, slot_bottom, 8);
        text(c, {centre, thrust.y - 1}, std::string(1, static_cast<char>('1' + n++)), 6);
    }
    under(c, gauge(gauges, "KSV80_PBrake").rect, "PARK BRAKE", 6);
    above(c, gauge(gauges, "KSV80_Flap_Control").rect, "FLAP LEVER", 9);
    // The window buttons on the glareshield.
    const Rect overhead_button = gauge(gauges, "KSV80_Overhead_Display_Toggle").rect;
    const Rect yoke_button = gauge(gauges, "KSV80_yoke_Toggle").rect;
    under(c, overhead_button, "OVHD", 6);
    under(c, yoke_button, "YOKE", 6);
}

// ---------------------------------------------------------------- the overhead

// A group plate on the overhead face.
void group_plate(Canvas& c, Rect r) { plate(c, r, 3); }

void overhead_panel(Canvas& c, const PlacedGauge& g) {
    window_plate(c, overhead_grey);
    recess(c, g.rect, 2);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_rectangle(cr, g.rect.x, g.rect.y, g.rect.w, g.rect.h);
    set_colour(cr, overhead_grey);
    cairo_fill(cr);
    cairo_restore(cr);

    // The overhead's parts, by the pictures they show.
    namespace pic = KSV80_Overhead_pictures;
    const uint32_t short_toggle = pic::short_toggle_down, long_toggle = pic::long_toggle_down,
                   toggle = pic::toggle_down, paddle = pic::paddle_down,
                   guarded = pic::guarded_switch_guard_down, rocker = pic::ldg_rocker_tab_top,
                   push_button = pic::push_button_out, dc_volts = pic::dc_volts_dial,
                   amps = pic::amps_dial, ac_volts = pic::ac_volts_dial,
                   ac_bus_1_lamp = pic::ac_bus_1_lamp, ac_bus_2_lamp = pic::ac_bus_2_lamp,
                   ins_lamp = pic::ins_lamp,
                   eng_lamps[] = {pic::eng_1_lamp, pic::eng_2_lamp, pic::eng_3_lamp},
                   wings_lamp = pic::wings_lamp, ldg_lamp = pic::ldg_lamp,
                   cabin_lamps[] = {pic::fasten_belts_lamp, pic::cabin_sign_lamp,
                                    pic::no_smoking_lamp},
                   xfr_lamp = pic::xfr_lamp, bus_tie_knob = pic::bus_tie_knob_vertical,
                   upper_knob = pic::upper_knob_horizontal, blue_lamp = pic::guarded_switch_lamp,
                   middle_lamp = pic::middle_lamp, round_toggle = pic::round_toggle_down,
                   middle_knob = pic::middle_knob_vertical, right_knob = pic::right_knob_vertical,
                   ign_lamp = pic::ign_lamp, ign_button = pic::ign_button_dark;

    const std::vector<Rect> dc = find_parts(g, dc_volts), am = find_parts(g, amps);
    const Rect ac = only_part(g, ac_volts);
    const std::vector<Rect> guarded_switches = find_parts(g, guarded),
                            blue_lamps = find_parts(g, blue_lamp);
    const std::vector<Rect> upper_knobs = find_parts(g, upper_knob);
    const Rect bus_tie = only_part(g, bus_tie_knob);
    // The toggles by the rows the panel's groups stand in, top to bottom.
    const std::vector<std::vector<Rect>> toggle_rows = parts_by_row(g, toggle, 5);
    const std::vector<Rect>&ac_bus_switches = toggle_rows[0], &right_switches = toggle_rows[1],
          &eng_switches = toggle_rows[2], &bottom_toggles = toggle_rows[4];
    const Rect wings_switch = toggle_rows[3].at(0);
    const Rect ac_lamp_1 = only_part(g, ac_bus_1_lamp), ac_lamp_2 = only_part(g, ac_bus_2_lamp);
    const Rect ins = only_part(g, ins_lamp);
    const std::vector<Rect> pumps = find_parts(g, round_toggle),
                            lo_press = find_parts(g, middle_lamp);
    std::vector<Rect> fuel_switches;
    for (uint32_t t : {sim::token::fuel_switch_left, sim::token::fuel_switch_middle,
                       sim::token::fuel_switch_right})
        fuel_switches.push_back(only_part(g, long_toggle, t));
    const std::vector<Rect> crossfeed = find_parts(g, middle_knob);
    const std::vector<Rect> ign_lamps = find_parts(g, ign_lamp),
                            ign_buttons = find_parts(g, ign_button);
    std::vector<Rect> ign_switches;
    for (uint32_t t :
         {sim::token::ign_switch_left, sim::token::ign_switch_middle, sim::token::ign_switch_right})
        ign_switches.push_back(only_part(g, short_toggle, t));
    const Rect knob_right = only_part(g, right_knob);
    std::vector<Rect> eng_lamp_rects;
    for (uint32_t id : eng_lamps) eng_lamp_rects.push_back(only_part(g, id));
    const Rect wings = only_part(g, wings_lamp);
    const Rect battery = only_part(g, long_toggle, sim::token::lower_switch_1);
    const std::vector<Rect> paddles = find_parts(g, paddle);
    const Rect xfr = only_part(g, xfr_lamp);
    // The long toggles with no token: the lower row's.
    const std::vector<Rect> lower_inop = parts_by_row(g, long_toggle, 1, 0)[0];
    const Rect ldg = only_part(g, rocker), ldg_light = only_part(g, ldg_lamp);
    const Rect panel_lighting = only_part(g, long_toggle, sim::token::panel_lighting),
               bottom_4 = only_part(g, long_toggle, sim::token::bottom_switch_4);
    // Bottom switches 1 to 3 (the short toggles' second row), left to right.
    const std::vector<Rect> bottom_short = parts_by_row(g, short_toggle, 2)[1];
    const Rect fasten_button = only_part(g, push_button);
    std::vector<Rect> cabin;
    for (uint32_t id : cabin_lamps) cabin.push_back(only_part(g, id));

    // The plates, one a group of switches.
    const double m = 4;
    group_plate(c, inflated(united({dc[0], am[0]}), 2));
    group_plate(c, inflated(united({dc[1], am[1]}), 2));
    group_plate(
        c, inflated(united({ac, ins, ac_lamp_1, ac_lamp_2, ac_bus_switches[0], ac_bus_switches[1]}),
                    m));
    group_plate(
        c, inflated(united({upper_knobs[0], upper_knobs[1], bus_tie, blue_lamps.front(),
                            blue_lamps.back(), guarded_switches.front(), guarded_switches.back()}),
                    m + 2));
    Rect centre =
        united({pumps.front(), pumps.back(), lo_press.front(), lo_press.back(),
                fuel_switches.front(), fuel_switches.back(), crossfeed.front(), crossfeed.back()});
    centre.w += 22;  // the legends right of the switches
    centre.h += 8;
    group_plate(c, inflated(centre, m));
    Rect ign =
        united({ign_lamps.front(), ign_lamps.back(), ign_switches.front(), ign_buttons.back()});
    ign.h += 10;
    group_plate(c, inflated(ign, m - 2));
    Rect right_group = united({right_switches.front(), right_switches.back(), knob_right});
    right_group.h += 10;
    group_plate(c, inflated(right_group, m));
    Rect eng = united({eng_lamp_rects[0], eng_lamp_rects[2], eng_switches.front(),
                       eng_switches.back(), wings, wings_switch});
    eng.y -= 10;
    eng.h += 10;
    group_plate(c, inflated(eng, 1));
    Rect lower = united(
        {battery, lower_inop.front(), lower_inop.back(), paddles.front(), paddles.back(), xfr});
    lower.h += 6;
    group_plate(c, inflated(lower, m - 3));
    Rect bottom_left = united(
        {bottom_short.front(), bottom_short.back(), ldg, ldg_light, panel_lighting, bottom_4});
    bottom_left.h += 9;
    group_plate(c, inflated(bottom_left, m - 1));
    Rect bottom_right = united({cabin.front(), cabin.back(), fasten_button, bottom_toggles.front(),
                                bottom_toggles.back()});
    bottom_right.h += 9;
    group_plate(c, inflated(bottom_right, 1));

    unlit_lamps(c, g);

    // The legends, named by what each control does.
    const double top = g.rect.y;
    for (const Rect& r : dc) above(c, r, "DC VOLTS", r.y - top < 10 ? 10 : 5);
    for (const Rect& r : am) above(c, r, "AMPS", 6);
    above(c, ac, "AC VOLTS", 10);
    for (std::size_t i = 0; i < ac_bus_switches.size(); ++i)
        under(c, ac_bus_switches[i], i ? "AC 2" : "AC 1", 6);
    for (const Rect& r : upper_knobs) under(c, r, "INOP", 5);
    text(c, {bus_tie.x - 19, bus_tie.y + bus_tie.h / 2}, "BUS\nTIE");
    const char* guarded_names[] = {"GEN 1", "GEN 2", "APU", "GND\nPWR", "GEN 3"};
    for (std::size_t i = 0; i < guarded_switches.size() && i < 5; ++i) {
        const Rect& r = guarded_switches[i];
        text(c, {r.x + r.w / 2, bottom(r) + (i == 3 ? 9 : 6)}, guarded_names[i]);
    }
    const char* pump_names[] = {"PUMP\n1", "PUMP\n2", "PUMP\n3"};
    const char* fuel_names[] = {"FUEL\n1", "FUEL\n2", "FUEL\n3"};
    for (std::size_t i = 0; i < 3; ++i) {
        text(c, {right(pumps[i]) + 11, pumps[i].y + pumps[i].h / 2}, pump_names[i]);
        under(c, lo_press[i], "LO PRESS", 5);
        text(c, {right(fuel_switches[i]) + 11, fuel_switches[i].y + fuel_switches[i].h / 2 + 2},
             fuel_names[i]);
        under(c, ign_switches[i], std::string("IGN ") + static_cast<char>('1' + i), 6);
        under(c, ign_buttons[i], std::string("START ") + static_cast<char>('1' + i), 5);
    }
    under(c, crossfeed.front(), "XFEED 1", 4);
    under(c, crossfeed.back(), "XFEED 3", 4);
    under(c, knob_right, "INOP", 6);
    above(c, united(eng_lamp_rects), "ANTI-ICE", 6);
    under(c, battery, "BATT", 5);
    for (const Rect& r : lower_inop) under(c, r, "INOP", 5);
    for (const Rect& r : paddles) under(c, r, "INOP", 5);
    for (const Rect& r : bottom_short) under(c, r, "INOP", 6);
    under(c, bottom_4, "INOP", 5);
    under(c, panel_lighting, "PNL LT", 5);
    under(c, ldg, "LIGHTS", 6);
    under(c, bottom_toggles.back(), "INOP", 6);
}

// ---------------------------------------------------------------- the yoke

// The captain's control wheel seen from the seat: the column rising from the
// floor and the two horns with their grips, on the dark cockpit.
void yoke(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, h);
    add_stop(bg, 0.0, Rgb{44, 46, 50});
    add_stop(bg, 1.0, Rgb{26, 27, 30});
    cairo_set_source(cr, bg);
    cairo_fill(cr);
    cairo_pattern_destroy(bg);
    cairo_restore(cr);
    const Point hub{w / 2, h * 0.42};
    // The column.
    metal_bar(c, {hub.x, hub.y}, {hub.x, h + 2}, 26, Rgb{70, 72, 78});
    // The yoke: a bar across with two horns, drawn as a thick rounded path.
    cairo_save(cr);
    const double span = w * 0.36, drop = h * 0.26;
    cairo_move_to(cr, hub.x - span, hub.y + drop);
    cairo_curve_to(cr, hub.x - span, hub.y - drop * 0.5, hub.x - span * 0.55, hub.y - drop * 0.1,
                   hub.x, hub.y - 4);
    cairo_curve_to(cr, hub.x + span * 0.55, hub.y - drop * 0.1, hub.x + span, hub.y - drop * 0.5,
                   hub.x + span, hub.y + drop);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 22);
    set_colour(cr, Rgb{20, 21, 23});
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 18);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, hub.y - drop, 0, hub.y + drop);
    add_stop(body, 0.0, Rgb{96, 98, 104});
    add_stop(body, 0.5, Rgb{58, 60, 65});
    add_stop(body, 1.0, Rgb{36, 37, 41});
    cairo_set_source(cr, body);
    cairo_stroke(cr);
    cairo_pattern_destroy(body);
    cairo_restore(cr);
    // The grips: darker, ribbed, at the horns' ends.
    for (double side : {-1.0, 1.0}) {
        const double x = hub.x + side * span;
        cairo_save(cr);
        rounded_rect(cr, {x - 12, hub.y + drop * 0.05, 24, drop * 1.1}, 10);
        set_colour(cr, Rgb{30, 30, 33});
        cairo_fill(cr);
        cairo_set_line_width(cr, 1);
        set_colour(cr, Rgb{58, 60, 64});
        for (double y = hub.y + drop * 0.2; y < hub.y + drop * 1.05; y += 5) {
            cairo_move_to(cr, x - 9, y);
            cairo_line_to(cr, x + 9, y);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        // A thumb switch on each grip's top.
        cairo_save(cr);
        cairo_arc(cr, x, hub.y + drop * 0.05 + 4, 3.2, 0, 2 * std::numbers::pi);
        set_colour(cr, colour::red);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The centre plate with its screws.
    const Rect centre{hub.x - 34, hub.y - 16, 68, 30};
    plate(c, centre, 5);
    for (double dx : {-28.0, 28.0}) screw(c, {hub.x + dx, hub.y - 1}, 2);
    text(c, {hub.x, hub.y - 1}, "KSV80", 8);
}

// ---------------------------------------------------------------- the windows

std::vector<PlacedGauge> gauges_of(const layout::Window& w) {
    std::vector<PlacedGauge> out;
    for (const layout::GaugeEntry& e : w.gauges) out.push_back(place(e));
    return out;
}

// Our layouts: panel.cfg, and the others beside it that use the same window
// pictures (panel-lamps-only.cfg, with the other annunciator build).
struct Layouts {
    layout::Layout main;
    std::vector<layout::Layout> others;
};

Layouts our_layouts() {
    const std::filesystem::path main = KSV80_COCKPIT_LAYOUT;
    Layouts out{layout::read_layout(main), {}};
    std::vector<std::filesystem::path> others;
    for (const auto& f : std::filesystem::directory_iterator(main.parent_path()))
        if (f.path().extension() == ".cfg" && f.path().filename() != main.filename())
            others.push_back(f.path());
    std::sort(others.begin(), others.end());
    for (const auto& f : others) out.others.push_back(layout::read_layout(f));
    return out;
}

// The gauges that another layout puts in a window with this picture and that
// this window does not hold.
std::vector<PlacedGauge> alternatives_of(const layout::Window& w,
                                         const std::vector<layout::Layout>& others) {
    std::vector<PlacedGauge> out;
    for (const layout::Layout& l : others)
        for (const layout::Window& o : l.windows) {
            if (o.file != w.file) continue;
            if (o.width != w.width || o.height != w.height)
                throw std::runtime_error("window pictures: two layouts give " + w.file +
                                         " different sizes");
            for (const layout::GaugeEntry& e : o.gauges) {
                const bool held =
                    std::any_of(w.gauges.begin(), w.gauges.end(),
                                [&](const layout::GaugeEntry& g) { return g.module == e.module; });
                if (!held) out.push_back(place(e));
            }
        }
    return out;
}

}  // namespace cockpit_art

void paint_aircraft(PictureSet& pictures) {
    using namespace cockpit_art;
    const Layouts layouts = our_layouts();
    for (const layout::Window& w : layouts.main.windows) {
        if (w.file.empty()) continue;
        if (w.width <= 0 || w.height <= 0)
            throw std::runtime_error("window pictures: Window" + std::to_string(w.number) +
                                     " has no size_mm");
        Canvas c(w.width, w.height);
        const std::vector<PlacedGauge> placed = gauges_of(w);
        if (w.gauges.empty()) {
            yoke(c);
        } else if (placed.size() == 1 && placed[0].module == "KSV80_Overhead") {
            overhead_panel(c, placed[0]);
        } else {
            main_panel(c, placed, alternatives_of(w, layouts.others));
        }
        // The window's picture as the build describes it from the layout.
        const auto described =
            std::find_if(std::begin(aircraft_pictures::all), std::end(aircraft_pictures::all),
                         [&](const frame::Picture& p) { return w.file == p.file; });
        if (described == std::end(aircraft_pictures::all))
            throw std::runtime_error("window pictures: " + w.file +
                                     " is not described (reconfigure the build)");
        pictures.add(*described, c);
    }
}

}  // namespace paint
