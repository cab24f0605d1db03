// Every token a gauge of our layout reads and every key event it sends has a
// row in the systems model's table: without one the model leaves the token
// alone, the live cockpit's API answers 404 for it and its inspector leaves
// it out. Found by running the gauges, not by reading their sources: each
// gauge in the cold and the cruise state, updated and drawn, every child area
// of its mouse list clicked, held or dragged as its flags say.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "frame/simulator.h"
#include "host/host.h"
#include "panel/panel.h"
#include "model/meanings.h"

namespace {

// Where each token and event was met first: "GAUGE" or "GAUGE area N".
struct Met {
    std::map<uint32_t, std::string> tokens, events;
};

// The tokens the gauge's element records read and those its code looked up
// since the calls were last cleared; the events sent since the host's log
// was cleared. Both logs are cleared again.
void collect(host::Host& h, Met& met, const std::string& where) {
    for (const auto& g : h.gauges()) {
        for (const host::ElementState& e : g->elements())
            if (e.first_token != 0) met.tokens.emplace(e.first_token, g->name());
        for (const host::ServiceCall& c : g->calls())
            if (c.service == host::Service::lookup_var && c.argument_count == 2 && c.args[1] != 0)
                met.tokens.emplace(static_cast<uint32_t>(c.args[1]), g->name());
        g->clear_calls();
    }
    for (const host::KeyEvent& e : h.events()) met.events.emplace(e.id, where);
    h.clear_events();
}

// Every child area acted on once, each followed by a step.
void work_every_area(host::Host& h, panels::Panel& panel, Met& met) {
    for (const panels::Panel::Placed& p : panel.gauges()) {
        for (const host::MouseArea& a : p.gauge->mouse_areas()) {
            if (a.parent) continue;
            for (int w = 0; w < panel.window_count(); ++w) panel.set_visible(w, true);
            const int x = a.x + a.width / 2, y = a.y + a.height / 2;
            if (a.flags & MOUSE_LEFTDRAG)
                p.gauge->drag({{x, a.y}, {x, y}, {x, a.y + a.height - 1}, {a.x, y}});
            else if (a.flags & MOUSE_REPEAT) p.gauge->hold(x, y, 3);
            else p.gauge->click(x, y);
            collect(h, met, p.gauge->name() + " area " + std::to_string(a.index));
            panel.step();
            collect(h, met, p.gauge->name() + " area " + std::to_string(a.index) + ", next step");
        }
    }
}

TEST(OurVocabulary, EveryTokenReadAndEveryEventSentHasARowInTheModelsTable) {
    Met met;
    for (model::State state : {model::State::cold, model::State::cruise}) {
        SCOPED_TRACE(std::string(model::state_name(state)));
        host::Host h;
        std::unique_ptr<panels::Panel> panel =
            panels::open_panel(h, KSV80_SOURCE_DIR "/aircraft/panel.cfg", {KSV80_GAUGE_DIR}, state);
        for (int w = 0; w < panel->window_count(); ++w) panel->set_visible(w, true);
        for (int step = 0; step < 3; ++step) {
            panel->step();
            collect(h, met, "a step");
        }
        work_every_area(h, *panel, met);
        EXPECT_TRUE(h.faults().empty());
    }

    // The run reached what it is meant to: tokens read by element records and
    // by code, events sent every step and by clicks, drags and holds.
    const uint32_t some_tokens[] = {sim::token::n1_left, sim::token::gear_lever,
                                    sim::token::total_air_temperature};
    for (uint32_t id : some_tokens) EXPECT_TRUE(met.tokens.count(id)) << "token " << id;
    const uint32_t some_events[] = {sim::event::gear_toggle, sim::event::throttle_left_set,
                                    sim::event::starter_left_engage, sim::event::flaps_down};
    for (uint32_t id : some_events) EXPECT_TRUE(met.events.count(id)) << "event " << id;

    for (const auto& [id, where] : met.tokens)
        EXPECT_NE(model::find_token(id), nullptr) << "token " << id << " read by " << where;
    for (const auto& [id, where] : met.events)
        EXPECT_NE(model::find_event(id), nullptr) << "event " << id << " sent by " << where;
}

}  // namespace
