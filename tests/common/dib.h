// Bitmaps for the tests, in the form a bitmap resource holds them (a
// device-independent bitmap): a BITMAPINFOHEADER, the palette, the pixels.
#ifndef KSV80_TESTS_COMMON_DIB_H
#define KSV80_TESTS_COMMON_DIB_H

#include <cstdint>
#include <functional>
#include <vector>

namespace testdib {

// The 40-byte header: width, height (positive: rows bottom-up), one plane,
// bits per pixel, compression, the size of the pixels and the colours used;
// the other fields 0.
std::vector<uint8_t> header(int width, int height, int bits, uint32_t compression,
                            uint32_t colours_used, uint32_t image_size = 0);

// Appends a palette entry for colour 0xRRGGBB.
void append_colour(std::vector<uint8_t>& dib, uint32_t rgb);

// An 8-bit, uncompressed bitmap whose pixel (x, y), y from the top, has
// colour(x, y) (0xRRGGBB); its palette holds the colours in the order met.
std::vector<uint8_t> indexed8(int width, int height,
                              const std::function<uint32_t(int, int)>& colour);

// An 8-bit bitmap of one colour.
std::vector<uint8_t> solid(int width, int height, uint32_t rgb);

}  // namespace testdib

#endif  // KSV80_TESTS_COMMON_DIB_H
