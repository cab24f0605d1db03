// The TAT and TAS display: its background is entirely black (see-through);
// the two readouts draw their own black boxes.
#include "modules.h"

namespace paint {

void paint_KSV80_TAT(PictureSet& pictures) {
    Canvas background(94, 50);
    pictures.add(0x1000, "tat_tas_background.bmp", background);
}

}  // namespace paint
