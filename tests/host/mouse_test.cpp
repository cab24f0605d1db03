// The mouse engine: the list's grammar, hit testing with nested parents and
// negative coordinates, repeat while held, drags, tooltips and cursors.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using host::Host;

std::vector<std::pair<int, int>> handled;  // points the handler was called with
std::vector<FLAGS32> handled_flags;

int32_t FSAPI record_click(PIXPOINT* p, FLAGS32 flags) {
    handled.emplace_back(p->x, p->y);
    handled_flags.push_back(flags);
    return 0;
}

ELEMENT_STATIC panel =
    frame::static_element({.picture = 0x100, .position = {0, 0}, .image_flags = 0x1});

// The outer area sits at (24, -14), so its children reach into negative
// coordinates, as a lever's plate may.
MOUSERECT areas[] = {
    frame::parent_area({24, -14, 0, 0}, 0x10),
    frame::child_event({-30, 20, 10, 10}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, 1001),  // (-6, 6)
    frame::parent_area({40, 0, 30, 30}, 0x20),
    frame::child_handler({5, 5, 10, 10}, CURSOR_HAND, MOUSE_LEFTSINGLE, record_click),  // (45, 5)
    frame::child_event({5, 5, 20, 20}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE | MOUSE_REPEAT, 1002),
    frame::parent_end(),
    frame::parent_area({0, 40, 20, 20}, 0),
    frame::child_handler({0, 0, 20, 20}, CURSOR_RIGHTARROW, MOUSE_LEFTDRAG,
                         record_click),  // (0, 40)
    frame::parent_end(),
    frame::parent_end(),
    frame::list_end(),
};

class Mouse : public ::testing::Test {
protected:
    void SetUp() override {
        handled.clear();
        handled_flags.clear();
        gauge.bitmap(0x100, testdib::solid(80, 70, 0x505050));
        gauge.install(h);
        ASSERT_TRUE(h.faults().empty()) << h.faults()[0].text;
    }
    Host h;
    fixture::Gauge gauge{&panel.header, areas};
};

TEST_F(Mouse, ChildBoxesAreRelativeToTheirParent) {
    h.gauge().click(-6, 6);  // outside the gauge, inside the area
    h.gauge().click(45, 5);
    h.gauge().click(54, 14);
    h.gauge().click(55, 15);  // only the repeat area, second in the list
    h.gauge().click(-7, 6);   // in no area
    EXPECT_EQ(h.events(), (std::vector<host::KeyEvent>{{1001, 0}, {1002, 0}}));
    EXPECT_EQ(handled, (std::vector<std::pair<int, int>>{{0, 0}, {9, 9}}));
    EXPECT_EQ(handled_flags[0], MOUSE_LEFTSINGLE);
    // Events of child areas are the host's own, not calls of the module.
    EXPECT_EQ(h.gauge().call_count("trigger_key_event"), 0);
}

TEST_F(Mouse, HoldRepeatsOnlyWhereTheAreaSaysSo) {
    h.gauge().hold(60, 20, 4);
    EXPECT_EQ(h.events().size(), 4u);
    h.gauge().hold(46, 6, 4);
    EXPECT_EQ(handled.size(), 1u);
    h.gauge().hold(5, 45, 3);  // a drag area does not act on a press
    EXPECT_EQ(handled.size(), 1u);
}

TEST_F(Mouse, DragCallsTheAreaUnderTheFirstPointForEveryPoint) {
    h.gauge().drag({{5, 45}, {5, 50}, {30, -2}});
    EXPECT_EQ(handled, (std::vector<std::pair<int, int>>{{5, 5}, {5, 10}, {30, -42}}));
    EXPECT_EQ(handled_flags[0], MOUSE_LEFTDRAG);
    // Points at the ends of the 32-bit range: the differences wrap.
    handled.clear();
    h.gauge().drag({{5, 45}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}});
    EXPECT_EQ(handled, (std::vector<std::pair<int, int>>{
                           {5, 5}, {INT32_MIN, INT32_MAX - 39}, {INT32_MAX, INT32_MAX - 40}}));
    handled.clear();
    h.gauge().click(5, 45);
    h.gauge().drag({{46, 6}, {47, 7}});  // a click area does not drag
    EXPECT_TRUE(handled.empty());
}

TEST_F(Mouse, TooltipsAndCursors) {
    EXPECT_EQ(h.gauge().tooltip(50, 10), 0x20u);  // the inner area
    EXPECT_EQ(h.gauge().tooltip(1, 1), 0x10u);    // the outer one covers the gauge
    EXPECT_EQ(h.gauge().tooltip(10, 50), 0x10u);  // an inner area without help shows the outer's
    EXPECT_EQ(h.gauge().tooltip(80, 10), 0u);     // past the gauge
    EXPECT_EQ(h.gauge().cursor(45, 5), CURSOR_HAND);
    EXPECT_EQ(h.gauge().cursor(60, 20), CURSOR_DOWNARROW);
    EXPECT_EQ(h.gauge().cursor(-6, 6), CURSOR_UPARROW);
    EXPECT_EQ(h.gauge().cursor(30, 30), -1);
}

TEST_F(Mouse, NothingActsWhileUnregistered) {
    h.mouse_list_unregister(areas, nullptr);
    h.gauge().click(45, 5);
    h.gauge().click(-6, 6);
    h.gauge().hold(60, 20, 3);
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(h.events().empty());
    EXPECT_EQ(h.gauge().cursor(45, 5), -1);
}

// The live button (the cockpit's pointer) does what hold and drag do, spread
// over the host's ticks and the pointer's moves.
TEST_F(Mouse, LiveButtonHoldsAndDragsAsHoldAndDragDo) {
    host::Gauge& g = h.gauge();
    g.press(60, 20);  // the repeat area
    for (int i = 0; i < 3; ++i) g.tick();
    g.release();
    g.tick();
    EXPECT_EQ(h.events().size(), 4u);

    g.press(46, 6);  // a click area acts once, however long held
    g.tick();
    g.tick();
    g.move(47, 7);
    g.release();
    EXPECT_EQ(handled.size(), 1u);

    handled.clear();
    g.press(5, 45);  // the drag area: the press is its first point
    g.tick();
    g.move(5, 50);
    g.move(30, -2);  // points may leave the box
    g.release();
    g.move(6, 46);
    EXPECT_EQ(handled, (std::vector<std::pair<int, int>>{{5, 5}, {5, 10}, {30, -42}}));

    // Areas unregistered while the button is held act no more.
    g.press(60, 20);
    h.mouse_list_unregister(areas, nullptr);
    g.tick();
    EXPECT_EQ(h.events().size(), 5u);
}

TEST(MouseFlags, AnAreaActsOnTheActionsItsFlagsName) {
    // A repeat-only area acts on each tick of a hold, and not on a click.
    MOUSERECT list[] = {
        frame::parent_area({0, 0, 0, 0}, 0),
        frame::child_event({0, 0, 5, 5}, CURSOR_UPARROW, MOUSE_REPEAT, 2001),
        frame::child_event({5, 0, 5, 5}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE, 2002),
        frame::parent_end(),
        frame::list_end(),
    };
    Host h;
    fixture::Gauge g(&panel.header, list);
    g.bitmap(0x100, testdib::solid(10, 10, 0x505050));
    g.install(h);
    ASSERT_TRUE(h.faults().empty()) << h.faults()[0].text;
    h.gauge().click(1, 1);
    EXPECT_TRUE(h.events().empty());
    h.gauge().hold(1, 1, 3);
    h.gauge().hold(6, 1, 3);
    EXPECT_EQ(h.events(),
              (std::vector<host::KeyEvent>{{2001, 0}, {2001, 0}, {2001, 0}, {2002, 0}}));
}

TEST(MouseGrammar, MalformedListsAreReportedAtInstall) {
    using frame::child_event, frame::child_handler, frame::parent_area, frame::parent_end,
        frame::list_end;
    MOUSERECT both = child_event({0, 0, 5, 5}, CURSOR_HAND, MOUSE_LEFTSINGLE, 7);
    both.handler = record_click;
    MOUSERECT neither = child_event({0, 0, 5, 5}, CURSOR_HAND, MOUSE_LEFTSINGLE, 0);
    MOUSERECT parent_cursor = parent_area({0, 0, 0, 0}, 0);
    parent_cursor.cursor = CURSOR_HAND;
    MOUSERECT child_help = child_event({0, 0, 5, 5}, CURSOR_HAND, MOUSE_LEFTSINGLE, 7);
    child_help.help_id = 3;
    MOUSERECT dirty_end = parent_end();
    dirty_end.box.width = 4;
    MOUSERECT strange = list_end();
    strange.rect_type = 9;
    const MOUSERECT ok = child_event({0, 0, 5, 5}, CURSOR_HAND, MOUSE_LEFTSINGLE, 7);
    const MOUSERECT outer = parent_area({0, 0, 0, 0}, 0);
    const MOUSERECT inner = parent_area({0, 0, 9, 9}, 0);
    const struct {
        std::vector<MOUSERECT> list;
        const char* problem;
    } cases[] = {
        {{ok, parent_end(), list_end()},
         "record 0 (child area): the list must start with the outer parent area"},
        {{outer, both, parent_end(), list_end()},
         "record 1 (child area): a child area needs exactly one"},
        {{outer, neither, parent_end(), list_end()},
         "record 1 (child area): a child area needs exactly one"},
        {{parent_cursor, parent_end(), list_end()},
         "record 0 (parent area): a parent area has a cursor"},
        {{outer, child_help, parent_end(), list_end()},
         "record 1 (child area): a child area has a help id"},
        {{outer, inner, inner, ok, parent_end(), parent_end(), parent_end(), list_end()},
         "record 2 (parent area): parent areas nest deeper than outer and inner"},
        {{outer, ok, list_end()}, "record 2 (list end): the list ends inside an open parent area"},
        {{outer, parent_end(), ok, list_end()},
         "record 2 (child area): only a list end may follow"},
        {{outer, ok, dirty_end, list_end()}, "record 2 (parent end): a parent end must have box 0"},
        {{outer, strange, parent_end(), list_end()}, "record 1 (record): unknown record kind 9"},
    };
    for (const auto& c : cases) {
        std::vector<MOUSERECT> list = c.list;
        Host h;
        fixture::Gauge g(&panel.header, list.data());
        g.bitmap(0x100, testdib::solid(10, 10, 0x505050));
        g.install(h);
        ASSERT_FALSE(h.faults().empty()) << c.problem;
        // One fault, of the list: its registration adds none.
        EXPECT_EQ(h.faults().size(), 1u) << h.faults().back().text;
        EXPECT_EQ(h.faults()[0].kind, host::FaultKind::mouse_list);
        EXPECT_NE(h.faults()[0].text.find(c.problem), std::string::npos) << h.faults()[0].text;
        EXPECT_FALSE(h.gauge().mouse_registered());
        h.gauge().click(1, 1);
        EXPECT_TRUE(h.events().empty());
    }
}

// A module that registers a list it never installed made a call out of
// order: a fault of that kind, not of the list's grammar.
TEST(MouseGrammar, RegisteringAListNeverInstalledIsACallOutOfOrder) {
    Host h;
    fixture::Gauge g(&panel.header);
    g.bitmap(0x100, testdib::solid(10, 10, 0x505050));
    host::Gauge& gauge = g.add(h, "KSV80_Test");
    ASSERT_TRUE(h.faults().empty());
    std::vector<MOUSERECT> list = {
        frame::parent_area({0, 0, 0, 0}, 0),
        frame::child_event({0, 0, 5, 5}, CURSOR_HAND, MOUSE_LEFTSINGLE, 7), frame::parent_end(),
        frame::list_end()};
    {
        host::Host::Calling calling(h, &gauge);
        gauge.mouse_list_register(list.data(), nullptr);
    }
    ASSERT_EQ(h.faults().size(), 1u);
    EXPECT_EQ(h.faults()[0].kind, host::FaultKind::call_order);
    EXPECT_NE(h.faults()[0].text.find("not installed"), std::string::npos) << h.faults()[0].text;
    EXPECT_FALSE(gauge.mouse_registered());
}

TEST(MouseGrammar, ATooltipOnlyListIsBoundAndRegistered) {
    MOUSERECT tips[] = {frame::parent_area({0, 0, 0, 0}, 0),
                        frame::parent_area({5, 5, 40, 40}, 0xAB39), frame::parent_end(),
                        frame::parent_end(), frame::list_end()};
    Host h;
    fixture::Gauge g(&panel.header, tips);
    g.bitmap(0x100, testdib::solid(94, 50, 0x505050));
    g.install(h);
    EXPECT_TRUE(h.faults().empty());
    EXPECT_TRUE(h.gauge().mouse_registered());
    EXPECT_EQ(h.gauge().tooltip(44, 44), 0xAB39u);
    EXPECT_EQ(h.gauge().tooltip(45, 44), 0u);
}

}  // namespace
