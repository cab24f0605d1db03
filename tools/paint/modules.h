// The pictures of each gauge module. A module's painter lives in its group's
// folder, gauges/<group>/paint/, as paint_<Module>(PictureSet&); the list of
// painters is generated from the gauges' add_gauge entries.
#pragma once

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
    void add(unsigned id, std::string file, const Canvas& canvas, BmpFormat format = BmpFormat::indexed8) {
        add(id, std::move(file), canvas.finish(), format);
    }
    void add(unsigned id, std::string file, RgbImage image, BmpFormat format = BmpFormat::indexed8) {
        pictures_.push_back({id, std::move(file), std::move(image), format});
    }
    const std::vector<Picture>& pictures() const { return pictures_; }

private:
    std::vector<Picture> pictures_;
};

struct ModulePainter {
    std::string_view module;  // the module's file name, e.g. "KSV80_PBrake"
    void (*paint)(PictureSet&);
    std::string_view resources;  // its resource folder, relative to the project
};

// Every module whose pictures we draw, in a fixed order.
std::span<const ModulePainter> module_painters();
const ModulePainter* find_module_painter(std::string_view module);

}  // namespace paint
