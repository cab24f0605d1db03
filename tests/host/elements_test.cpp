// The element engine: walk order, the hidden bit, icons, sliders, strings,
// needles drawn about their pivots, and what install does with bad records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fixture.h"
#include "host/needle.h"
#include "pixel_difference.h"

namespace {

using host::Host;

// Written as 0xRRGGBB, the order rgb_at returns, not the byte order the framebuffer holds.
constexpr uint32_t red = 0xE02010, green = 0x20C040, white = 0xF0F0F0;

// The framebuffer keeps red in the low byte and alpha in the top one, so the bytes are swapped
// round: 0xFF1020E0 comes back as 0xE02010. A pixel with alpha 0 comes back as 0, which the tests
// read as "nothing drawn"; opaque black would read the same.
uint32_t rgb_at(const Host& h, int x, int y) {
    uint32_t p = h.gauge().framebuffer().at(x, y);
    return (p >> 24) == 0 ? 0 : ((p & 0xFF) << 16 | (p >> 8 & 0xFF) << 8 | (p >> 16 & 0xFF));
}

// ---- Needle calibration ---------------------------------------------------

struct NeedleCase {
    const char* table;
    PIXPOINT pivot;
    std::vector<NONLINEARITY> entries;
    double value;
    // Degrees clockwise from straight up, with y growing downwards: the oil pressure entry (64,
    // 540) is 9 right of and 40 above its pivot (55, 580), and atan(9/40) is 12.68.
    double angle;
};

// The last pair stays zero: the expected angles follow from the point and the pivot alone.
NONLINEARITY entry(int x, int y, double v) { return NONLINEARITY{{x, y}, v, {0, 0}}; }

// Between two entries the angle is interpolated linearly; past an end it stays at that end. The
// entries of n1 stand at 239.53, 99.69 and 121.43 degrees. Going clockwise through 0, 99.69 counts
// as 459.69, so value 50 gives (239.53 + 459.69) / 2 = 349.61.
TEST(NeedleCalibration, AnglesFromTablesRunningEitherWay) {
    const std::vector<NONLINEARITY> n1 = {entry(19, 71, 0), entry(94, 58, 100), entry(89, 73, 110)};
    // The highest value comes first here, so the end to stop at depends on the value's side, not
    // on table order: 99 stays at the first entry's 12.68 and -1 at the last one's 167.32.
    const std::vector<NONLINEARITY> oil_pressure = {entry(64, 540, 70), entry(64, 620, 0)};
    // These stand at 215.39, 181.78 and 147.58 degrees. Read clockwise, the steps would be 326.39
    // and 325.80, together more than 360, so the table is taken as anticlockwise and 315 falls
    // halfway between the first two, at 198.58.
    const std::vector<NONLINEARITY> rudder = {entry(-579, 815, 630), entry(-31, 1000, 0),
                                              entry(536, 844, -630)};
    const NeedleCase cases[] = {
        // Clockwise over the top, with a middle entry.
        {"n1", {53, 51}, n1, 0, 239.53},
        {"n1", {53, 51}, n1, 50, 349.61},
        {"n1", {53, 51}, n1, 100, 99.69},
        {"n1", {53, 51}, n1, 105, 110.56},
        {"n1", {53, 51}, n1, 140, 121.43},  // beyond the end: stays there
        {"n1", {53, 51}, n1, -3, 239.53},
        // Values falling along the table.
        {"oil pressure", {55, 580}, oil_pressure, 70, 12.68},
        {"oil pressure", {55, 580}, oil_pressure, 35, 90.0},
        {"oil pressure", {55, 580}, oil_pressure, 0, 167.32},
        {"oil pressure", {55, 580}, oil_pressure, 99, 12.68},
        {"oil pressure", {55, 580}, oil_pressure, -1, 167.32},
        // More than a turn clockwise: the table runs anticlockwise.
        {"rudder", {0, 0}, rudder, 630, 215.39},
        {"rudder", {0, 0}, rudder, 315, 198.58},
        {"rudder", {0, 0}, rudder, -315, 164.68},
        {"rudder", {0, 0}, rudder, -700, 147.58},
        // Far beyond the ends, where the distances to both ends are the same
        // double: still the end on the value's side.
        {"n1", {53, 51}, n1, 1e300, 121.43},
        {"n1", {53, 51}, n1, INFINITY, 121.43},
        {"n1", {53, 51}, n1, -INFINITY, 239.53},
        {"oil pressure", {55, 580}, oil_pressure, 1e20, 12.68},
        {"oil pressure", {55, 580}, oil_pressure, -INFINITY, 167.32},
        {"rudder", {0, 0}, rudder, 1e24, 215.39},
        {"rudder", {0, 0}, rudder, -INFINITY, 147.58},
    };
    for (const NeedleCase& c : cases) {
        host::NeedleCalibration cal(c.pivot, c.entries.data(),
                                    static_cast<uint32_t>(c.entries.size()));
        // The expected angles are rounded to two decimals, hence the tolerance.
        EXPECT_NEAR(cal.angle_for(c.value), c.angle, 0.01) << c.table << " at " << c.value;
    }
    EXPECT_FALSE(host::NeedleCalibration({0, 0}, rudder.data(), 3).clockwise());
    EXPECT_TRUE(host::NeedleCalibration({53, 51}, n1.data(), 3).clockwise());
}

TEST(NeedleCalibration, NotANumberStandsAtTheFirstEntry) {
    // The first entry is straight above the pivot (0 degrees) and the second to its right (90), so
    // a result of 0 can be told from the other end.
    const NONLINEARITY t[] = {entry(0, -10, 0), entry(10, 0, 10)};
    host::NeedleCalibration cal({0, 0}, t, 2);
    EXPECT_DOUBLE_EQ(cal.angle_for(NAN), 0.0);
    // Without a table the value is the angle; one that is no number or
    // infinite stands straight up rather than at a NaN angle.
    host::NeedleCalibration bare({0, 0}, nullptr, 0);
    // Angles are brought into one turn from 0: -90 + 360 = 270.
    EXPECT_DOUBLE_EQ(bare.angle_for(-90), 270.0);
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_DOUBLE_EQ(bare.angle_for(v), 0.0) << v;
}

// ---- The tree --------------------------------------------------------------

// background (red 6x6) > [ lamp (green 2x2 at 1,1) > [ mark (white 1x1 at 4,4) ], dot (white at 5,0) ]
ELEMENT_STATIC mark = frame::static_element(
    {.picture = 0x300, .position = {4, 4}, .image_flags = image_flags::still});
// Child lists carry no count and end at a null pointer. Positions are measured from the gauge's
// corner, not the parent's, so mark at (4, 4) lies clear of the 2x2 lamp and the two can be
// checked apart.
ELEMENT_HEADER* const lamp_children[] = {&mark.header, nullptr};
ELEMENT_STATIC lamp = frame::static_element({.picture = 0x200,
                                             .position = {1, 1},
                                             .image_flags = image_flags::still,
                                             .children = lamp_children});
ELEMENT_STATIC dot = frame::static_element(
    {.picture = 0x300, .position = {5, 0}, .image_flags = image_flags::still});
ELEMENT_HEADER* const tree_children[] = {&lamp.header, &dot.header, nullptr};
ELEMENT_STATIC tree = frame::static_element({.picture = 0x100,
                                             .position = {0, 0},
                                             .image_flags = image_flags::still,
                                             .children = tree_children});

fixture::Gauge tree_gauge() {
    fixture::Gauge g(&tree.header);
    g.bitmap(0x100, testdib::solid(6, 6, red))
        .bitmap(0x200, testdib::solid(2, 2, green))
        .bitmap(0x300, testdib::solid(1, 1, white));
    return g;
}

// The walk is depth first. Going level by level would put dot before mark; here the lamp's subtree
// is finished before its sibling is reached.
TEST(ElementEngine, WalksEachElementThenTheSubtreesOfItsChildren) {
    Host h;
    fixture::Gauge g = tree_gauge();
    g.install(h);
    // gtest evaluates the message only when the check fails, so faults()[0] is not read from an
    // empty list.
    ASSERT_TRUE(h.faults().empty()) << h.faults()[0].text;
    // ASSERT rather than EXPECT, so that a shorter list ends the test before the indexing below.
    ASSERT_EQ(h.gauge().elements().size(), 4u);
    EXPECT_EQ(h.gauge().elements()[0].element, &tree.header);
    EXPECT_EQ(h.gauge().elements()[1].element, &lamp.header);
    EXPECT_EQ(h.gauge().elements()[2].element, &mark.header);
    EXPECT_EQ(h.gauge().elements()[3].element, &dot.header);
    // Install fills in the record's picture pointer. The fixture depends on this when it binds a
    // mouse list to the background's size.
    EXPECT_EQ(tree.picture->size.x, 6);
    EXPECT_EQ(tree.picture->size.y, 6);
}

TEST(ElementEngine, TheHiddenBitHidesTheElementButNotItsChildren) {
    Host h;
    fixture::Gauge g = tree_gauge();
    g.install(h);
    // The bit is changed in the record itself and no update follows, so the plot has to read it
    // afresh.
    frame::hide(lamp.header);
    h.element_list_plot(&tree.header);
    EXPECT_EQ(rgb_at(h, 1, 1), red);    // the lamp is not drawn
    EXPECT_EQ(rgb_at(h, 4, 4), white);  // its child is
    frame::hide(tree.header);
    h.element_list_plot(&tree.header);
    // The plot before this one drew red here, so 0 also shows that earlier pixels are not kept.
    EXPECT_EQ(rgb_at(h, 0, 0), 0u);  // nothing under the background
    EXPECT_EQ(rgb_at(h, 5, 0), white);
    // The records are globals shared with other tests, so the bits set here are put back before
    // the test ends.
    frame::show(tree.header);
    frame::show(lamp.header);
    h.element_list_plot(&tree.header);
    EXPECT_EQ(rgb_at(h, 1, 1), green);
}

TEST(ElementEngine, AMissingBitmapFailsInstallLoudlyWithoutACrash) {
    Host h;
    // Built by hand rather than with tree_gauge, to leave out 0x200, the lamp's picture.
    fixture::Gauge g(&tree.header);
    g.bitmap(0x100, testdib::solid(6, 6, red)).bitmap(0x300, testdib::solid(1, 1, white));
    g.install(h);
    // Exactly one fault: mark, below the lamp, still finds its own bitmap 0x300, so the lamp's
    // failure does not spread to its child.
    ASSERT_EQ(h.faults().size(), 1u);
    EXPECT_EQ(h.faults()[0].kind, host::FaultKind::bitmap);
    EXPECT_NE(h.faults()[0].text.find("bitmap 0x200 is not in the module's resources"),
              std::string::npos)
        << h.faults()[0].text;
    // The number is the element's place in the walk, counted from 0: the background is 0, the lamp
    // 1.
    EXPECT_NE(h.faults()[0].text.find("element 1 (static at 1,1)"), std::string::npos)
        << h.faults()[0].text;
    // Update and plot must still work after the failed install. They pass over the lamp, so the
    // background shows where it would be.
    h.element_list_update(&tree.header);
    h.element_list_plot(&tree.header);
    EXPECT_EQ(rgb_at(h, 1, 1), red);
}

// ---- Icons and sliders ---------------------------------------------------------

ELEMENT_ICON switch_icon = frame::icon_element({.picture = 0x400,
                                                .position = {0, 0},
                                                .token = 7,
                                                .callback = nullptr,
                                                .pictures = 3,
                                                .image_flags = image_flags::moving});
// Moves along y alone: token and scale 0 leave x at 1. The scale is negative, so larger values
// move it up the gauge.
ELEMENT_SLIDER lever = frame::slider_element({.picture = 0x500,
                                              .position = {1, 43},
                                              .token_x = 0,
                                              .callback_x = nullptr,
                                              .scale_x = 0,
                                              .token_y = 163,
                                              .callback_y = nullptr,
                                              .scale_y = -0.00255,
                                              .image_flags = image_flags::moving});
ELEMENT_HEADER* const controls_children[] = {&switch_icon.header, &lever.header, nullptr};
ELEMENT_STATIC controls = frame::static_element({.picture = 0x100,
                                                 .position = {0, 0},
                                                 .image_flags = image_flags::still,
                                                 .children = controls_children});

TEST(ElementEngine, IconsShowTheValueTruncatedAndLimitedToTheirPictures) {
    Host h;
    fixture::Gauge g(&controls.header);
    g.bitmap(0x100, testdib::solid(84, 60, red)).bitmap(0x500, testdib::solid(2, 2, white));
    // The ids of this icon's pictures step by 3, so its three pictures are 0x400, 0x403 and 0x406.
    for (uint32_t id : {0x400u, 0x403u, 0x406u}) g.bitmap(id, testdib::solid(2, 2, green));
    g.install(h);
    // Fractions are cut off, not rounded, so 1.7 shows index 1 (0x403). Values outside 0 to 2 go
    // to the nearer end, 9 to index 2 and -1 to index 0, and NaN takes the first picture.
    const struct {
        double value;
        uint32_t picture;
    } cases[] = {{0, 0x400}, {0.99, 0x400}, {1, 0x403},   {1.7, 0x403},      {2, 0x406},
                 {9, 0x406}, {-1, 0x400},   {NAN, 0x400}, {INFINITY, 0x406}, {-INFINITY, 0x400}};
    for (const auto& c : cases) {
        h.set_token(7, c.value);
        h.element_list_update(&controls.header);
        const host::ElementState* s = h.gauge().element_state(&switch_icon.header);
        EXPECT_EQ(s->pictures[static_cast<size_t>(s->picture_index)]->id, c.picture) << c.value;
    }
}

TEST(ElementEngine, SlidersMoveByValueTimesScale) {
    Host h;
    fixture::Gauge g(&controls.header);
    g.bitmap(0x100, testdib::solid(84, 60, red)).bitmap(0x500, testdib::solid(2, 2, white));
    for (uint32_t id : {0x400u, 0x403u, 0x406u}) g.bitmap(id, testdib::solid(2, 2, green));
    g.install(h);
    h.set_token(163, 16384);
    h.element_list_update(&controls.header);
    const host::ElementState* s = h.gauge().element_state(&lever.header);
    // 16384 * 0.00255 is 41.7792, so y is 1.2208. The state keeps the fraction; rounding is left
    // to the drawing.
    EXPECT_NEAR(s->y, 43 - 16384 * 0.00255, 1e-9);
    EXPECT_EQ(s->x, 1.0);
    EXPECT_EQ(s->value, 16384.0);
    h.element_list_plot(&controls.header);
    // The icon's 2x2 picture at (0, 0) also covers this pixel, but the lever comes later in the
    // walk and is drawn over it.
    EXPECT_EQ(rgb_at(h, 1, 1), white);  // drawn at the rounded position (1, 1.22)
    // Moved far off the gauge, or to no number: not drawn, and no overflow on
    // the way (the first puts the picture's top row at the end of the int range).
    for (double value : {-842150432941.0, 1e300, -HUGE_VAL, std::nan("")}) {
        // For the first value y comes to 43 + 2147483604 = 2147483647, the largest 32-bit int, so
        // adding the picture's height to it would overflow.
        h.set_token(163, value);
        h.element_list_update(&controls.header);
        h.element_list_plot(&controls.header);
        // (2, 2) is where the lever was drawn a moment ago and (2, 43) lies in its resting place,
        // both clear of the icon. Red at both shows that it neither stayed nor fell back.
        EXPECT_EQ(rgb_at(h, 2, 2), red) << value;
        EXPECT_EQ(rgb_at(h, 2, 43), red) << value;
    }
}

// ---- Strings ----------------------------------------------------------------

double FSAPI readout_cb(double v);
// Declared ahead because element and callback refer to each other: the builder takes the callback,
// and the callback writes the element's text.
double FSAPI overrun_cb(double v);
ELEMENT_STRING readout = frame::string_element({.position = {2, 2},
                                                .box = {30, 12},
                                                .token = 9,
                                                .callback = readout_cb,
                                                .max_chars = 3,
                                                .image_flags = image_flags::text});
ELEMENT_STRING overrun = frame::string_element({.position = {2, 2},
                                                .box = {30, 12},
                                                .token = 9,
                                                .callback = overrun_cb,
                                                .max_chars = 3,
                                                .image_flags = image_flags::text});
double FSAPI readout_cb(double v) {
    // No decimals, padded with zeros to three places: 95.4 becomes 095.
    frame::write_text(readout, "%03.0f", v);
    return v;
}
double FSAPI overrun_cb(double v) {
    std::strcpy(overrun.text, "12345");  // a callback that trusts its value too much
    return v;
}
ELEMENT_HEADER* const readout_children[] = {&readout.header, nullptr};
ELEMENT_STATIC readout_panel = frame::static_element({.picture = 0x100,
                                                      .position = {0, 0},
                                                      .image_flags = image_flags::still,
                                                      .children = readout_children});
ELEMENT_HEADER* const overrun_children[] = {&overrun.header, nullptr};
// A panel of its own, so that updating readout_panel does not run overrun_cb.
ELEMENT_STATIC overrun_panel = frame::static_element({.picture = 0x100,
                                                      .position = {0, 0},
                                                      .image_flags = image_flags::still,
                                                      .children = overrun_children});

TEST(ElementEngine, StringsGetTheirBufferAndShowTheTextDrawn) {
    Host h;
    fixture::Gauge g(&readout_panel.header);
    g.bitmap(0x100, testdib::solid(34, 16, 0x101010));
    g.install(h);
    // The 3 of max_chars plus the terminating zero.
    EXPECT_EQ(readout.text_size, 4u);
    h.set_token(9, 95.4);
    h.element_list_update(&readout_panel.header);
    EXPECT_EQ(h.gauge().element_state(&readout.header)->text, "095");
    h.element_list_plot(&readout_panel.header);
    int red = 0;
    // The mask drops alpha. Red is the low byte, so 0x0000FF is full red, which the 0x101010
    // background cannot match. The local count hides the colour constant of the same name.
    for (uint32_t p : h.gauge().framebuffer().pixels) red += (p & 0xFFFFFF) == 0x0000FF;
    EXPECT_GT(red, 20);  // the digits, in the readout colour
    EXPECT_TRUE(h.faults().empty());
}

// "12345" with its terminating zero takes 6 bytes, while max_chars 3 gives a buffer of 4.
TEST(ElementEngine, AWritePastATextBufferIsCaught) {
    Host h;
    fixture::Gauge g(&overrun_panel.header);
    g.bitmap(0x100, testdib::solid(34, 16, 0x101010));
    g.install(h);
    // The token is left unset because overrun_cb writes the same text for any value. No plot
    // follows, so the fault has to be there once the update returns.
    h.element_list_update(&overrun_panel.header);
    ASSERT_FALSE(h.faults().empty());
    EXPECT_EQ(h.faults()[0].kind, host::FaultKind::text_buffer);
    EXPECT_NE(h.faults()[0].text.find("wrote past its text buffer of 4 bytes"), std::string::npos)
        << h.faults()[0].text;
}

// ---- Needles drawn ------------------------------------------------------------

// A 20 x 3 needle pointing right, pivot (1, 1), tip (19, 1), on a 60 x 60 gauge
// with its pivot at (30, 30); values in degrees through four entries.
const NONLINEARITY compass[] = {entry(30, 0, 0), entry(60, 30, 90), entry(30, 60, 180),
                                entry(0, 30, 270)};
// From pivot to tip the picture points right, which is 90 degrees, so it is drawn unturned at
// value 90. The compass points lie round (30, 30) so that angle and value are the same number.
ELEMENT_NEEDLE pointer = frame::needle_element({.picture = 0x600,
                                                .position = {30, 30},
                                                .pivot = {1, 1},
                                                .tip = {19, 1},
                                                .token = 5,
                                                .callback = nullptr,
                                                .calibration = compass,
                                                .calibration_entries = 4,
                                                .image_flags = image_flags::needle});
ELEMENT_HEADER* const dial_children[] = {&pointer.header, nullptr};
ELEMENT_STATIC dial = frame::static_element({.picture = 0x100,
                                             .position = {0, 0},
                                             .image_flags = image_flags::still,
                                             .children = dial_children});

TEST(ElementEngine, NeedlesTurnAboutTheirPivot) {
    Host h;
    fixture::Gauge g(&dial.header);
    g.bitmap(0x100, testdib::solid(60, 60, 0x202020)).bitmap(0x600, testdib::solid(20, 3, white));
    g.install(h);
    // The tip points are 16 pixels from the pivot, within the needle's reach of 19 - 1 = 18. The
    // off points are 16 pixels the opposite way, where the needle extends by just 1.
    const struct {
        double value;
        int tip_x, tip_y, off_x, off_y;
    } cases[] = {
        {90, 46, 30, 14, 30},   // pointing right
        {180, 30, 46, 30, 14},  // down
        {0, 30, 14, 30, 46},    // up
        {270, 14, 30, 46, 30},  // left
    };
    for (const auto& c : cases) {
        h.set_token(5, c.value);
        h.element_list_update(&dial.header);
        h.element_list_plot(&dial.header);
        EXPECT_NEAR(h.gauge().element_state(&pointer.header)->angle, c.value, 1e-9);
        EXPECT_EQ(rgb_at(h, c.tip_x, c.tip_y), white) << c.value;
        // In the last two cases the off point was a tip in an earlier case, so pixels left behind
        // by an old position would fail here.
        EXPECT_EQ(rgb_at(h, c.off_x, c.off_y), 0x202020u) << c.value;
    }
}

// The same needle under a cap, a static element after it in the walk that
// covers its pivot: a box the needle redraws is drawn as the walk draws it
// (the cap over the needle), the cap shown or hidden.
ELEMENT_NEEDLE capped_pointer = frame::needle_element({.picture = 0x600,
                                                       .position = {30, 30},
                                                       .pivot = {1, 1},
                                                       .tip = {19, 1},
                                                       .token = 5,
                                                       .callback = nullptr,
                                                       .calibration = compass,
                                                       .calibration_entries = 4,
                                                       .image_flags = image_flags::needle});
// At 6x6 it spans 27 to 32 both ways, covering the pivot at (30, 30) while the needle sticks out
// beyond it.
ELEMENT_STATIC cap = frame::static_element(
    {.picture = 0x700, .position = {27, 27}, .image_flags = image_flags::still});
ELEMENT_HEADER* const capped_dial_children[] = {&capped_pointer.header, &cap.header, nullptr};
ELEMENT_STATIC capped_dial = frame::static_element({.picture = 0x100,
                                                    .position = {0, 0},
                                                    .image_flags = image_flags::still,
                                                    .children = capped_dial_children});

TEST(ElementEngine, AStaticElementAfterANeedleStaysOverItAsTheNeedleTurns) {
    Host h;
    fixture::Gauge g(&capped_dial.header);
    g.bitmap(0x100, testdib::solid(60, 60, 0x202020))
        .bitmap(0x600, testdib::solid(20, 3, white))
        .bitmap(0x700, testdib::solid(6, 6, red));
    g.install(h);
    for (int step = 0; step < 12; ++step) {
        // From step 8 (280) the value is past the compass's last entry and the needle stays at 270
        // degrees.
        h.set_token(5, step * 35.0);
        // Hidden at steps 6 and 9: once while the needle turns from 175 to 210, once while it
        // stands still at 270. The last step shows the cap again, so the shared record is left
        // shown.
        const bool capped = step < 4 || step % 3 != 0;
        frame::set_shown(cap.header, capped);
        h.element_list_update(&capped_dial.header);
        h.element_list_plot(&capped_dial.header);
        const host::Gauge& gauge = h.gauge();
        EXPECT_EQ(pixel_difference::between(gauge.framebuffer(), gauge.redrawn()).count, 0)
            << "step " << step;
        // The needle covers its own pivot at every angle, so with the cap hidden white shows here,
        // not the dial.
        EXPECT_EQ(rgb_at(h, 30, 30), capped ? red : white) << "step " << step;
    }
}

}  // namespace
