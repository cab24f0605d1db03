/*
 * Builds test bitmaps in memory, byte by byte. header writes the fixed fields, append_colour adds
 * palette entries behind them, and indexed8 joins the two and then appends the pixel rows; a
 * caller that assembles its own bitmap must keep that order. solid is indexed8 with a colour
 * function that ignores its coordinates.
 */
#include "dib.h"

#include <map>

#include "base/bytes.h"

namespace testdib {

std::vector<uint8_t> header(int width, int height, int bits, uint32_t compression,
                            uint32_t colours_used, uint32_t image_size) {
    std::vector<uint8_t> d;
    le::append32(d, 40);
    le::append32(d, static_cast<uint32_t>(width));
    le::append32(d, static_cast<uint32_t>(height));
    le::append16(d, 1);
    le::append16(d, static_cast<uint32_t>(bits));
    le::append32(d, compression);
    le::append32(d, image_size);
    le::append32(d, 0);  // pixels per metre, x and y
    le::append32(d, 0);
    le::append32(d, colours_used);
    le::append32(d, 0);  // important colours
    return d;
}

// The low byte goes first: 0x112233 is stored as 33 22 11 00.
void append_colour(std::vector<uint8_t>& dib, uint32_t rgb) { le::append32(dib, rgb & 0xFFFFFF); }

std::vector<uint8_t> indexed8(int width, int height,
                              const std::function<uint32_t(int, int)>& colour) {
    std::map<uint32_t, uint8_t> palette;
    std::vector<uint32_t> colours;
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            // The index is the number of colours met before this one, so the first gets 0 and a
            // repeated colour keeps its own. It must fit one byte: at most 256 different colours.
            auto [it, added] = palette.emplace(c, static_cast<uint8_t>(colours.size()));
            if (added) colours.push_back(c);
            rows[static_cast<size_t>(y)].push_back(it->second);
        }
    std::vector<uint8_t> b = header(width, height, 8, 0, static_cast<uint32_t>(colours.size()));
    for (uint32_t c : colours) append_colour(b, c);
    for (int y = height - 1; y >= 0; --y) {
        // Each stored row fills a multiple of four bytes: width 5 takes 3 zeros.
        std::vector<uint8_t> row = rows[static_cast<size_t>(y)];
        while (row.size() % 4) row.push_back(0);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

std::vector<uint8_t> solid(int width, int height, uint32_t rgb) {
    return indexed8(width, height, [rgb](int, int) { return rgb; });
}

}  // namespace testdib
