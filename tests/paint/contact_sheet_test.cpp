// The contact sheet: pictures copied exactly, tallest first in rows that keep
// to the width, each with its label under it; PNGs read back as written.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/paint/contact_sheet.h"
#include "base/raster.h"

namespace {

base::Image solid(int w, int h, uint32_t colour) {
    base::Image i;
    i.resize(w, h);
    std::fill(i.pixels.begin(), i.pixels.end(), colour);
    return i;
}

// Where a picture of this exact colour starts on the sheet (its top left).
std::pair<int, int> find(const base::Image& sheet, uint32_t colour) {
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (sheet.at(x, y) == colour) return {x, y};
    return {-1, -1};
}

bool filled(const base::Image& sheet, int x0, int y0, int w, int h, uint32_t colour) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (sheet.at(x, y) != colour) return false;
    return true;
}

TEST(ContactSheet, PicturesCopiedTallestFirstInRowsWithTheirLabels) {
    const uint32_t red = base::rgba(200, 0, 0), green = base::rgba(0, 200, 0),
                   blue = base::rgba(0, 0, 200);
    base::Image holey = solid(30, 20, blue);
    holey.pixels[0] = 0;  // see-through: the ground shows there
    const base::Image sheet = paint::contact_sheet(
        {{"SHORT", solid(40, 10, red)}, {"TALL", solid(50, 60, green)}, {"HOLEY", holey}}, 140);

    const auto [tx, ty] = find(sheet, green);
    const auto [sx, sy] = find(sheet, red);
    const auto [hx, hy] = find(sheet, blue);
    ASSERT_GE(tx, 0);
    ASSERT_GE(sx, 0);
    ASSERT_GE(hx, 0);
    EXPECT_TRUE(filled(sheet, tx, ty, 50, 60, green));
    EXPECT_TRUE(filled(sheet, sx, sy, 40, 10, red));
    // Tallest first: the tall one leads its row, the holey one follows on it,
    // and the short one no longer fits within 140 and starts the next row.
    EXPECT_EQ(ty, hy);
    EXPECT_LT(tx, hx);
    EXPECT_GT(sy, ty + 60);
    EXPECT_LE(sheet.width, 140);
    // The see-through corner (just left of the first blue pixel) shows the
    // ground, like the sheet's own corner.
    EXPECT_EQ(sheet.at(hx - 1, hy), sheet.at(0, 0));

    // Under each picture its label: light pixels on the ground.
    auto has_light_pixels = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if ((sheet.at(x, y) & 0xFF) > 150) return true;
        return false;
    };
    EXPECT_TRUE(has_light_pixels(tx, ty + 60, 50, 18));
    EXPECT_TRUE(has_light_pixels(sx, sy + 10, 40, 18));
    EXPECT_FALSE(has_light_pixels(tx, ty + 60 + 18, 50, 14));  // the ground between the rows
}

TEST(ContactSheet, PngsReadBackAsTheHostWroteThem) {
    base::Image p = solid(3, 2, base::rgba(10, 20, 30));
    p.pixels[1] = base::rgba(255, 128, 0, 255);
    p.pixels[2] = 0;
    const std::string path = testing::TempDir() + "sheet-read.png";
    base::write_png(p, path);
    const base::Image back = paint::read_png(path);
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, p.pixels);
    EXPECT_THROW(paint::read_png(testing::TempDir() + "no-such-picture.png"), std::runtime_error);
}

}  // namespace
