// The panel light glow: the grey panel surface lit by the glare shield
// lamps, a bright band along its upper part fading downwards and towards
// the ends. Every pixel is painted: nothing of it is see-through.
#include <cairo.h>

#include "KSV80_PLD_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

void paint_KSV80_PLD(PictureSet& pictures) {
    namespace pic = KSV80_PLD_pictures;
    Canvas c(pic::panel_light_glow);
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, h);
    add_stop(light, 0.00, Rgb{150, 150, 146});
    add_stop(light, 0.16, Rgb{222, 218, 204});
    add_stop(light, 0.26, Rgb{214, 210, 198});
    add_stop(light, 0.50, Rgb{128, 130, 132});
    add_stop(light, 1.00, colour::plate);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    // The light falls off towards both ends.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* ends = cairo_pattern_create_linear(0, 0, w, 0);
    add_stop(ends, 0.0, Rgb{0, 0, 0}, 0.30);
    add_stop(ends, 0.3, Rgb{0, 0, 0}, 0.0);
    add_stop(ends, 0.7, Rgb{0, 0, 0}, 0.0);
    add_stop(ends, 1.0, Rgb{0, 0, 0}, 0.30);
    cairo_set_source(cr, ends);
    cairo_fill(cr);
    cairo_pattern_destroy(ends);
    pictures.add(pic::panel_light_glow, c);
}

}  // namespace paint
