// Changed pixels found by tiles, gathered into few boxes, and stacked: laid
// back where the boxes say over the old picture, they give the new one.
#include <gtest/gtest.h>

#include "cockpit/server/pixel_patches.h"

namespace {

using cockpit::Box;
using cockpit::tile_size;

base::Image picture(int w, int h) {
    base::Image im;
    im.resize(w, h);
    for (std::size_t i = 0; i < im.pixels.size(); ++i)
        im.pixels[i] = base::rgba(i % 251, i % 13, 7);
    return im;
}

// The new picture as the page makes it: the old one with the stacked boxes laid in.
base::Image apply(base::Image old, const base::Image& stacked, const std::vector<Box>& boxes) {
    int top = 0;
    for (const Box& b : boxes) {
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x)
                old.pixels[static_cast<std::size_t>(b.y + y) * old.width + b.x + x] =
                    stacked.at(x, top + y);
        top += b.h;
    }
    return old;
}

TEST(PixelPatches, OnlyChangedTilesTravelAndTheyRebuildThePicture) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changed;  // pixels changed
        std::vector<Box> boxes;
    };
    // 100 x 70: tiles of 8, the last column 4 wide and the last row 6 high.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one pixel", {{20, 20}}, {{16, 16, 8, 8}}},
        {"two rows of one tile", {{3, 1}, {5, 6}}, {{0, 0, 8, 8}}},
        {"the corner tile, clipped", {{99, 69}}, {{96, 64, 4, 6}}},
        {"two tiles one apart join", {{1, 1}, {20, 2}}, {{0, 0, 24, 8}}},
        {"two tiles far apart stay two", {{1, 1}, {98, 2}}, {{0, 0, 8, 8}, {96, 0, 4, 8}}},
        {"a column of tiles is one box", {{50, 1}, {50, 9}, {50, 17}}, {{48, 0, 8, 24}}},
        {"a needle's diagonal", {{4, 4}, {12, 12}}, {{0, 0, 8, 8}, {8, 8, 8, 8}}},
    };
    for (const Case& c : cases) {
        base::Image before = picture(100, 70), now = before;
        for (auto [x, y] : c.changed) now.pixels[static_cast<std::size_t>(y) * 100 + x] ^= 0xFFu;
        cockpit::TileMask tiles = cockpit::changed_tiles(before, now);
        EXPECT_EQ(tiles.any(), !c.changed.empty()) << c.what;
        // Looking only in the box the changes lie in (here with a redrawn
        // but unchanged tile between them), or in a box for each, finds the
        // same tiles, and the old picture taken up to date is the new one.
        base::Box redrawn;
        std::vector<base::Box> each;
        for (auto [x, y] : c.changed) {
            redrawn = base::union_of(redrawn, {x, y, x + 1, y + 1});
            each.push_back({x, y, x + 1, y + 1});
        }
        for (const std::vector<base::Box>& looked : {std::vector<base::Box>{redrawn}, each}) {
            base::Image kept = before;
            EXPECT_EQ(cockpit::take_changed_tiles(kept, now, looked).dirty, tiles.dirty) << c.what;
            EXPECT_TRUE(kept.pixels == now.pixels) << c.what;
        }
        std::vector<Box> boxes = cockpit::boxes_of(tiles, 100, 70);
        EXPECT_EQ(boxes, c.boxes) << c.what << ": " << cockpit::boxes_text(boxes);
        EXPECT_TRUE(apply(before, cockpit::stack(now, boxes), boxes).pixels == now.pixels)
            << c.what;
    }
}

TEST(PixelPatches, MasksAddUpAndANewSizeChangesEverything) {
    base::Image a = picture(40, 40), b = a, c = a;
    b.pixels[0] ^= 1;
    c.pixels[39 * 40 + 39] ^= 1;
    cockpit::TileMask m = cockpit::changed_tiles(a, b);
    m.add(cockpit::changed_tiles(b, c));
    EXPECT_EQ(cockpit::boxes_of(m, 40, 40), (std::vector<Box>{{0, 0, 8, 8}, {32, 32, 8, 8}}));
    cockpit::TileMask all = cockpit::changed_tiles(picture(10, 10), a);
    EXPECT_EQ(cockpit::boxes_of(all, 40, 40), (std::vector<Box>{{0, 0, 40, 40}}));
    static_assert(tile_size == 8, "the cases above count in tiles of 8");
}

}  // namespace
