// Many gauges in one host: each service call reaches the gauge it belongs to
// (by the tree's root, the gauge header, or the gauge that is calling), while
// tokens and key events are shared; a second copy of a module file is an
// instance of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "fixture.h"
#include "module_files.h"

namespace {

using host::Host;
using host::KeyEvent;

// Gauge A: a 10 x 10 face with a needle on token 785; its whole face sends
// 65752 when clicked.
NONLINEARITY a_scale[] = {{{5, 0}, 0.0, {0, 0}}, {{10, 5}, 90.0, {0, 0}}};
ELEMENT_NEEDLE a_needle = frame::needle_element({.picture = 0x200,
                                                 .position = {5, 5},
                                                 .pivot = {0, 0},
                                                 .tip = {0, 3},
                                                 .token = 785,
                                                 .callback = nullptr,
                                                 .calibration = a_scale,
                                                 .calibration_entries = 2,
                                                 .image_flags = 0x1});
ELEMENT_HEADER* const a_children[] = {&a_needle.header, nullptr};
ELEMENT_STATIC a_face = frame::static_element(
    {.picture = 0x100, .position = {0, 0}, .image_flags = 0x1, .children = a_children});
MOUSERECT a_areas[] = {
    frame::parent_area({0, 0, 0, 0}, 11),
    frame::child_event({0, 0, 10, 10}, CURSOR_HAND, MOUSE_LEFTSINGLE, 65752),
    frame::parent_end(),
    frame::list_end(),
};

// Gauge B: a 30 x 4 strip with an icon on token 323; its left half sends
// 65600.
ELEMENT_ICON b_lamp = frame::icon_element({.picture = 0x300,
                                           .position = {1, 1},
                                           .token = 323,
                                           .callback = nullptr,
                                           .pictures = 2,
                                           .image_flags = 0x1});
ELEMENT_HEADER* const b_children[] = {&b_lamp.header, nullptr};
ELEMENT_STATIC b_strip = frame::static_element(
    {.picture = 0x100, .position = {0, 0}, .image_flags = 0x1, .children = b_children});
MOUSERECT b_areas[] = {
    frame::parent_area({0, 0, 0, 0}, 22),
    frame::child_event({0, 0, 15, 4}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, 65600),
    frame::parent_end(),
    frame::list_end(),
};

TEST(Panel, EachGaugeKeepsItsOwnTreeAndMouseWhileTokensAndEventsAreShared) {
    Host h;
    fixture::Gauge a(&a_face.header, a_areas);
    a.bitmap(0x100, testdib::solid(10, 10, 0x404040)).bitmap(0x200, testdib::solid(1, 4, 0xFFFFFF));
    fixture::Gauge b(&b_strip.header, b_areas);
    b.bitmap(0x100, testdib::solid(30, 4, 0x202020))
        .bitmap(0x300, testdib::solid(2, 2, 0x00FF00))
        .bitmap(0x303, testdib::solid(2, 2, 0xFF0000));
    host::Gauge& ga = a.add(h, "A");
    host::Gauge& gb = b.add(h, "B");
    ASSERT_TRUE(h.faults().empty()) << h.faults()[0].text;
    EXPECT_EQ(h.gauges().size(), 2u);
    EXPECT_EQ(h.find("B"), &gb);
    EXPECT_EQ(h.find("C"), nullptr);

    // Calls made outside any routine reach the gauge by the root they name.
    h.set_token(785, 45.0);
    h.set_token(323, 1.0);
    PANELS* panels = const_cast<PANELS*>(h.services());
    panels->element_list_update(&b_strip.header);
    panels->element_list_update(&a_face.header);
    panels->element_list_plot(&a_face.header);
    panels->element_list_plot(&b_strip.header);
    ASSERT_EQ(ga.elements().size(), 2u);
    ASSERT_EQ(gb.elements().size(), 2u);
    EXPECT_NEAR(ga.elements()[1].angle, 45.0, 1e-9);
    EXPECT_EQ(gb.elements()[1].picture_index, 1);
    EXPECT_EQ(ga.framebuffer().width, 10);
    EXPECT_EQ(gb.framebuffer().width, 30);
    EXPECT_EQ(ga.call_count("element_list_update"), 1);
    EXPECT_EQ(ga.call_count("element_list_plot"), 1);
    EXPECT_EQ(gb.call_count("element_list_install"), 1);
    EXPECT_EQ(gb.call_count("mouse_list_register"), 1);

    // Each gauge's areas are its own, in its own pixels; the events of both
    // go to one stream in the order sent.
    gb.click(3, 2);
    ga.click(3, 2);
    gb.click(20, 2);  // outside B's child area
    EXPECT_EQ(h.events(), (std::vector<KeyEvent>{{65600, 0}, {65752, 0}}));
    EXPECT_EQ(ga.tooltip(3, 2), 11u);
    EXPECT_EQ(gb.tooltip(3, 2), 22u);
    EXPECT_EQ(gb.cursor(3, 2), CURSOR_UPARROW);

    // gauge() is the selected one.
    h.select(gb);
    EXPECT_EQ(&h.gauge(), &gb);
    EXPECT_EQ(h.gauge().tooltip(3, 2), 22u);
    EXPECT_EQ(h.gauge().elements().size(), 2u);

    // A mouse call reaches the gauge its header names, whichever is selected.
    panels->mouse_list_unregister(a_areas, &ga.header());
    EXPECT_TRUE(h.faults().empty());
    EXPECT_FALSE(ga.mouse_registered());
    EXPECT_TRUE(gb.mouse_registered());
    EXPECT_EQ(ga.call_count("mouse_list_unregister"), 1);
    EXPECT_EQ(gb.call_count("mouse_list_unregister"), 0);
}

using module_files::module_path;

// Two gauges of one module file: the second is a copy, with variables of its
// own (the payload the knob sets); natively the copy's folder is gone at once.
TEST(Panel, ASecondCopyOfAModuleHasItsOwnVariables) {
    std::string folder;
    {
        Host h;
        host::Gauge& first =
            h.add(std::make_unique<host::LoadedModule>(module_path("KSV80_Gross_Weight")));
        EXPECT_THROW(host::LoadedModule again(module_path("KSV80_Gross_Weight")),
                     std::runtime_error);
        host::Gauge& second = h.add(host::LoadedModule::copy_of(module_path("KSV80_Gross_Weight")),
                                    "KSV80_Gross_Weight@2", "KSV80_Gross_Weight@2");
        folder = second.module().path();
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path()));
        EXPECT_EQ(second.module().name(), "KSV80_Gross_Weight");
        EXPECT_NE(first.module().linkage(), second.module().linkage());
        for (host::Gauge* g : {&first, &second}) {
            g->install();
            g->initialize();
        }
        ASSERT_TRUE(h.faults().empty()) << h.faults()[0].text;
        first.hold(40, 70, 17);  // the payload down to 60 on the first only
        first.update();
        second.update();
        std::vector<std::string> texts[2];
        for (int i = 0; i < 2; ++i)
            for (const host::ElementState& e : (i == 0 ? first : second).elements())
                if (e.element->element_type == ELEMENT_TYPE_STRING) texts[i].push_back(e.text);
        ASSERT_FALSE(texts[0].empty());
        EXPECT_NE(texts[0], texts[1]);
        EXPECT_EQ(first.name(), second.module().linkage()->gauge_list[0]->gauge_name);
        EXPECT_EQ(second.name(), "KSV80_Gross_Weight@2");
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path()));
}

// The copy folders left by processes that are gone go; those of processes
// that run, this one's (unless asked), and whatever is not a copy folder of
// that name stay.
TEST(Panel, CopyFoldersOfProcessesThatAreGoneAreRemoved) {
    namespace fs = std::filesystem;
    fs::path base = fs::path(testing::TempDir()) / "copy-folders";
    fs::remove_all(base);
    fs::create_directories(base);
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child), me = std::to_string(getpid());
    auto folder = [&](const std::string& name) {
        fs::create_directories(base / name / "inner");
        std::ofstream(base / name / "inner" / "KSV80_PLD.so") << "copy";
    };
    folder("ksv80-module-" + gone + "-0");
    folder("ksv80-module-" + gone + "-17");
    folder("ksv80-module-" + me + "-0");
    folder("ksv80-module-1-0");  // init runs
    folder("ksv80-module-" + gone + "-x");
    folder("ksv80-module-" + gone);
    folder("elsewhere");
    std::ofstream(base / ("ksv80-module-" + gone + "-1")) << "a file, not a folder";
    fs::create_directory_symlink(base / "elsewhere", base / ("ksv80-module-" + gone + "-2"));

    EXPECT_EQ(host::LoadedModule::remove_copy_folders(base.string(), false), 2);
    std::set<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(base))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"ksv80-module-" + me + "-0", "ksv80-module-1-0",
                                           "ksv80-module-" + gone + "-x", "ksv80-module-" + gone,
                                           "elsewhere", "ksv80-module-" + gone + "-1",
                                           "ksv80-module-" + gone + "-2"}));
    EXPECT_TRUE(fs::exists(base / "elsewhere" / "inner" / "KSV80_PLD.so"));
    EXPECT_EQ(host::LoadedModule::remove_copy_folders(base.string(), true), 1);
    EXPECT_FALSE(fs::exists(base / ("ksv80-module-" + me + "-0")));
    EXPECT_EQ(host::LoadedModule::remove_copy_folders((base / "none").string(), true), 0);
    fs::remove_all(base);
}

}  // namespace

namespace {

// The key event log is a ring: the latest capacity events since it was
// cleared, oldest first, with a count of those it let go; a reader that
// keeps its own place asks for what came after it.
TEST(EventLog, KeepsTheLatestEventsOldestFirst) {
    constexpr size_t capacity = host::EventLog::capacity;
    host::EventLog log;
    for (uint32_t i = 0; i < 10; ++i) log.push(KeyEvent{i, 0});
    EXPECT_EQ(log.recent().size(), 10u);
    log.clear();
    EXPECT_TRUE(log.recent().empty());
    for (uint32_t i = 0; i < capacity + 5; ++i)
        log.push(KeyEvent{1000 + i, static_cast<int32_t>(i)});
    std::vector<KeyEvent> kept = log.recent();
    ASSERT_EQ(kept.size(), capacity);
    EXPECT_EQ(kept.front(), (KeyEvent{1005, 5}));
    EXPECT_EQ(kept.back(), (KeyEvent{1000 + capacity + 4, static_cast<int32_t>(capacity + 4)}));
    EXPECT_EQ(log.dropped(), 5u);
    EXPECT_EQ(log.sent(), 10 + capacity + 5);
    std::vector<KeyEvent> last = log.since(log.sent() - 2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].id, 1000 + capacity + 3);
    EXPECT_TRUE(log.since(log.sent()).empty());
    EXPECT_EQ(log.since(0).size(), capacity);  // what is gone is gone
}

}  // namespace
