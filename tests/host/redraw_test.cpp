// Drawing only what changed: on random frames of every built module file
// (random values of the tokens it reads, random clicks), the framebuffer is
// pixel for pixel the gauge drawn afresh, and what the host reports as
// changed holds every pixel that did.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/host.h"
#include "module_files.h"
#include "pixel_difference.h"

namespace {

using module_files::random_value;
using module_files::tokens_read;
using pixel_difference::Difference;

std::vector<module_files::ModuleFile> module_files_of_build() {
    return module_files::all(KSV80_GAUGE_LIST, KSV80_GAUGE_DIR);
}

TEST(Redraw, OnRandomFramesOfEveryGaugeWhatIsKeptIsWhatAFullDrawingGives) {
    std::vector<module_files::ModuleFile> files = module_files_of_build();
    std::mt19937 random(1980);
    for (const module_files::ModuleFile& file : files) {
        SCOPED_TRACE(file.label);
        host::Host h;
        h.load(file.path);
        h.gauge().install();
        h.gauge().initialize();
        h.gauge().update();
        h.gauge().draw();
        host::Gauge& g = h.gauge();
        ASSERT_TRUE(g.pixels_changed());
        EXPECT_EQ(g.dirty_box(), base::box_of(g.framebuffer()));
        std::vector<uint32_t> tokens = tokens_read(g);
        const std::vector<host::MouseArea>& areas = g.mouse_areas();
        int frames_changed = 0, frames_partly = 0;
        for (int frame = 0; frame < 300; ++frame) {
            // Now and then everything moves, else a token or two, or nothing.
            int changes = frame % 25 == 0 ? static_cast<int>(tokens.size())
                                          : std::uniform_int_distribution<int>(0, 2)(random);
            for (int i = 0; i < changes && !tokens.empty(); ++i)
                h.set_token(
                    tokens[std::uniform_int_distribution<size_t>(0, tokens.size() - 1)(random)],
                    random_value(random));
            // A click in one of the gauge's areas, now and then.
            if (!areas.empty() && frame % 7 == 3) {
                const host::MouseArea& a =
                    areas[std::uniform_int_distribution<size_t>(0, areas.size() - 1)(random)];
                if (a.width > 0 && a.height > 0)
                    h.gauge().click(
                        a.x + std::uniform_int_distribution<int>(0, a.width - 1)(random),
                        a.y + std::uniform_int_distribution<int>(0, a.height - 1)(random));
            }
            base::Image before = g.framebuffer();
            uint64_t version = g.pixels_version();
            h.gauge().update();
            h.gauge().draw();
            ASSERT_TRUE(h.faults().empty()) << h.faults()[0].text;
            Difference full = pixel_difference::between(g.framebuffer(), g.redrawn());
            ASSERT_EQ(full.count, 0)
                << "frame " << frame << ": first at " << full.x << "," << full.y;
            // Nothing outside the reported box changed; nothing at all if
            // nothing was redrawn.
            base::Box box = g.pixels_changed() ? g.dirty_box() : base::Box{};
            Difference outside = pixel_difference::between(before, g.framebuffer(), box);
            ASSERT_EQ(outside.count, 0)
                << "frame " << frame << ": changed outside the dirty box at " << outside.x << ","
                << outside.y;
            // The boxes one by one: the old picture with their pixels taken
            // from the new one is the new one, and the box holds them all.
            base::Image pasted = before;
            EXPECT_LE(g.dirty_boxes().size(), host::Gauge::max_dirty_boxes);
            EXPECT_EQ(g.dirty_boxes().empty(), !g.pixels_changed());
            for (const base::Box& b : g.dirty_boxes()) {
                EXPECT_EQ(base::union_of(box, b), box) << "frame " << frame;
                for (int y = b.y0; y < b.y1; ++y)
                    for (int x = b.x0; x < b.x1; ++x) {
                        const size_t at = static_cast<size_t>(y) * pasted.width + x;
                        pasted.pixels[at] = g.framebuffer().pixels[at];
                    }
            }
            Difference unboxed = pixel_difference::between(pasted, g.framebuffer());
            ASSERT_EQ(unboxed.count, 0)
                << "frame " << frame << ": changed outside the dirty boxes at " << unboxed.x << ","
                << unboxed.y;
            EXPECT_EQ(g.pixels_version(), version + (g.pixels_changed() ? 1 : 0));
            frames_changed += g.pixels_changed();
            frames_partly += g.pixels_changed() && g.dirty_box() != base::box_of(g.framebuffer());
            h.gauge().clear_calls();
            h.clear_events();
        }
        // The frames drew something now and then, and where there is more
        // than a face and one thing on it, not always everything.
        if (!tokens.empty()) EXPECT_GT(frames_changed, 0);
        if (!tokens.empty() && g.elements().size() > 2) EXPECT_GT(frames_partly, 0);
    }
}

// The comparison the redraw tests rest on finds a single changed pixel
// anywhere but in the box it is told to leave out.
TEST(Redraw, TheComparisonFindsEveryChangedPixelOutsideTheLeftOutBox) {
    base::Image a;
    a.resize(7, 5);
    struct Case {
        int x, y;
        base::Box except;
        int count;
    };
    for (const Case& c : {Case{0, 0, {}, 1}, Case{6, 4, {}, 1}, Case{3, 2, {0, 0, 7, 1}, 1},
                          Case{3, 2, {3, 2, 4, 3}, 0}, Case{6, 4, {2, 1, 7, 5}, 0}}) {
        base::Image b = a;
        b.pixels[static_cast<size_t>(c.y) * b.width + c.x] = base::rgba(1, 2, 3);
        Difference d = pixel_difference::between(a, b, c.except);
        EXPECT_EQ(d.count, c.count) << c.x << "," << c.y;
        if (c.count) {
            EXPECT_EQ(d.x, c.x);
            EXPECT_EQ(d.y, c.y);
        }
    }
    EXPECT_EQ(pixel_difference::between(a, a).count, 0);
    base::Image wider;
    wider.resize(8, 5);
    EXPECT_EQ(pixel_difference::between(a, wider).count, -1);
}

TEST(Redraw, AFrameWhereNothingChangedDrawsNothing) {
    for (const module_files::ModuleFile& file : module_files_of_build()) {
        SCOPED_TRACE(file.label);
        host::Host h;
        h.load(file.path);
        h.gauge().install();
        h.gauge().initialize();
        for (int i = 0; i < 3; ++i) {
            h.gauge().update();
            h.gauge().draw();
        }
        host::Gauge& g = h.gauge();
        base::Image before = g.framebuffer();
        uint64_t version = g.pixels_version();
        h.gauge().update();
        h.gauge().draw();
        EXPECT_FALSE(g.pixels_changed());
        EXPECT_TRUE(g.dirty_box().empty());
        EXPECT_EQ(g.pixels_version(), version);
        EXPECT_EQ(pixel_difference::between(before, g.framebuffer()).count, 0);
    }
}

}  // namespace
