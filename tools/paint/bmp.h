// Pictures in memory and the Windows BMP files the gauges link as bitmap
// resources: 8 bits with a palette (plain or RLE8) and 24 bits.
#ifndef KSV80_TOOLS_PAINT_BMP_H
#define KSV80_TOOLS_PAINT_BMP_H

#include <cstdint>
#include <string>
#include <vector>

#include "frame/pictures.h"

namespace paint {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend auto operator<=>(const Rgb&, const Rgb&) = default;
};

// Pure black: the host draws nothing there.
inline constexpr Rgb see_through{0, 0, 0};

// A full-colour picture, rows top to bottom.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // width * height

    RgbImage() = default;
    RgbImage(int w, int h, Rgb fill = see_through)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A picture as palette indices, rows top to bottom.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;          // at most 256 entries
    std::vector<std::uint8_t> pixels;  // width * height indices into palette

    Rgb colour_at(int x, int y) const {
        return palette[pixels[static_cast<std::size_t>(y) * width + x]];
    }
};

// Reduces a picture to at most max_colours palette entries (median cut over
// the distinct colours, weighted by how often they occur). Pure black keeps
// an exact entry of its own (index 0) wherever the picture has any, and no
// other colour is ever mapped to it. A picture with few enough colours keeps
// them exactly. Deterministic: the same picture gives the same result.
IndexedImage quantise(const RgbImage& image, int max_colours = 256);

// The forms of a picture's file, as the modules' picture descriptions name them.
using BmpFormat = frame::PictureFormat;

// The whole file: BITMAPFILEHEADER, BITMAPINFOHEADER (bottom-up rows),
// palette (biClrUsed entries) and pixels.
std::vector<std::uint8_t> bmp_indexed(const IndexedImage& image, bool rle8);
std::vector<std::uint8_t> bmp_rgb24(const RgbImage& image);

// The RLE8 pixel stream: bottom row first, each row closed by an end-of-line
// code, the whole closed by an end-of-bitmap code.
std::vector<std::uint8_t> rle8_encode(const IndexedImage& image);

// Encodes a picture in the given form (quantising for the 8-bit forms).
std::vector<std::uint8_t> encode_bmp(const RgbImage& image, BmpFormat format);

// Writes bytes to a file; false with errno set on failure.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace paint

#endif  // KSV80_TOOLS_PAINT_BMP_H
