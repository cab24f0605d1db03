// The pictures of each gauge module. A module's painter lives in its group's
// folder, gauges/<group>/paint/, as paint_<Module>(PictureSet&); the list of
// painters is generated from the gauges' add_gauge entries. A painter draws
// the pictures its module's description gives (<Module>_pictures.h), each at
// its described size.
#ifndef KSV80_TOOLS_PAINT_MODULES_H
#define KSV80_TOOLS_PAINT_MODULES_H

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bmp.h"
#include "painter.h"

namespace paint {

struct Picture {
    unsigned id;       // bitmap resource id
    std::string file;  // file name in the module's resource folder, saying what it shows
    RgbImage image;
    BmpFormat format;
};

class PictureSet {
public:
    // Adds the drawing of a described picture, in the described format.
    // Throws std::runtime_error if its size is not the described one.
    void add(const frame::Picture& described, const Canvas& canvas) {
        add(described, canvas.finish());
    }
    void add(const frame::Picture& described, RgbImage image);
    const std::vector<Picture>& pictures() const { return pictures_; }

private:
    std::vector<Picture> pictures_;
};

struct ModulePainter {
    std::string_view module;  // the module's file name, e.g. "KSV80_PBrake"
    void (*paint)(PictureSet&);
    std::string_view resources;                 // its resource folder, relative to the project
    std::span<const frame::Picture> described;  // its picture description, in resource order
};

// What differs between the pictures a painter drew and its module's
// description: each described picture drawn once, nothing else (the sizes
// and formats PictureSet::add holds to). Empty when they agree.
std::vector<std::string> undescribed_or_missing(const ModulePainter& painter,
                                                const std::vector<Picture>& drawn);

// Runs the painter; throws std::runtime_error naming the module if what it
// drew differs from its description.
std::vector<Picture> draw(const ModulePainter& painter);

}  // namespace paint

#endif  // KSV80_TOOLS_PAINT_MODULES_H
