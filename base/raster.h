// The raster: an RGBA image the host draws a gauge into, and the drawing
// operations the element kinds need.
#ifndef KSV80_BASE_RASTER_H
#define KSV80_BASE_RASTER_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace base {

struct Picture;

// Straight (not premultiplied) RGBA, 0xAABBGGRR per pixel, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    void resize(int w, int h) {
        width = w;
        height = h;
        pixels.assign(static_cast<size_t>(w) * h, 0);
    }
    void clear() { pixels.assign(pixels.size(), 0); }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

constexpr uint32_t rgba(int r, int g, int b, int a = 255) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(a) << 24;
}
// The panel grey: the plates the gauges are painted on, a window without
// its picture, the live cockpit's page behind its windows.
constexpr uint32_t panel_grey = rgba(78, 82, 88);

// A Windows colour value 0x00BBGGRR as an opaque pixel.
constexpr uint32_t from_colorref(uint32_t c) { return (c & 0xFFFFFFu) | 0xFF000000u; }

// A box of pixels: x0 <= x < x1 and y0 <= y < y1; empty unless both hold
// for some pixel.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int64_t area() const { return empty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
    bool operator==(const Box&) const = default;
};
// The image's own box.
inline Box box_of(const Image& image) { return {0, 0, image.width, image.height}; }
inline Box intersection(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
// The smallest box holding both (an empty box adds nothing).
inline Box union_of(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
inline bool overlap(const Box& a, const Box& b) { return !intersection(a, b).empty(); }

// A texel and its right-hand neighbour, channel by channel (the red of
// each, then green, blue and alpha): colours multiplied by their alpha, in
// 128ths of a level, 0 to 32640 (an opaque white) in 16 bits each. One load
// gives a sample's two texels of a row in the order its weighting wants.
struct TexelPair {
    int16_t channels[8] = {};
};

// A picture made ready to be drawn turned, once, from the picture as it is
// then: its pixels premultiplied, framed by a border of see-through pixels
// (turnable_border of them on each side) so that every sample up to two
// pixels beyond the picture's edge reads its four neighbours without bounds
// checks; for each 2 x 2 block of the framed picture, whether anything in it
// shows; and the box of the pixels that are not see-through.
constexpr int turnable_border = 3;
struct TurnablePicture {
    explicit TurnablePicture(const Picture& picture);
    TurnablePicture() = default;
    int width = 0, height = 0;
    int stride = 0;                 // width + 2 x the border
    std::vector<TexelPair> texels;  // stride x (height + 2 x the border)
    std::vector<uint8_t> shows;     // by the block's top-left pixel, framed
    Box drawn;                      // in the picture's pixels; empty if all are see-through
};

// Each drawing operation draws only inside CLIP (the whole image when not
// given); a pixel inside it comes out exactly as without the clip.

// Draws the picture with its top-left corner at (x, y), over what is there.
void blit(Image& dst, const Picture& picture, int x, int y);
void blit(Image& dst, const Picture& picture, int x, int y, const Box& clip);
// The pixels blit changes.
Box blit_box(const Picture& picture, int x, int y);
// Whether blit changes any pixel inside CLIP.
bool blit_reaches(const Picture& picture, int x, int y, const Box& clip);
// Draws the picture turned clockwise by `degrees` about its point (pivot_x,
// pivot_y), which lands on (at_x, at_y) of the image; resampled bilinearly.
void blit_rotated(Image& dst, const Picture& picture, double pivot_x, double pivot_y, double at_x,
                  double at_y, double degrees);
void blit_rotated(Image& dst, const TurnablePicture& picture, double pivot_x, double pivot_y,
                  double at_x, double at_y, double degrees, const Box& clip);
// The pixels blit_rotated can change (no more than a pixel beyond them).
Box rotated_box(const TurnablePicture& picture, double pivot_x, double pivot_y, double at_x,
                double at_y, double degrees);
void fill_rect(Image& dst, int x, int y, int w, int h, uint32_t colour);
void fill_rect(Image& dst, int x, int y, int w, int h, uint32_t colour, const Box& clip);
// Draws text centred in the box in a seven-segment face.
void draw_segment_text(Image& dst, int x, int y, int w, int h, const std::string& text,
                       uint32_t colour);
void draw_segment_text(Image& dst, int x, int y, int w, int h, const std::string& text,
                       uint32_t colour, const Box& clip);
// The pixels draw_segment_text can change: within the box, unless the text
// is too wide or too tall for it.
Box segment_text_box(int x, int y, int w, int h, const std::string& text);

// Writes the image as a PNG file (RGBA, transparent where nothing was drawn).
// Throws std::runtime_error if the file cannot be written.
void write_png(const Image& image, const std::string& path);
// The same PNG file's bytes: smallest (each row's best filter, deflate level
// 9; what write_png writes) or fast (one filter, level 1; for pictures sent
// many times a second).
enum class PngEffort { smallest, fast };
std::vector<uint8_t> encode_png(const Image& image, PngEffort effort = PngEffort::smallest);
// Scales up by an integer factor, nearest neighbour (for looking at small gauges).
Image scale_up(const Image& image, int factor);
// The image laid over a solid colour (to look for see-through holes).
Image over_colour(const Image& image, uint32_t colour);

}  // namespace base

#endif  // KSV80_BASE_RASTER_H
