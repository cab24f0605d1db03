// The PNG writer: what it writes decodes (chunk checksums, zlib stream, row
// filters) to exactly the pixels it was given.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/raster.h"

namespace {

// PNG stores its numbers high byte first: 00 00 01 2C reads as 300. Nothing is checked here, so
// the caller must know that four bytes follow `at`.
uint32_t get32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t{d[at]} << 24 | uint32_t{d[at + 1]} << 16 | uint32_t{d[at + 2]} << 8 | d[at + 3];
}

// A plain decoder for the PNGs the writer makes: 8-bit RGBA, not interlaced.
base::Image decode(const std::vector<uint8_t>& file) {
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(file.size() > 8 && std::equal(signature, signature + 8, file.begin()));
    base::Image im;
    std::vector<uint8_t> idat;
    bool ended = false;
    // A chunk is its body plus 12 bytes: length, type and checksum, four each. The size test
    // therefore covers the fields of an empty chunk, and the walk stops at IEND whatever follows
    // it.
    for (size_t at = 8; at + 12 <= file.size() && !ended;) {
        uint32_t n = get32(file, at);
        std::string type(file.begin() + static_cast<long>(at) + 4,
                         file.begin() + static_cast<long>(at) + 8);
        const uint8_t* body = file.data() + at + 8;
        // The checksum covers the type and the body but not the length, hence the start at `at +
        // 4` and the count `n + 4`.
        EXPECT_EQ(crc32(0, file.data() + at + 4, n + 4), get32(file, at + 8 + n)) << type;
        if (type == "IHDR") {
            im.width = static_cast<int>(get32(file, at + 8));
            im.height = static_cast<int>(get32(file, at + 12));
            // After the size come bit depth 8, colour type 6 (RGBA), then compression, filter
            // method and interlacing, all 0. The unfiltering below holds for this layout only.
            EXPECT_EQ(std::vector<uint8_t>(body + 8, body + 13),
                      (std::vector<uint8_t>{8, 6, 0, 0, 0}));
        } else if (type == "IDAT") {
            // The zlib stream may be split between IDAT chunks at any byte, so the bodies are
            // joined before anything is inflated.
            idat.insert(idat.end(), body, body + n);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + n;
    }
    EXPECT_TRUE(ended);
    const size_t stride = static_cast<size_t>(im.width) * 4;
    // Each row has one filter byte in front: 37 x 23 pixels give a stride of 148 and 149 * 23 =
    // 3427 bytes.
    std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(im.height));
    uLongf length = static_cast<uLongf>(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &length, idat.data(), static_cast<uLong>(idat.size())), Z_OK);
    // uncompress() takes the room in `length` and leaves the bytes written there, so a stream that
    // ends early shows here.
    EXPECT_EQ(length, raw.size());
    std::vector<uint8_t> rows(stride * static_cast<size_t>(im.height));
    for (size_t y = 0; y < static_cast<size_t>(im.height); ++y) {
        const uint8_t* in = raw.data() + y * (stride + 1);
        uint8_t* row = rows.data() + y * stride;
        const uint8_t* above = y > 0 ? row - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            // The same channel of the pixels to the left (a), above (b) and above left (c), 0
            // beyond the picture. They are read from decoded rows, so rows must go top to bottom
            // and bytes left to right.
            int a = i >= 4 ? row[i - 4] : 0, b = above ? above[i] : 0;
            int c = above && i >= 4 ? above[i - 4] : 0;
            int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // None, Sub, Up, Average and Paeth, by filter number. Paeth takes the neighbour
            // nearest to a + b - c, ties going to a, then b: for 10, 20, 12 the estimate is 18 and
            // b wins.
            int predicted[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            EXPECT_LT(in[0], 5);
            // The sum wraps at 256, as the filters require: 250 + 10 gives 4. A failed EXPECT_LT
            // does not stop the loop, so `% 5` keeps the index inside the table.
            row[i] = static_cast<uint8_t>(in[1 + i] + predicted[in[0] % 5]);
        }
    }
    im.pixels.resize(static_cast<size_t>(im.width) * im.height);
    for (size_t i = 0; i < im.pixels.size(); ++i)
        im.pixels[i] = base::rgba(rows[i * 4], rows[i * 4 + 1], rows[i * 4 + 2], rows[i * 4 + 3]);
    return im;
}

TEST(Png, WhatIsWrittenDecodesToTheSamePixels) {
    // Flat areas, gradients, noise and see-through parts, so that rows take
    // different filters; sizes from a single pixel to wider than one
    // compression window.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string path = ::testing::TempDir() + "png_test.png";
    for (auto [w, h] : {std::pair{1, 1}, {37, 23}, {300, 200}, {9000, 3}}) {
        base::Image im;
        im.resize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = 0;
                // Blocks 16 wide and 8 high take the four kinds in turn along both axes; the 1 x 1
                // picture is thus one see-through pixel.
                switch ((x / 16 + y / 8) % 4) {
                    case 0: break;
                    case 1: p = base::rgba(x & 255, y & 255, (x + y) & 255); break;
                    case 2:
                        p = base::rgba(byte(random), byte(random), byte(random), byte(random));
                        break;
                    case 3: p = base::rgba(200, 40, 10, 128); break;
                }
                im.pixels[static_cast<size_t>(y) * w + x] = p;
            }
        base::write_png(im, path);
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        base::Image back = decode(file);
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_TRUE(back.pixels == im.pixels) << w << "x" << h;
        // The same bytes in memory; the fast effort decodes to the same pixels.
        EXPECT_TRUE(base::encode_png(im) == file);
        base::Image fast = decode(base::encode_png(im, base::PngEffort::fast));
        EXPECT_TRUE(fast.width == w && fast.height == h && fast.pixels == im.pixels)
            << w << "x" << h;
    }
    std::remove(path.c_str());
}

TEST(Png, AnUnwritablePathIsAnError) {
    base::Image im;
    im.resize(2, 2);
    EXPECT_THROW(base::write_png(im, ::testing::TempDir() + "no-such-folder/x.png"),
                 std::runtime_error);
}

}  // namespace
