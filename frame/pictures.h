// A module's pictures as its description (resources/<Module>/pictures.txt)
// gives them. The build generates <Module>_pictures.h from the description:
// one Picture a line, named by the line's name, and `all`, every picture in
// resource order. The module's tables name the pictures; the painter draws
// each described picture at its described size; the resource script and the
// checks of the built file come from the same lines.
#ifndef KSV80_FRAME_PICTURES_H
#define KSV80_FRAME_PICTURES_H

#include <stdint.h>

namespace frame {

enum class PictureFormat : uint8_t {
    indexed8,  // 8 bits per pixel, own palette, uncompressed
    rle8,      // 8 bits per pixel, own palette, run-length compressed
    rgb24,     // 24 bits per pixel, uncompressed
};

struct Picture {
    uint32_t id;       // bitmap resource id
    const char* file;  // <name>.bmp in the module's resource folder
    int width, height;
    PictureFormat format;

    // In an element record a picture stands for its resource id.
    constexpr operator uint32_t() const { return id; }
};

}  // namespace frame

#endif  // KSV80_FRAME_PICTURES_H
