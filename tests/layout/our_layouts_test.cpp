// Our own layouts, aircraft/panel.cfg and aircraft/panel-lamps-only.cfg, read
// with the layout reader and checked against the built gauges: the windows
// others rely on, every module file placed once, each gauge at its own
// picture's size, inside its window, overlapping no other.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "bench/list.h"
#include "layout/layout.h"
#include "host/module.h"
#include "tests/common/gauge_list.h"

namespace {

using layout::GaugeEntry;
using layout::Layout;

Layout our_layout(const char* name) {
    return layout::read_layout(std::filesystem::path(KSV80_SOURCE_DIR) / "aircraft" / name);
}

// Every module file the build makes, as a layout names it ("lamps-only/..."
// for a file in a subfolder), from the build's list of modules.
std::set<std::string> built_module_files() {
    std::set<std::string> files;
    for (const gauge_list::Entry& e : gauge_list::read(KSV80_GAUGE_LIST)) files.insert(e.label());
    return files;
}

// The windows others rely on: the model toggles OVERHEAD and YOKE, the art
// paints each window's picture at its size.
TEST(OurLayouts, MainPanelShownOverheadAndYokeHidden) {
    for (const char* name : {"panel.cfg", "panel-lamps-only.cfg"}) {
        SCOPED_TRACE(name);
        Layout layout = our_layout(name);
        EXPECT_EQ(layout.warnings, std::vector<std::string>{});
        ASSERT_EQ(layout.windows.size(), 3u);
        struct Expected {
            const char *ident, *file;
            bool visible;
        } expected[] = {
            {"MAIN_PANEL", "main_panel.bmp", true},
            {"OVERHEAD", "overhead_panel.bmp", false},
            {"YOKE", "yoke.bmp", false},
        };
        for (size_t i = 0; i < std::size(expected); ++i) {
            const layout::Window& w = layout.windows[i];
            EXPECT_EQ(w.ident, expected[i].ident);
            EXPECT_EQ(w.file, expected[i].file);
            EXPECT_EQ(w.visible, expected[i].visible);
        }
        ASSERT_EQ(layout.windows[1].gauges.size(), 1u);
        EXPECT_EQ(layout.windows[1].gauges[0].gauge, "KSV80_Overhead");
    }
}

// Between them the two layouts place every file the build makes; each places
// every module once (the glow twice) and one annunciator build.
TEST(OurLayouts, EveryModuleFileIsPlaced) {
    std::set<std::string> placed_by_either;
    for (const char* name : {"panel.cfg", "panel-lamps-only.cfg"}) {
        SCOPED_TRACE(name);
        std::map<std::string, int> copies;
        for (const layout::Window& w : our_layout(name).windows)
            for (const GaugeEntry& g : w.gauges) ++copies[g.module];
        std::set<std::string> modules;
        for (auto& [module, n] : copies) {
            modules.insert(module);
            placed_by_either.insert(module);
            EXPECT_EQ(n, module == "KSV80_PLD" ? 2 : 1) << module;
        }
        EXPECT_EQ(modules.size(), built_module_files().size() - 1);  // one annunciator build
        EXPECT_NE(
            modules.count("KSV80_Annunciator") + modules.count("lamps-only/KSV80_Annunciator"), 2u);
    }
    EXPECT_EQ(placed_by_either, built_module_files());
}

struct Box {
    std::string key;
    int x, y, w, h;
    bool overlaps(const Box& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// One panel unit is one pixel: w is the picture's width, the height follows,
// and each gauge lies inside its window clear of the others.
TEST(OurLayouts, EachGaugeAtItsPicturesSizeInsideItsWindowClearOfTheOthers) {
    for (const char* name : {"panel.cfg", "panel-lamps-only.cfg"}) {
        for (const layout::Window& window : our_layout(name).windows) {
            std::vector<Box> boxes;
            for (const GaugeEntry& g : window.gauges) {
                SCOPED_TRACE(std::string(name) + ":" + std::to_string(g.line));
                std::optional<std::string> path = host::find_module({KSV80_GAUGE_DIR}, g.module, 1);
                ASSERT_TRUE(path) << g.module;
                bench::GaugeFacts facts = bench::gauge_facts(*path, g.module);
                EXPECT_EQ(g.gauge, facts.gauge_name);
                ASSERT_TRUE(g.w);
                EXPECT_EQ(*g.w, facts.picture_width);
                layout::GaugeSize size = layout::resolve_gauge_size(
                    g, facts.width_mm, facts.picture_width, facts.picture_height);
                EXPECT_EQ(size.h, facts.picture_height);
                EXPECT_GE(g.x, 0);
                EXPECT_GE(g.y, 0);
                EXPECT_LE(g.x + size.w, window.width);
                EXPECT_LE(g.y + size.h, window.height);
                Box box{g.key, g.x, g.y, size.w, size.h};
                for (const Box& other : boxes)
                    EXPECT_FALSE(box.overlaps(other)) << g.key << " overlaps " << other.key;
                boxes.push_back(box);
            }
        }
    }
}

TEST(OurLayouts, TheLampsOnlyLayoutDiffersOnlyInItsAnnunciator) {
    Layout with_test = our_layout("panel.cfg"), lamps_only = our_layout("panel-lamps-only.cfg");
    ASSERT_EQ(with_test.windows.size(), lamps_only.windows.size());
    int annunciators = 0;
    for (size_t i = 0; i < with_test.windows.size(); ++i) {
        ASSERT_EQ(with_test.windows[i].gauges.size(), lamps_only.windows[i].gauges.size());
        for (size_t j = 0; j < with_test.windows[i].gauges.size(); ++j) {
            const GaugeEntry &a = with_test.windows[i].gauges[j],
                             &b = lamps_only.windows[i].gauges[j];
            if (a.gauge == "KSV80_Annunciator") {
                ++annunciators;
                EXPECT_EQ(a.module, "KSV80_Annunciator");
                EXPECT_EQ(b.module, "lamps-only/KSV80_Annunciator");
            } else {
                EXPECT_EQ(a.module, b.module);
            }
            EXPECT_EQ(a.gauge, b.gauge);
            EXPECT_EQ(std::tie(a.x, a.y, a.w, a.h), std::tie(b.x, b.y, b.w, b.h));
        }
    }
    EXPECT_EQ(annunciators, 1);
}

}  // namespace
