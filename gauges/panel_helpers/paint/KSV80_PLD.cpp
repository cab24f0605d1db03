// The panel light glow: the grey panel surface lit by the glare shield
// lamps, a bright band along its upper part fading downwards and towards
// the ends. Every pixel is painted: nothing of it is see-through.
#include <cairo.h>

#include "KSV80_PLD_pictures.h"
#include "modules.h"

namespace paint {

namespace pic = KSV80_PLD_pictures;

void paint_KSV80_PLD(PictureSet& pictures) {
    Canvas c(pic::panel_light_glow);
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(light, 0.00, 150 / 255.0, 150 / 255.0, 146 / 255.0);
    cairo_pattern_add_color_stop_rgb(light, 0.16, 222 / 255.0, 218 / 255.0, 204 / 255.0);
    cairo_pattern_add_color_stop_rgb(light, 0.26, 214 / 255.0, 210 / 255.0, 198 / 255.0);
    cairo_pattern_add_color_stop_rgb(light, 0.50, 128 / 255.0, 130 / 255.0, 132 / 255.0);
    cairo_pattern_add_color_stop_rgb(light, 1.00, 78 / 255.0, 82 / 255.0, 88 / 255.0);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    // The light falls off towards both ends.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* ends = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(ends, 0.0, 0, 0, 0, 0.30);
    cairo_pattern_add_color_stop_rgba(ends, 0.3, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(ends, 0.7, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(ends, 1.0, 0, 0, 0, 0.30);
    cairo_set_source(cr, ends);
    cairo_fill(cr);
    cairo_pattern_destroy(ends);
    pictures.add(pic::panel_light_glow, c);
}

}  // namespace paint
