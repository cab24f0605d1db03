// Our own layouts, aircraft/panel.cfg and aircraft/panel-lamps-only.cfg, read
// with the layout reader and checked against the built gauges: the windows
// others rely on, every module file placed once, each gauge at its own
// picture's size, inside its window, overlapping no other; the window
// pictures' description (aircraft/pictures.txt) that of panel.cfg's windows,
// the lamps-only layout panel.cfg but for its annunciator, and the build's
// list of module files (each gauge's gauge.txt) what the modules say.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "aircraft_pictures.h"
#include "base/numbers.h"
#include "bench/list.h"
#include "host/host.h"
#include "host/module.h"
#include "host/module_list.h"
#include "layout/layout.h"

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
    for (const host::ModuleEntry& e : host::read_module_list(KSV80_GAUGE_LIST))
        files.insert(e.label());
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

// Everything the reader takes of a layout but the annunciator's module is the
// same in both: the lamps-only layout is panel.cfg with that one change.
TEST(OurLayouts, TheLampsOnlyLayoutDiffersOnlyInItsAnnunciator) {
    Layout with_test = our_layout("panel.cfg"), lamps_only = our_layout("panel-lamps-only.cfg");
    ASSERT_EQ(with_test.windows.size(), lamps_only.windows.size());
    int annunciators = 0;
    for (size_t i = 0; i < with_test.windows.size(); ++i) {
        const layout::Window &a = with_test.windows[i], &b = lamps_only.windows[i];
        SCOPED_TRACE(a.title);
        EXPECT_EQ(
            std::tie(a.number, a.title, a.file, a.width, a.height, a.position, a.visible, a.ident),
            std::tie(b.number, b.title, b.file, b.width, b.height, b.position, b.visible, b.ident));
        ASSERT_EQ(a.gauges.size(), b.gauges.size());
        for (size_t j = 0; j < a.gauges.size(); ++j) {
            const GaugeEntry &g = a.gauges[j], &h = b.gauges[j];
            if (g.gauge == "KSV80_Annunciator") {
                ++annunciators;
                EXPECT_EQ(g.module, "KSV80_Annunciator");
                EXPECT_EQ(h.module, "lamps-only/KSV80_Annunciator");
            } else {
                EXPECT_EQ(g.module, h.module);
            }
            EXPECT_EQ(std::tie(g.key, g.gauge, g.x, g.y, g.w, g.h),
                      std::tie(h.key, h.gauge, h.x, h.y, h.w, h.h));
        }
    }
    EXPECT_EQ(annunciators, 1);
    ASSERT_EQ(with_test.other_settings.size(), lamps_only.other_settings.size());
    for (size_t i = 0; i < with_test.other_settings.size(); ++i) {
        const layout::OtherSetting &a = with_test.other_settings[i],
                                   &b = lamps_only.other_settings[i];
        EXPECT_EQ(std::tie(a.section, a.key, a.value), std::tie(b.section, b.key, b.value));
    }
}

// The window pictures are described once, in aircraft/pictures.txt beside
// them: one 8-bit picture a window of panel.cfg that names a file, named as
// its file, at the window's size, its id 0x100 + the window's number.
TEST(OurLayouts, TheWindowPicturesAreThoseOfTheLayoutsWindows) {
    std::vector<std::string> wanted, described;
    for (const layout::Window& w : our_layout("panel.cfg").windows)
        if (!w.file.empty())
            wanted.push_back(base::format_hex(0x100 + w.number) + " " + w.file + " " +
                             std::to_string(w.width) + " x " + std::to_string(w.height));
    for (const frame::Picture& p : aircraft_pictures::all) {
        described.push_back(base::format_hex(p.id) + " " + p.file + " " + std::to_string(p.width) +
                            " x " + std::to_string(p.height));
        EXPECT_EQ(p.format, frame::PictureFormat::indexed8) << p.file;
    }
    EXPECT_EQ(described, wanted);
}

// The build's list of module files, made from each gauge's gauge.txt, says
// what each built module says of itself: its gauge name and default width
// (the header's), the size of its background picture.
TEST(OurLayouts, TheModuleListIsWhatTheModulesSay) {
    for (const host::ModuleEntry& e : host::read_module_list(KSV80_GAUGE_LIST)) {
        SCOPED_TRACE(e.label());
        bench::GaugeFacts facts =
            bench::gauge_facts(e.path(KSV80_GAUGE_DIR, host::module_extension()), e.label());
        EXPECT_EQ(e.gauge_name, facts.gauge_name);
        EXPECT_EQ(e.width_mm, facts.width_mm);
        EXPECT_EQ(std::tie(e.picture_width, e.picture_height),
                  std::tie(facts.picture_width, facts.picture_height));
    }
}

}  // namespace
