// Bitmap resources (DIBs): the header's checks and the decoder.
#include "base/dib.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "base/bytes.h"

namespace base {
namespace {

// Packs the channels as 0xAABBGGRR, with red in the lowest byte: (0x10, 0x20, 0x30) becomes
// 0xFF302010. Alpha comes out as either 0 or 0xFF, and decode_dib cuts the rows into runs by that
// alone.
uint32_t pixel(uint8_t r, uint8_t g, uint8_t b) {
    // Pure black is see-through.
    uint32_t alpha = (r | g | b) == 0 ? 0u : 0xFF000000u;
    return alpha | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | r;
}

}  // namespace

// The checks go outward from the fixed fields to the format, the palette and the pixel data, each
// relying on what the earlier ones accepted. decode_pixels calls this before it allocates, so the
// limits on the sides also bound its buffer.
DibInfo read_dib_info(const std::vector<uint8_t>& dib) {
    auto fail = [](const std::string& why) -> void { throw std::runtime_error(why); };
    // The last fixed field read below ends at offset 36, so this one test covers all of those
    // reads.
    if (dib.size() < 40)
        fail("bitmap header of 40 bytes in " + std::to_string(dib.size()) + " bytes of data");
    uint32_t header_size = le::read32(dib, 0);
    if (header_size < 40 || header_size > dib.size())
        fail("bitmap header of " + std::to_string(header_size) + " bytes in " +
             std::to_string(dib.size()) + " bytes of data");
    DibInfo info;
    info.width = static_cast<int32_t>(le::read32(dib, 4));
    info.height = static_cast<int32_t>(le::read32(dib, 8));
    info.bits_per_pixel = le::read16(dib, 14);
    info.compression = le::read32(dib, 16);
    uint32_t image_size = le::read32(dib, 20);
    uint32_t used = le::read32(dib, 32);
    // A negative height marks rows stored from the top down, so only zero is refused outright. The
    // lower bound also keeps the smallest int32_t away from decode_pixels, where negating it would
    // overflow.
    if (info.width <= 0 || info.width > max_dib_side || info.height == 0 ||
        info.height < -max_dib_side || info.height > max_dib_side)
        fail("bitmap size " + std::to_string(info.width) + " x " + std::to_string(info.height) +
             " cannot be right (each side 1 to " + std::to_string(max_dib_side) + ")");
    if (info.compression != 0 && info.compression != 1)
        fail("bitmap compression " + std::to_string(info.compression) + " is not none or RLE8");
    if (!(info.bits_per_pixel == 8 || (info.bits_per_pixel == 24 && info.compression == 0)))
        fail("unsupported bitmap format (" + std::to_string(info.bits_per_pixel) +
             " bits, compression " + std::to_string(info.compression) + ")");
    if (info.bits_per_pixel == 8) {
        if (used > 256)
            fail("bitmap palette of " + std::to_string(used) + " colours for 8 bits per pixel");
        // With 8 bits per pixel a stored count of zero stands for the full palette of 256 entries.
        info.palette_colours = used ? used : 256;
    } else {
        info.palette_colours = used;
    }
    // A palette entry takes 4 bytes. The sum is 64 bits wide because four times a 32-bit count
    // from the file may not fit in 32.
    const uint64_t pixels = uint64_t{header_size} + 4ull * info.palette_colours;
    if (pixels > dib.size())
        fail("bitmap palette of " + std::to_string(info.palette_colours) +
             " colours runs past the data (" + std::to_string(dib.size()) + " bytes)");
    const uint64_t rows =
        static_cast<uint64_t>(info.height < 0 ? -int64_t{info.height} : info.height);
    const uint64_t w = static_cast<uint32_t>(info.width);
    if (info.compression == 0) {
        // Rows are padded to a multiple of 4 bytes. A width of 3 at 24 bits is 72 bits, and (72 +
        // 31) / 32 * 4 gives 12 bytes.
        uint64_t stride = (w * info.bits_per_pixel + 31) / 32 * 4;
        if (pixels + stride * rows > dib.size())
            fail("bitmap of " + std::to_string(info.width) + " x " + std::to_string(rows) + " at " +
                 std::to_string(info.bits_per_pixel) + " bits needs " +
                 std::to_string(pixels + stride * rows) + " bytes; the data holds " +
                 std::to_string(dib.size()));
        return info;
    }
    if (info.height < 0) fail("run-length bitmap must be bottom-up");
    // A stored size of zero means the header doesn't give one. The walk below is bounded by the
    // end of the data either way.
    if (image_size && pixels + image_size > dib.size())
        fail("run-length data of " + std::to_string(image_size) + " bytes runs past the resource");
    // Walk the stream: every run and jump stays inside the picture and the
    // stream ends with its end-of-bitmap mark.
    uint64_t x = 0, y = 0;
    size_t p = pixels;
    auto stream_fail = [&](const std::string& why) {
        char at[24];
        std::snprintf(at, sizeof at, "0x%zX", p);
        fail(std::string("run-length data at ") + at + ": " + why);
    };
    for (;;) {
        if (p + 2 > dib.size()) stream_fail("ends without an end-of-bitmap mark");
        uint8_t count = dib[p], code = dib[p + 1];
        p += 2;
        if (count) {
            // x may reach w but not pass it: in a width of 256, a run of 6 from x = 250 fits and
            // one of 7 does not. The row is tested only when pixels are drawn, so the end-of-line
            // mark that closes the last row passes.
            if (y >= rows || x + count > w) stream_fail("a run past the edge of the picture");
            x += count;
        } else if (code == 0) {
            x = 0, ++y;
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            if (p + 2 > dib.size()) stream_fail("a jump cut short");
            // A jump moves right and on by whole rows, relative to the current position. It may
            // land exactly on an edge, but drawing from there fails the tests for runs and
            // literals.
            x += dib[p], y += dib[p + 1];
            p += 2;
            if (x > w || y > rows) stream_fail("a jump out of the picture");
        } else {
            // Literal pixels are padded to an even number of bytes: 5 pixels take 6 bytes, 4 take
            // 4. Only the pixels themselves move x.
            size_t padded = (code + 1u) & ~1u;
            if (y >= rows || x + code > w)
                stream_fail("literal pixels past the edge of the picture");
            if (p + padded > dib.size()) stream_fail("literal pixels cut short");
            x += code;
            p += padded;
        }
    }
    return info;
}

namespace {

Picture decode_pixels(const std::vector<uint8_t>& dib, uint32_t id) {
    DibInfo info = read_dib_info(dib);
    Picture p;
    p.id = id;
    p.width = info.width;
    p.height = info.height < 0 ? -info.height : info.height;
    p.bits_per_pixel = info.bits_per_pixel;
    p.compression = info.compression;
    // Zero is the transparent value, so pixels that a run-length stream jumps over or leaves out
    // at the end of a line stay see-through.
    p.rgba.assign(static_cast<size_t>(p.width) * p.height, 0);
    bool bottom_up = info.height > 0;
    // Takes rows in stored order and turns them into rows from the top: in a bottom-up picture 10
    // high, stored row 0 lands on y = 9. Writes outside the picture are dropped.
    auto put = [&](int x, int row, uint32_t v) {
        if (x < 0 || x >= p.width || row < 0 || row >= p.height) return;
        int y = bottom_up ? p.height - 1 - row : row;
        p.rgba[static_cast<size_t>(y) * p.width + x] = v;
    };

    size_t at = le::read32(dib, 0);
    std::vector<uint32_t> palette;
    if (info.bits_per_pixel == 8) {
        if (dib.size() < at + 4 * info.palette_colours)
            throw std::runtime_error("palette truncated");
        // Palette entries are stored as blue, green, red and an unused byte. The loop leaves `at`
        // on the first pixel byte.
        for (uint32_t i = 0; i < info.palette_colours; ++i, at += 4)
            palette.push_back(pixel(dib[at + 2], dib[at + 1], dib[at]));
    }
    auto colour = [&](uint8_t index) {
        // read_dib_info doesn't look at pixel values, so an index beyond a palette of fewer than
        // 256 colours is first noticed here.
        if (index >= palette.size()) throw std::runtime_error("pixel outside the palette");
        return palette[index];
    };

    if (info.compression == 0) {
        // The same padded row length as in read_dib_info; dividing by 8 is exact because the depth
        // is 8 or 24 bits.
        size_t row_bytes =
            (static_cast<size_t>(p.width) * info.bits_per_pixel / 8 + 3) & ~size_t{3};
        if (dib.size() < at + row_bytes * p.height) throw std::runtime_error("pixels truncated");
        for (int row = 0; row < p.height; ++row) {
            const uint8_t* line = dib.data() + at + row_bytes * row;
            for (int x = 0; x < p.width; ++x)
                put(x, row,
                    info.bits_per_pixel == 8
                        ? colour(line[x])
                        : pixel(line[3 * x + 2], line[3 * x + 1], line[3 * x]));
        }
        return p;
    }

    // RLE8: runs, and escapes for end of line, end of bitmap, delta and
    // literal runs.
    int x = 0, row = 0;
    auto byte = [&]() {
        if (at >= dib.size()) throw std::runtime_error("compressed pixels truncated");
        return dib[at++];
    };
    for (;;) {
        uint8_t count = byte();
        uint8_t value = byte();
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(x++, row, colour(value));
        } else if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            x += byte();
            row += byte();
        } else {
            // Each literal pixel has its own index byte. After an odd count the padding byte has
            // to be consumed too, or the next pair would be read one byte off.
            for (int i = 0; i < value; ++i) put(x++, row, colour(byte()));
            if (value & 1) byte();
        }
        if (row > p.height) throw std::runtime_error("compressed pixels run past the picture");
    }
    return p;
}

}  // namespace

Picture decode_dib(const std::vector<uint8_t>& dib, uint32_t id) {
    Picture p = decode_pixels(dib, id);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width;) {
            // Splits each row at its transparent pixels. A row of 5 with pixels 1, 2 and 4 drawn
            // gives the runs {y, 1, 2} and {y, 4, 1}; a run ends with its row, and an empty row
            // adds none.
            if ((p.at(x, y) >> 24) == 0) {
                ++x;
                continue;
            }
            int start = x;
            while (x < p.width && (p.at(x, y) >> 24) != 0) ++x;
            p.runs.push_back({y, start, x - start});
        }
    return p;
}

}  // namespace base
