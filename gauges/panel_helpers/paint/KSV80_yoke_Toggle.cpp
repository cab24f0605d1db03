// The button that shows or hides the yoke: a push button with the outline of
// a control yoke, its two grips raised at the ends of the wheel bar and the
// column below.
#include <cairo.h>

#include "KSV80_yoke_Toggle_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

void paint_KSV80_yoke_Toggle(PictureSet& pictures) {
    namespace pic = KSV80_yoke_Toggle_pictures;
    Canvas c(pic::yoke_toggle_button);
    const Rect face = push_button(c, {0, 0, 19, 19});
    cairo_t* cr = c.cr();
    // Drawn on the pixel grid so that its lines stay crisp at this size; the
    // face is 13 pixels square, (fx, fy) its top left pixel.
    const double fx = face.x, fy = face.y;
    set_colour(cr, colour::marking);
    cairo_rectangle(cr, fx + 1, fy + 1, 2, 6);   // left grip
    cairo_rectangle(cr, fx + 10, fy + 1, 2, 6);  // right grip
    cairo_rectangle(cr, fx + 3, fy + 6, 7, 1);   // wheel bar between them
    cairo_rectangle(cr, fx + 5, fy + 5, 3, 3);   // hub
    cairo_rectangle(cr, fx + 6, fy + 8, 1, 5);   // column into the panel
    cairo_fill(cr);
    // Rounded grip tops: the outer top corners fade.
    set_colour(cr, colour::face_black, 0.6);
    cairo_rectangle(cr, fx + 1, fy + 1, 1, 1);
    cairo_rectangle(cr, fx + 11, fy + 1, 1, 1);
    cairo_fill(cr);
    pictures.add(pic::yoke_toggle_button, c);
}

}  // namespace paint
