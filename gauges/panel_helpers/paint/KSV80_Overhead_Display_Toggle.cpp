// The button that shows or hides the overhead panel's window: a push button
// with a grid of light dots, 3 columns by 4 rows, standing for the panel.
#include <cairo.h>

#include "KSV80_Overhead_Display_Toggle_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

void paint_KSV80_Overhead_Display_Toggle(PictureSet& pictures) {
    namespace pic = KSV80_Overhead_Display_Toggle_pictures;
    Canvas c(pic::overhead_display_toggle_button);
    const Rect face = push_button(c, {0, 0, 19, 19});
    cairo_t* cr = c.cr();
    set_colour(cr, colour::marking);
    // Dots of one pixel on the pixel grid, three pixels apart: the columns
    // centred on the face, the rows half a pixel below its middle (the face
    // is an odd number of pixels tall).
    const double left = face.x + 3, top = face.y + 2;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 4; ++row) cairo_rectangle(cr, left + 3 * col, top + 3 * row, 1, 1);
    cairo_fill(cr);
    pictures.add(pic::overhead_display_toggle_button, c);
}

}  // namespace paint
