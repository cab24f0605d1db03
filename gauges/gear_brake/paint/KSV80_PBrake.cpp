// The parking brake handle: a yellow T-handle with a red strip and a screw
// at its centre, on a metal stem, level when released and turned a few
// degrees clockwise when set. Black around it is see-through.
#include "KSV80_PBrake_pictures.h"
#include "tools/paint/modules.h"

namespace paint {

// This painter's own names (the painters compile as one unit).
namespace pbrake_art {

namespace pic = KSV80_PBrake_pictures;

constexpr int width = 103, height = 42;
constexpr Point handle_centre{51.5, 13.5};
constexpr double handle_width = 88, handle_height = 16;
constexpr double turned_degrees = 7;

void handle(Canvas& c, double angle_degrees) {
    // The stem comes out of its collar at the bottom and meets the bar behind its centre.
    const double collar_top = height - 6.5;
    metal_bar(c, {handle_centre.x, handle_centre.y}, {handle_centre.x, collar_top + 1}, 11);
    metal_bar(c, {handle_centre.x, collar_top}, {handle_centre.x, height - 1.5}, 20,
              Rgb{110, 114, 120});
    t_handle(c, handle_centre, handle_width, handle_height, angle_degrees);
}

}  // namespace pbrake_art

void paint_KSV80_PBrake(PictureSet& pictures) {
    using namespace pbrake_art;
    Canvas background(width, height);  // entirely see-through: it gives the gauge its size
    pictures.add(pic::parking_brake_background, background);

    Canvas level(width, height);
    handle(level, 0);
    pictures.add(pic::parking_brake_handle_level, level);

    Canvas turned(width, height);
    handle(turned, turned_degrees);
    pictures.add(pic::parking_brake_handle_turned, turned);
}

}  // namespace paint
