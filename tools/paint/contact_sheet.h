// The contact sheet: every gauge's preview on one picture, each labelled with
// its file name in the legend face, for the README and for looking over the
// whole set at once.
#ifndef KSV80_TOOLS_PAINT_CONTACT_SHEET_H
#define KSV80_TOOLS_PAINT_CONTACT_SHEET_H

#include <string>
#include <vector>

#include "base/raster.h"

namespace paint {

struct SheetEntry {
    std::string label;  // written under the picture
    base::Image picture;
};

// Lays the pictures out in rows no wider than max_width (a picture wider than
// that has a row of its own), the tallest first and in the given order among
// equals, each with its label centred under it, on a dark ground. Every
// picture's pixels are copied as they are; see-through pixels show the ground.
base::Image contact_sheet(const std::vector<SheetEntry>& entries, int max_width);

// Reads a PNG file (any of Cairo's formats) as straight RGBA. Throws
// std::runtime_error when it cannot be read.
base::Image read_png(const std::string& path);

}  // namespace paint

#endif  // KSV80_TOOLS_PAINT_CONTACT_SHEET_H
