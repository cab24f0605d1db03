// Every help id a gauge of our layout carries has a tooltip text, given by
// that gauge's description (its gauge.txt), and the table names each id once.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "gauges/help_texts.h"
#include "panel/panel.h"

namespace {

TEST(HelpTexts, EveryHelpIdOfTheLayoutHasItsText) {
    host::Host h;
    auto panel = panels::open_panel(h, KSV80_SOURCE_DIR "/aircraft/panel.cfg", {KSV80_GAUGE_DIR},
                                    model::State::none);
    std::map<std::string, std::set<uint32_t>> carried, described;
    for (const panels::Panel::Placed& p : panel->gauges()) {
        std::set<uint32_t>& ids = carried[p.gauge->name()];
        for (const host::MouseArea& a : p.gauge->mouse_areas())
            if (a.help_id != 0) ids.insert(a.help_id);
    }
    std::set<uint32_t> ids;
    for (const cockpit::HelpText& t : cockpit::help_texts) {
        EXPECT_TRUE(ids.insert(t.id).second) << "0x" << std::hex << t.id << " twice";
        described[t.gauge].insert(t.id);
    }
    EXPECT_FALSE(ids.empty());
    // Each gauge's own ids, those its mouse areas carry: none without its
    // text, no text that no area shows.
    for (auto& [gauge, help_ids] : carried) {
        EXPECT_EQ(help_ids, described[gauge]) << gauge;
        for (uint32_t id : help_ids)
            EXPECT_NE(cockpit::help_text(id), nullptr) << gauge << " 0x" << std::hex << id;
    }
    for (auto& [gauge, help_ids] : described)
        EXPECT_TRUE(carried.count(gauge)) << gauge << " has help texts but is not in the layout";
}

}  // namespace
