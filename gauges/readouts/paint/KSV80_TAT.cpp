// The TAT and TAS display: its background is entirely black (see-through);
// the two readouts draw their own black boxes.
#include "KSV80_TAT_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

void paint_KSV80_TAT(PictureSet& pictures) {
    namespace pic = KSV80_TAT_pictures;
    Canvas background(pic::tat_tas_background);
    pictures.add(pic::tat_tas_background, background);
}

}  // namespace paint
