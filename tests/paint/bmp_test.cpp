/*
 * Checks the BMP writers byte by byte, the colour reduction to an indexed picture, and the canvas
 * the pictures are painted on. The uncompressed formats are compared with offsets and bytes worked
 * out by hand, while RLE8 output goes through a decoder written here, so an encoder mistake cannot
 * cancel itself out. One rule runs through the quantiser and canvas tests: pure black is kept for
 * see-through pixels, so painted colours must never turn into it, nor it into them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "tools/paint/bmp.h"
#include "base/bytes.h"
#include "tools/paint/painter.h"

namespace {

using paint::IndexedImage;
using paint::Rgb;
using paint::RgbImage;

// Our own reading of an RLE8 stream, independent of the encoder: encoded
// runs, absolute runs (padded to 16 bits), end of line, end of bitmap and
// delta. Returns the indices top row first; fails the test on a malformed
// stream.
std::vector<std::uint8_t> decode_rle8(const std::uint8_t* p, std::size_t size, int w, int h) {
    // The 0xEE fill marks pixels the stream never wrote, for instance those jumped over by a delta
    // or cut off by an early end of line, so a short row normally shows up as a wrong index.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h, 0xEE);
    int x = 0, y = h - 1;  // bottom-up
    std::size_t i = 0;
    auto put = [&](std::uint8_t v) {
        // A run may not wrap into the next row: x returns to 0 only at an end of line. After the
        // last row's end of line y is -1, which is allowed as long as no further pixel follows.
        if (x >= w || y < 0) throw std::runtime_error("pixel outside the picture");
        out[static_cast<std::size_t>(y) * w + x++] = v;
    };
    while (i + 1 < size) {
        const std::uint8_t n = p[i], v = p[i + 1];
        i += 2;
        if (n > 0) {
            for (int k = 0; k < n; ++k) put(v);
        } else if (v == 0) {  // end of line
            x = 0;
            --y;
        } else if (v == 1) {  // end of bitmap
            // The marker's two bytes are already counted in i, so i equals size exactly when the
            // marker is the last pair.
            if (i != size) throw std::runtime_error("bytes after end of bitmap");
            return out;
        } else if (v == 2) {  // delta
            x += p[i];
            y -= p[i + 1];
            i += 2;
        } else {  // absolute run
            // Counts 0, 1 and 2 are taken by the escapes above, so an absolute run holds at least
            // 3 pixels. An encoder has to write shorter literals as encoded runs of count 1 or 2.
            for (int k = 0; k < v; ++k) put(p[i + k]);
            // An odd run carries one padding byte: 3 pixels take 4 bytes, 4 pixels also take 4.
            i += v + (v & 1);
        }
    }
    throw std::runtime_error("no end of bitmap");
}

IndexedImage grey_ramp_palette(int w, int h, std::vector<std::uint8_t> pixels) {
    IndexedImage img;
    img.width = w;
    img.height = h;
    // The palette has 256 entries whatever the pixels use, so any byte is a valid index and the
    // pixel data starts at a fixed offset.
    for (int i = 0; i < 256; ++i)
        img.palette.push_back(Rgb{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
    img.pixels = std::move(pixels);
    return img;
}

TEST(Bmp, IndexedHeadersPaletteAndBottomUpPaddedRows) {
    IndexedImage img;
    img.width = 5;
    img.height = 3;
    img.palette = {{0, 0, 0}, {10, 20, 30}, {200, 100, 50}};
    img.pixels = {0, 1, 2, 1, 0,   // top
                  1, 1, 1, 1, 1,   //
                  2, 0, 0, 0, 2};  // bottom
    const auto b = paint::bmp_indexed(img, false);
    // File header, info header and three 4-byte palette entries: 14 + 40 + 12 = 66. Only the
    // colours in use are stored, not a full 256.
    const std::uint32_t offset = 14 + 40 + 3 * 4;
    // Rows are padded to a multiple of 4 bytes, so 5 one-byte pixels take 8. The whole file is
    // then 66 + 3 * 8 = 90 bytes.
    const std::uint32_t stride = 8;
    // An assertion rather than an expectation, because the fixed offsets read below need a file of
    // this size.
    ASSERT_EQ(b.size(), offset + 3 * stride);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le::read32(b, 2), b.size());  // bfSize
    EXPECT_EQ(le::read32(b, 6), 0u);        // reserved
    EXPECT_EQ(le::read32(b, 10), offset);   // bfOffBits
    EXPECT_EQ(le::read32(b, 14), 40u);      // biSize
    EXPECT_EQ(le::read32(b, 18), 5u);
    EXPECT_EQ(le::read32(b, 22), 3u);  // positive height: bottom-up
    EXPECT_EQ(le::read16(b, 26), 1u);
    EXPECT_EQ(le::read16(b, 28), 8u);
    EXPECT_EQ(le::read32(b, 30), 0u);  // BI_RGB
    EXPECT_EQ(le::read32(b, 34), 3 * stride);
    EXPECT_EQ(le::read32(b, 46), 3u);  // biClrUsed
    EXPECT_EQ(le::read32(b, 50), 0u);
    // RGBQUADs: blue, green, red, 0.
    const std::vector<std::uint8_t> quad1(b.begin() + 58, b.begin() + 62);
    EXPECT_EQ(quad1, (std::vector<std::uint8_t>{30, 20, 10, 0}));
    // First stored row is the bottom one, padded with zeros to 8 bytes.
    const std::vector<std::uint8_t> rows(b.begin() + offset, b.end());
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{2, 0, 0, 0, 2, 0, 0, 0,  //
                                               1, 1, 1, 1, 1, 0, 0, 0,  //
                                               0, 1, 2, 1, 0, 0, 0, 0}));
}

TEST(Bmp, Rgb24RowsAreBgrBottomUpAndPadded) {
    RgbImage img(3, 2);
    // The two marked pixels sit in opposite corners, so a swapped row order or channel order
    // changes the bytes checked below.
    img.at(0, 0) = {1, 2, 3};
    img.at(2, 1) = {7, 8, 9};
    const auto b = paint::bmp_rgb24(img);
    // Three pixels of 3 bytes make 9, padded to 12 per row. There is no palette, so the pixels
    // follow the 54 header bytes directly.
    ASSERT_EQ(b.size(), 54u + 2 * 12);
    EXPECT_EQ(le::read32(b, 10), 54u);
    EXPECT_EQ(le::read16(b, 28), 24u);
    EXPECT_EQ(le::read32(b, 46), 0u);
    EXPECT_EQ(le::read32(b, 34), 24u);
    // Bottom row first: its last pixel is (7, 8, 9).
    EXPECT_EQ(b[54 + 6], 9);
    EXPECT_EQ(b[54 + 7], 8);
    EXPECT_EQ(b[54 + 8], 7);
    EXPECT_EQ(b[54 + 12], 3);  // top row, first pixel
    EXPECT_EQ(b[54 + 14], 1);
}

TEST(Bmp, Rle8RoundTripsThroughAnIndependentDecoder) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<Case> cases;
    cases.push_back({"one pixel", 1, 1, {7}});
    // A count byte holds at most 255, so each 300-pixel row needs at least two runs, such as 255 +
    // 45.
    cases.push_back(
        {"all one colour, runs longer than 255", 300, 3, std::vector<std::uint8_t>(900, 0)});
    {
        std::vector<std::uint8_t> px(257 * 2);
        // Neighbours differ by 7 modulo 256, so no two adjacent pixels are equal and there is no
        // run to find. The width of 257 is more than one absolute run can hold.
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7);
        cases.push_back({"no repeats, literals longer than 255", 257, 2, px});
    }
    // The top row splits into the literals 1 2 3 (odd, padded), three 9s, the literals 4 5 6 7
    // (even, unpadded), two 8s and a single 1.
    cases.push_back({"odd and even literal runs between runs", 13, 2, {1, 2, 3, 9, 9, 9, 4,
                                                                       5, 6, 7, 8, 8, 1,  //
                                                                       1, 2, 5, 5, 3, 5, 5,
                                                                       5, 5, 5, 6, 7, 8}});
    cases.push_back({"single and double pixels", 6, 2, {1, 2, 2, 3, 4, 4, 5, 6, 5, 6, 6, 5}});
    {
        std::vector<std::uint8_t> px(37 * 11);
        // Blocks of five equal values are broken up at every seventh pixel. As 37 is no multiple
        // of 5, some blocks cross a row end: pixels 36 to 39 are all 1, but the row ends after 36,
        // so the encoder has to split the run there.
        for (std::size_t i = 0; i < px.size(); ++i)
            px[i] = static_cast<std::uint8_t>((i / 5) % 3 + (i % 7 == 0));
        cases.push_back({"mixed", 37, 11, px});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IndexedImage img = grey_ramp_palette(c.w, c.h, c.pixels);
        const auto b = paint::bmp_indexed(img, true);
        const std::uint32_t offset = le::read32(b, 10);
        EXPECT_EQ(offset, 14u + 40 + 256 * 4);
        EXPECT_EQ(le::read32(b, 30), 1u);  // BI_RLE8
        EXPECT_EQ(le::read32(b, 34), b.size() - offset);
        EXPECT_EQ(le::read32(b, 2), b.size());
        // The four trailing bytes are read next, so the data must hold at least that many.
        ASSERT_GE(b.size(), offset + 4);
        EXPECT_EQ(b[b.size() - 4], 0);  // last row's end of line
        EXPECT_EQ(b[b.size() - 3], 0);
        EXPECT_EQ(b[b.size() - 2], 0);  // end of bitmap
        EXPECT_EQ(b[b.size() - 1], 1);
        std::vector<std::uint8_t> decoded;
        // A malformed stream makes the decoder throw; the assertion turns that into a failure
        // naming the case through the trace above.
        ASSERT_NO_THROW(decoded = decode_rle8(b.data() + offset, b.size() - offset, c.w, c.h));
        EXPECT_EQ(decoded, c.pixels);
    }
}

TEST(Quantise, KeepsBlackApartAndNeverMapsOtherColoursToIt) {
    // Far more than 256 colours, with see-through black and colours just
    // above black whose mean would round to black.
    RgbImage img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.at(x, y) = Rgb{std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t((x + y) * 2)};
    // The mean of these three is a third of a level in each channel, which rounds to 0. Merging
    // them into one entry would therefore make painted pixels see-through.
    img.at(1, 0) = {1, 0, 0};
    img.at(2, 0) = {0, 1, 0};
    img.at(3, 0) = {0, 0, 1};
    for (int x = 10; x < 20; ++x) img.at(x, 5) = {0, 0, 0};
    const IndexedImage q = paint::quantise(img);
    ASSERT_LE(q.palette.size(), 256u);
    // The picture has over 4000 distinct colours, so a palette much smaller than the limit would
    // waste entries.
    ASSERT_GE(q.palette.size(), 200u);
    EXPECT_EQ(q.palette[0], paint::see_through);
    for (std::size_t i = 1; i < q.palette.size(); ++i)
        EXPECT_NE(q.palette[i], paint::see_through) << i;
    double error = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Rgb in = img.at(x, y), out = q.colour_at(x, y);
            // Checked both ways: see-through pixels stay see-through, and no other pixel becomes
            // so.
            EXPECT_EQ(in == paint::see_through, out == paint::see_through) << x << "," << y;
            error += std::abs(in.r - out.r) + std::abs(in.g - out.g) + std::abs(in.b - out.b);
        }
    }
    // 255 entries over 4096 colours spaced 4 apart leave about 4 levels per
    // channel at best; a naive uniform palette would leave over 30.
    EXPECT_LT(error / (64 * 64), 12.0);
}

TEST(Quantise, FewColoursStayExactAndBlackIsOnlyThereWhenUsed) {
    RgbImage img(4, 1);
    img.pixels = {{8, 8, 8}, {240, 196, 32}, {8, 8, 8}, {228, 38, 30}};
    const IndexedImage q = paint::quantise(img);
    // Three distinct colours give three entries; no slot is set aside for black while no pixel
    // uses it.
    EXPECT_EQ(q.palette.size(), 3u);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(q.colour_at(x, 0), img.at(x, 0));
    img.at(0, 0) = paint::see_through;
    const IndexedImage q2 = paint::quantise(img);
    // Pixel 2 still holds the grey that pixel 0 loses, so the three colours remain and black comes
    // on top as entry 0.
    EXPECT_EQ(q2.palette.size(), 4u);
    EXPECT_EQ(q2.palette[0], paint::see_through);
    EXPECT_EQ(q2.pixels[0], 0);
}

TEST(Canvas, EdgesAgainstBlackDarkenAndNoPaintIsPureBlack) {
    // A lit disk and a shape painted pure black: edge pixels never come out
    // lighter than the paint, and nothing painted is (0, 0, 0).
    paint::Canvas c(24, 24);
    cairo_t* cr = c.cr();
    // The disk spans about 2.1 to 14.5 across and 2.5 to 14.9 down, clear of the square that
    // starts at 15.25. The fractional centre makes its rim cover pixels partly.
    cairo_arc(cr, 8.3, 8.7, 6.2, 0, 2 * std::numbers::pi);
    paint::set_colour(cr, paint::colour::lamp_amber);
    cairo_fill(cr);
    cairo_rectangle(cr, 15.25, 15.25, 6.5, 6.5);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    const RgbImage img = c.finish();
    int edge = 0, dark = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const Rgb p = img.at(x, y);
            if (x < 15 && y < 15 && p != paint::see_through) {
                EXPECT_LE(p.r, 255);
                EXPECT_LE(p.g, 170);
                EXPECT_LE(p.b, 20);
                // Well under the paint's green limit of 170, so full-strength pixels are not
                // counted as edge.
                if (p.g < 160) ++edge;
            }
            // The square runs from 15.25 to 21.75, so only pixels 16 to 20 are fully covered: 5 *
            // 5 = 25. Its partly covered border is left out.
            if (x >= 16 && x <= 20 && y >= 16 && y <= 20) {
                // Black paint comes out as a very dark grey, which keeps it distinct from
                // see-through.
                EXPECT_EQ(p, (Rgb{8, 8, 8})) << x << "," << y;
                ++dark;
            }
        }
    }
    EXPECT_GT(edge, 10);  // the disk has antialiased edge pixels at all
    EXPECT_EQ(dark, 25);
    EXPECT_EQ(img.at(0, 0), paint::see_through);
}

TEST(Canvas, LegendsRefuseCapitalsBelowSixPixels) {
    paint::Canvas c(40, 20);
    // The refusal is an exception, not a silent enlargement. Size 6 is accepted below, so the
    // limit itself is allowed.
    EXPECT_THROW(paint::legend(c, {20, 10}, "N1", 5.5), std::invalid_argument);
    const double w = paint::legend(c, {20, 10}, "GEN\nOFF", 6);
    EXPECT_GT(w, 10);
    EXPECT_LT(w, 20);
}

}  // namespace
