// The raster's turned pictures against a plain reference drawing kept here:
// every pixel sampled bilinearly with bounds checks, composited in doubles and
// rounded with std::lround. The raster works in single precision, four
// channels at a time: within one level of it for every angle, picture and
// background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>

#include "host/host.h"
#include "base/raster.h"
#include "host/resources.h"
#include "module_files.h"

namespace {

using base::Image;
using base::Picture;

// Channels run from 0 to 255 already multiplied by alpha, and alpha from 0 to 1, so that colours
// can be weighted and added directly.
struct Colour {
    double r = 0, g = 0, b = 0, a = 0;
};

// Red is in the lowest byte and alpha in the highest. Blue 255 at alpha 128 becomes b = 128, a =
// 0.502.
Colour premultiplied(uint32_t p) {
    double a = (p >> 24) / 255.0;
    return {(p & 0xFF) * a, (p >> 8 & 0xFF) * a, (p >> 16 & 0xFF) * a, a};
}

// Lays the premultiplied `s` over one pixel. Dividing by the resulting alpha turns the sum back
// into the plain colour that the image stores; the early return for s.a <= 0 also keeps that
// divisor above zero. Red 127.5 at alpha 0.5 over opaque black gives alpha 1 and a red of 128
// after rounding.
void reference_composite(Image& dst, int x, int y, const Colour& s) {
    if (x < 0 || y < 0 || x >= dst.width || y >= dst.height || s.a <= 0) return;
    uint32_t& d = dst.pixels[static_cast<size_t>(y) * dst.width + x];
    Colour under = premultiplied(d);
    double k = 1.0 - s.a;
    double a = s.a + under.a * k;
    auto channel = [&](double over, double below) {
        return static_cast<int>(std::lround(std::clamp((over + below * k) / a, 0.0, 255.0)));
    };
    d = base::rgba(channel(s.r, under.r), channel(s.g, under.g), channel(s.b, under.b),
                   static_cast<int>(std::lround(a * 255.0)));
}

// Blends the four pixels around a point. Pixel centres lie at halves, so 0.5 is taken off first: x
// = 3.5 falls on pixel 3 alone, x = 4 takes half each of pixels 3 and 4. Floor, unlike a plain
// cast, keeps points just left of pixel 0 at x0 = -1.
Colour reference_sample(const Picture& p, double x, double y) {
    double fx = x - 0.5, fy = y - 0.5;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    double tx = fx - x0, ty = fy - y0;
    Colour out;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            int sx = x0 + i, sy = y0 + j;
            // A neighbour off the picture adds nothing but its weight is not given to the others,
            // so the picture's border fades out over one pixel.
            if (sx < 0 || sy < 0 || sx >= p.width || sy >= p.height) continue;
            double w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            Colour c = premultiplied(p.at(sx, sy));
            out.r += c.r * w;
            out.g += c.g * w;
            out.b += c.b * w;
            out.a += c.a * w;
        }
    return out;
}

// Every pixel of the image, undoing the turn for each.
void reference_blit_rotated(Image& dst, const Picture& p, double pivot_x, double pivot_y,
                            double at_x, double at_y, double degrees) {
    // The pivot and the place it lands on are pixel numbers; adding 0.5 moves both to the pixel's
    // centre. The turn is clockwise on the screen: at 90 degrees c = 0 and s = 1, so the pixel one
    // to the right of the landing place (vx = 1, vy = 0) gets sy = py - 1, the source pixel just
    // above the pivot.
    double t = degrees * std::numbers::pi / 180.0, c = std::cos(t), s = std::sin(t);
    double px = pivot_x + 0.5, py = pivot_y + 0.5, ax = at_x + 0.5, ay = at_y + 0.5;
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            double vx = x + 0.5 - ax, vy = y + 0.5 - ay;
            double sx = px + vx * c + vy * s, sy = py - vx * s + vy * c;
            // Half a pixel beyond the border the blend still reaches a pixel of the picture. From
            // there on every neighbour is outside or has weight 0, so skipping loses nothing.
            if (sx <= -0.5 || sy <= -0.5 || sx >= p.width + 0.5 || sy >= p.height + 0.5) continue;
            reference_composite(dst, x, y, reference_sample(p, sx, sy));
        }
}

// The largest difference of a channel between two pictures: alpha on every
// pixel, the colour where both pixels' alpha is at least MIN_ALPHA. (The
// colour of a pixel that is nearly see-through shows as little as the pixel
// does: four levels at alpha 7 move what shows by a tenth of a level.)
int largest_difference(const Image& a, const Image& b, uint32_t min_alpha = 8) {
    // Both images must have the same size: the loop runs over the pixels of `a` and indexes `b`
    // with the same number.
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const uint32_t p = a.pixels[i], q = b.pixels[i];
        // The smaller alpha decides. The floor of 1 leaves out fully see-through pixels even for a
        // `min_alpha` of 0, since their colour shows nowhere.
        const bool colour = std::min(p >> 24, q >> 24) >= std::max(min_alpha, 1u);
        // Starting at bit 24 compares alpha alone; starting at 0 takes red, green and blue first
        // and then alpha.
        for (int shift = colour ? 0 : 24; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>(p >> shift & 0xFF) -
                                             static_cast<int>(q >> shift & 0xFF)));
    }
    return worst;
}

// A needle: a tapering bar with a hub, opaque where drawn and see-through
// (alpha 0) elsewhere, as decoded bitmaps are; or with every alpha level.
Picture needle(int width, int height, bool any_alpha, std::mt19937& random) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<size_t>(width) * height);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The bar narrows downwards and the hub fills the last `width` rows. For 9 x 41, row 0
            // has half = 5 and is drawn across, row 32 has half = 1 and keeps only columns 4 and
            // 5, and rows 33 to 40 are drawn whole.
            int half = 1 + (height - y) * (width / 2) / height;
            bool drawn = std::abs(2 * x - width) <= 2 * half || y > height - width;
            int a = drawn ? (any_alpha ? byte(random) : 255) : 0;
            // Pixels of alpha 0 get random colours too, so a blend that lets the colour of
            // see-through pixels leak into the needle's edge differs from the reference.
            p.rgba[static_cast<size_t>(y) * width + x] =
                base::rgba(byte(random), byte(random), byte(random), a);
        }
    return p;
}

enum class Under { Nothing, Opaque, Mixed };

Image background(int width, int height, Under under, std::mt19937& random) {
    Image im;
    im.resize(width, height);
    std::uniform_int_distribution<int> byte(0, 255);
    if (under == Under::Nothing) return im;
    for (uint32_t& px : im.pixels) {
        // In a mixed background about a quarter of the pixels are fully see-through; the rest draw
        // a second number for their alpha, which can be any level.
        int a = under == Under::Opaque ? 255 : (byte(random) < 64 ? 0 : byte(random));
        px = base::rgba(byte(random), byte(random), byte(random), a);
    }
    return im;
}

TEST(Raster, TurnedPicturesAreWithinOneLevelOfThePlainDrawing) {
    std::mt19937 random(80);
    std::uniform_real_distribution<double> turn(-400.0, 400.0);
    // Quarter turns, a full turn and angles a hair off zero, where rounding can move a source
    // point across a pixel border; then forty random ones that go beyond a full turn either way.
    // With six cases and three backgrounds that makes 52 * 6 * 3 = 936 drawings.
    std::vector<double> angles = {0, 90, 180, 270, 360, -90, 45, 1e-9, -1e-9, 0.5, 179.999, 225};
    for (int i = 0; i < 40; ++i) angles.push_back(turn(random));
    struct Case {
        int width, height;
        bool any_alpha;
        double pivot_x, pivot_y, at_x, at_y;  // pivots off the picture and off the image too
    } cases[] = {
        {9, 41, false, 4, 36, 30, 30},          {9, 41, true, 4, 36, 30, 30},
        {6, 70, false, 3, 60, 5, 58},  // reaches past the image's edges
        {12, 25, true, 5.5, 20.25, 44.5, 2.75}, {1, 1, true, 0, 0, 20, 20},  // a single pixel
        {15, 15, false, -10, 7, 30, 30},  // turns about a point off the picture
    };
    int worst = 0, worst_faint = 0;
    for (const Case& c : cases)
        for (Under under : {Under::Nothing, Under::Opaque, Under::Mixed})
            for (double degrees : angles) {
                Picture p = needle(c.width, c.height, c.any_alpha, random);
                Image expected = background(61, 59, under, random);
                // Both drawings must start from the same random background, so it is copied, not
                // generated again: another call would draw new numbers.
                Image actual = expected;
                reference_blit_rotated(expected, p, c.pivot_x, c.pivot_y, c.at_x, c.at_y, degrees);
                base::blit_rotated(actual, p, c.pivot_x, c.pivot_y, c.at_x, c.at_y, degrees);
                int difference = largest_difference(expected, actual);
                worst = std::max(worst, difference);
                // Only `difference` is held to one level. The figure that includes colours from
                // alpha 1 up is printed but not checked.
                worst_faint = std::max(worst_faint, largest_difference(expected, actual, 1));
                EXPECT_LE(difference, 1) << c.width << "x" << c.height << " turned " << degrees
                                         << " over background " << static_cast<int>(under);
            }
    std::printf(
        "largest channel difference against the plain drawing: %d (colours of pixels "
        "of alpha 1 to 7 too: %d)\n",
        worst, worst_faint);
}

// Every needle picture of every built module, turned to random angles about
// its own pivot, over its gauge's framebuffer and over nothing.
TEST(Raster, TheGaugesNeedlesAreWithinOneLevelOfThePlainDrawing) {
    std::mt19937 random(27);
    std::uniform_real_distribution<double> turn(-360.0, 360.0);
    int needles = 0, worst = 0, worst_faint = 0;
    for (const module_files::ModuleFile& file :
         module_files::all(KSV80_GAUGE_LIST, KSV80_GAUGE_DIR)) {
        SCOPED_TRACE(file.label);
        // A new host for each module, so that h.gauge() is this file's gauge. It is installed,
        // initialised, updated and drawn before its framebuffer and element states are read.
        host::Host h;
        h.load(file.path);
        h.gauge().install();
        h.gauge().initialize();
        h.gauge().update();
        h.gauge().draw();
        // Drawn over a part of the gauge as large as a turned needle reaches.
        const Image& drawn = h.gauge().framebuffer();
        Image framebuffer;
        // The reference visits every pixel of the image for every drawing, so the part is held to
        // 128 x 128; a smaller gauge is taken whole.
        framebuffer.resize(std::min(drawn.width, 128), std::min(drawn.height, 128));
        for (int y = 0; y < framebuffer.height; ++y)
            for (int x = 0; x < framebuffer.width; ++x)
                framebuffer.pixels[static_cast<size_t>(y) * framebuffer.width + x] = drawn.at(x, y);
        for (const host::ElementState& e : h.gauge().elements()) {
            if (e.turnable == nullptr || e.pictures.empty()) continue;
            ++needles;
            const Picture& p = *e.pictures.front();
            const double pivot_x = e.element->pivot.x, pivot_y = e.element->pivot.y;
            for (int i = 0; i < 8; ++i) {
                const double degrees = turn(random);
                // The pivot may land anywhere on the image, also close to an edge, where part of
                // the needle is cut off.
                std::uniform_real_distribution<double> across(0, framebuffer.width),
                    down(0, framebuffer.height);
                const double at_x = across(random), at_y = down(random);
                for (bool over_nothing : {false, true}) {
                    Image expected = framebuffer;
                    if (over_nothing) expected.clear();
                    Image actual = expected;
                    reference_blit_rotated(expected, p, pivot_x, pivot_y, at_x, at_y, degrees);
                    base::blit_rotated(actual, p, pivot_x, pivot_y, at_x, at_y, degrees);
                    const int difference = largest_difference(expected, actual);
                    worst = std::max(worst, difference);
                    worst_faint = std::max(worst_faint, largest_difference(expected, actual, 1));
                    EXPECT_LE(difference, 1)
                        << "needle " << std::hex << p.id << std::dec << " turned " << degrees;
                }
            }
        }
    }
    // Without a lower limit the test would pass with nothing compared, for instance if no element
    // had a turnable picture.
    EXPECT_GE(needles, 10);
    std::printf(
        "%d needles at random angles: largest channel difference %d (colours of pixels "
        "of alpha 1 to 7 too: %d)\n",
        needles, worst, worst_faint);
}

// The first drawing gives the raster a chance to keep something made from `p`. The picture then
// changes in the same storage and at the same size, so anything kept by address or size alone
// would draw the old colours.
TEST(Raster, APictureChangedInPlaceIsDrawnWithItsNewColours) {
    std::mt19937 random(7);
    Picture p = needle(8, 30, true, random);
    Image first;
    first.resize(40, 40);
    base::blit_rotated(first, p, 4, 25, 20, 20, 30);
    // Alpha stays and the three colours are inverted: 0x80102030 becomes 0x80EFDFCF.
    for (uint32_t& px : p.rgba) px = (px & 0xFF000000u) | (~px & 0x00FFFFFFu);
    Image expected, actual;
    expected.resize(40, 40);
    actual.resize(40, 40);
    reference_blit_rotated(expected, p, 4, 25, 20, 20, 30);
    base::blit_rotated(actual, p, 4, 25, 20, 20, 30);
    EXPECT_LE(largest_difference(expected, actual), 1);
    // Shows that the change is large enough to see: a drawing with the old colours could not also
    // pass the check above.
    EXPECT_GT(largest_difference(first, actual), 100);
}

TEST(Raster, APictureReshapedInPlaceIsDrawnInItsNewShape) {
    std::mt19937 random(11);
    Picture p = needle(6, 24, true, random);
    Image scratch;
    scratch.resize(40, 40);
    base::blit_rotated(scratch, p, 3, 20, 20, 20, 10);
    // Both shapes hold 144 pixels, so neither the storage nor its length tells them apart; only
    // width and height do. The pivot moves to (12, 3) to suit the new shape.
    std::swap(p.width, p.height);  // the same pixels read as 24 x 6
    Image expected, actual;
    expected.resize(40, 40);
    actual.resize(40, 40);
    reference_blit_rotated(expected, p, 12, 3, 20, 20, 10);
    base::blit_rotated(actual, p, 12, 3, 20, 20, 10);
    EXPECT_LE(largest_difference(expected, actual), 1);
}

// The colours are opaque, so the expected image is built by filling it with the colour and laying
// each pixel over that with the reference composite.
TEST(Raster, OverColourMatchesThePlainComposite) {
    std::mt19937 random(3);
    Image image = background(50, 40, Under::Mixed, random);
    for (uint32_t colour :
         {base::rgba(0, 0, 0), base::rgba(255, 0, 255), base::rgba(12, 200, 99)}) {
        Image expected;
        expected.resize(image.width, image.height);
        base::fill_rect(expected, 0, 0, image.width, image.height, colour);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                reference_composite(expected, x, y, premultiplied(image.at(x, y)));
        EXPECT_LE(largest_difference(expected, base::over_colour(image, colour)), 1);
    }
}

// Every drawing operation: inside a clip exactly as without it, nothing
// outside it, and nothing changed outside the box it says it can change.
TEST(Raster, ClippedDrawingIsTheWholeDrawingCutToTheClipAndStaysInItsBox) {
    std::mt19937 random(42);
    // The range goes past the 61 x 59 image on all sides, so shapes and clips may lie partly or
    // wholly outside. A clip's corners are drawn independently: when x1 <= x0 or y1 <= y0 the clip
    // is empty and the drawing must change nothing.
    std::uniform_int_distribution<int> coordinate(-20, 80);
    std::uniform_real_distribution<double> turn(-360.0, 360.0);
    Picture bar = needle(7, 33, true, random);
    // A picture with runs, as decoded bitmaps have (a ring with a gap).
    Picture ring;
    ring.width = ring.height = 21;
    ring.rgba.assign(21 * 21, 0);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            int d = (x - 10) * (x - 10) + (y - 10) * (y - 10);
            // Keeps squared distances of 36 to 100 from the centre (10, 10), a ring between radius
            // 6 and 10, and cuts a gap on the right in rows 9 to 11.
            if (d > 100 || d < 36 || (x > 14 && y > 8 && y < 12)) continue;
            ring.rgba[static_cast<size_t>(y) * 21 + x] = base::rgba(x * 12, y * 12, 200);
        }
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21;) {
            if (ring.at(x, y) == 0) {
                ++x;
                continue;
            }
            int start = x;
            while (x < 21 && ring.at(x, y) != 0) ++x;
            // A run is a row, its first column and its length, covering drawn pixels only. Row 10
            // has just {10, 0, 5}: columns 0 to 4, as the gap removes the right side.
            ring.runs.push_back({y, start, x - start});
        }
    base::TurnablePicture turnable(bar);
    const char* texts[] = {"", "0", "-12.5", "8*8", "Err", "1234567890123", "12*"};
    enum class Operation { blit, turned, fill, text };
    for (Operation op : {Operation::blit, Operation::turned, Operation::fill, Operation::text})
        for (int i = 0; i < 400; ++i) {
            Image under = background(61, 59, i % 2 ? Under::Mixed : Under::Opaque, random);
            int x = coordinate(random), y = coordinate(random);
            // Width and height can be zero or negative. The fill's box is then empty, which
            // requires that nothing is drawn at all.
            int w = std::uniform_int_distribution<int>(-5, 45)(random);
            int h = std::uniform_int_distribution<int>(-3, 30)(random);
            double degrees = turn(random);
            const char* text = texts[i % std::size(texts)];
            base::Box clip{coordinate(random), coordinate(random), coordinate(random),
                           coordinate(random)};
            base::Box box;
            // Draws with the clip `c` and also sets `box` for the checks below. The box is worked
            // out from the shape and its place, not from `c`, so both calls leave the same one.
            auto draw = [&](Image& image, const base::Box& c) {
                switch (op) {
                    case Operation::blit:
                        base::blit(image, ring, x, y, c);
                        box = base::blit_box(ring, x, y);
                        break;
                    case Operation::turned:
                        base::blit_rotated(image, turnable, 3, 28, x, y, degrees, c);
                        box = base::rotated_box(turnable, 3, 28, x, y, degrees);
                        break;
                    case Operation::fill:
                        base::fill_rect(image, x, y, w, h, base::rgba(1, 2, 3), c);
                        box = base::Box{x, y, x + w, y + h};
                        break;
                    case Operation::text:
                        base::draw_segment_text(image, x, y, w, h, text, base::rgba(250, 1, 1), c);
                        box = base::segment_text_box(x, y, w, h, text);
                        break;
                }
            };
            Image whole = under, clipped = under;
            draw(whole, base::box_of(whole));
            draw(clipped, clip);
            for (int py = 0; py < under.height; ++py)
                for (int px = 0; px < under.width; ++px) {
                    bool in_clip = px >= clip.x0 && px < clip.x1 && py >= clip.y0 && py < clip.y1;
                    bool in_box = px >= box.x0 && px < box.x1 && py >= box.y0 && py < box.y1;
                    // Equality is exact, not within one level: both pictures come from the raster
                    // itself, and a redraw of one part must join the rest without a seam.
                    ASSERT_EQ(clipped.at(px, py), in_clip ? whole.at(px, py) : under.at(px, py))
                        << "operation " << static_cast<int>(op) << " case " << i << " at " << px
                        << "," << py;
                    // Checking the whole drawing is enough, since the assertion above ties the
                    // clipped one to it.
                    if (!in_box)
                        ASSERT_EQ(whole.at(px, py), under.at(px, py))
                            << "operation " << static_cast<int>(op) << " case " << i
                            << " drew outside its box at " << px << "," << py;
                }
        }
}

// A turned picture cut by a clip: each pixel's source point is reckoned the
// same whatever the clip, so that no pixel comes out a level apart from the
// whole drawing's. Turns where reckoning from the clip's edge did, and every
// left edge of a clip along their rows.
TEST(Raster, APixelOfATurnedPictureIsTheSameHoweverAClipCutsItsRow) {
    std::mt19937 random(5);
    // All four bytes are random before `alpha` is ORed in: pixel(0) therefore keeps a random
    // alpha, while pixel(255) is always opaque.
    auto pixel = [&](uint32_t alpha) {
        uint32_t p = 0;
        for (int k = 0; k < 4; ++k) p |= (random() & 0xFF) << (8 * k);
        return p | alpha << 24;
    };
    Picture p;
    p.width = 46;
    p.height = 19;
    p.rgba.resize(46 * 19);
    for (uint32_t& px : p.rgba) px = pixel(0);
    const host::TurnablePicture turnable(p);
    Image under;
    under.resize(96, 96);
    for (uint32_t& px : under.pixels) px = pixel(255);
    const struct {
        double degrees, at_x, at_y;
        int clip_y;
    } cases[] = {{146.2815, 59.9261, 65.9243, 34}, {162.5358, 35.0228, 54.6784, 23}};
    for (const auto& c : cases) {
        Image whole = under;
        host::blit_rotated(whole, turnable, 9, 9, c.at_x, c.at_y, c.degrees, host::box_of(whole));
        // Moving the clip's left edge over all 96 columns makes each row start at every possible
        // pixel, while the right edge stays at the image's border.
        for (int clip_x = 0; clip_x < under.width; ++clip_x) {
            const host::Box clip{clip_x, c.clip_y, under.width, under.height};
            Image cut = under;
            host::blit_rotated(cut, turnable, 9, 9, c.at_x, c.at_y, c.degrees, clip);
            for (int y = clip.y0; y < clip.y1; ++y)
                for (int x = clip.x0; x < clip.x1; ++x)
                    ASSERT_EQ(cut.at(x, y), whole.at(x, y))
                        << "turned " << c.degrees << ", clip from " << clip_x << " at " << x << ","
                        << y;
        }
    }
}

}  // namespace
