// Every help id a gauge of our layout carries has a tooltip text, and the
// table names each id once.
#include <gtest/gtest.h>

#include <set>

#include "gauges/help_texts.h"
#include "panel/panel.h"

namespace {

TEST(HelpTexts, EveryHelpIdOfTheLayoutHasItsText) {
    host::Host h;
    auto panel = panels::open_panel(h, KSV80_SOURCE_DIR "/aircraft/panel.cfg", {KSV80_GAUGE_DIR},
                                    model::State::none);
    std::set<uint32_t> used;
    for (const panels::Panel::Placed& p : panel->gauges())
        for (const host::MouseArea& a : p.gauge->mouse_areas())
            if (a.help_id != 0) {
                used.insert(a.help_id);
                EXPECT_NE(cockpit::help_text(a.help_id), nullptr)
                    << p.gauge->name() << " help id 0x" << std::hex << a.help_id;
            }
    EXPECT_FALSE(used.empty());
    std::set<uint32_t> ids;
    for (const cockpit::HelpText& t : cockpit::help_texts) {
        EXPECT_TRUE(ids.insert(t.id).second) << "0x" << std::hex << t.id << " twice";
        EXPECT_TRUE(used.count(t.id)) << "0x" << std::hex << t.id << " is used by no gauge";
    }
}

}  // namespace
