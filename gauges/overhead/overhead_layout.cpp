// KSV80_Overhead: the panel's static shape. The element records stand in walk
// order (an element, then the subtrees of its children), each after its own
// children list; the gauge is declared last.
#include "frame/simulator.h"
#include "gauges/overhead/overhead.h"
#include "gauges/overhead/overhead_calibrations.h"

#include "KSV80_Overhead_gauge.h"
#include "KSV80_Overhead_pictures.h"

namespace gauge = KSV80_Overhead_gauge;

namespace overhead {

namespace pic = KSV80_Overhead_pictures;

// Every one-picture lamp but guarded-switch lamps 4 and 5 carries the lamp
// list; every needle the needle list.
// clang-format off
static constexpr FAILURE_RECORD overhead_lamp_failures[] = {frame::lamp_failure, frame::failure_list_end};
// Shared by the needles through their .failures pointer. No length goes with it, so
// failure_list_end has to stay the last record, and a further failure belongs in front of it.
static constexpr FAILURE_RECORD overhead_needle_failures[] = {frame::needle_failure, frame::failure_list_end};

// A children list stands before its element because the element's initializer takes the list's
// address. The records it points to follow later; overhead.h declares them extern, which is enough
// to take their addresses here. No count is passed along, so the closing nullptr is what ends a
// list.
static ELEMENT_HEADER* const overhead_background_children[] = {&system_diagram.header, nullptr};
// Root of the tree. constinit makes the compiler reject an initializer that needs work at run
// time, so the links between the records are in place before any code runs and do not depend on an
// initialization order.
constinit ELEMENT_STATIC overhead_background = frame::static_element({
    .picture = pic::overhead_background, .position = {0, 0}, .image_flags = image_flags::still,
    .children = overhead_background_children});

// From here the tree is one long chain with short side branches. Counting the background as level
// 1, it runs down to dc_volts_needle_left at level 30. Taking an element out of its list also
// takes out its whole subtree, so its children have to be hung elsewhere first.
static ELEMENT_HEADER* const system_diagram_children[] = {&right_knob_icon.header, nullptr};
// The only child of the background; the whole panel hangs below it, and
// hiding it hides the diagram alone.
constinit ELEMENT_ICON system_diagram = frame::icon_element({
    .picture = pic::system_diagram, .position = {0, 0}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::moving_face, .children = system_diagram_children});

// The pattern of most lists below: the first child carries the next group of the panel, and its
// siblings are leaves. The walk finishes everything under right_switch_1_icon before it reaches
// right_switch_2_icon, which is why the records of switches 2 to 4 stand at the end of the tree.
static ELEMENT_HEADER* const right_knob_icon_children[] = {
    &right_switch_1_icon.header, &right_switch_2_icon.header, &right_switch_3_icon.header,
    &right_switch_4_icon.header, nullptr};
// Positions are pixels on the whole panel, not offsets from the parent: this knob is at {344, 195}
// and its child right_switch_1_icon at {313, 150}, above and to the left. Moving a parent
// therefore leaves its children where they are.
constinit ELEMENT_ICON right_knob_icon = frame::icon_element({
    .picture = pic::right_knob_vertical, .position = {344, 195}, .token = 0, .callback = right_knob_cb, .pictures = 2,
    .image_flags = image_flags::moving, .children = right_knob_icon_children});

// bottom_switch_5_icon is walked only after the whole subtree of bottom_switch_1_icon, so its
// record comes much later although the two are siblings.
static ELEMENT_HEADER* const right_switch_1_icon_children[] = {
    &bottom_switch_1_icon.header, &bottom_switch_5_icon.header, nullptr};
// With token 0 the value comes from the callback alone. Value 0 shows the picture named here, the
// lever down, and 1 shows the second of the two; the other two-picture icons are read the same
// way, whether a callback or a token supplies the value.
constinit ELEMENT_ICON right_switch_1_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {313, 150}, .token = 0, .callback = right_switch_1_cb,
    .pictures = 2, .image_flags = image_flags::moving, .children = right_switch_1_icon_children});

// The belts button comes first because it carries the lamps and, through them, the rest of the
// panel. The two sign switches beside it are leaves.
static ELEMENT_HEADER* const bottom_switch_1_icon_children[] = {
    &fasten_belts_button_icon.header, &cabin_sign_switch_icon.header,
    &no_smoking_switch_icon.header, nullptr};
constinit ELEMENT_ICON bottom_switch_1_icon = frame::icon_element({
    .picture = pic::short_toggle_down, .position = {10, 397}, .token = 0, .callback = bottom_switch_1_cb,
    .pictures = 2, .image_flags = image_flags::moving, .children = bottom_switch_1_icon_children});

// The three sign lamps form one group, at x 255, 295 and 336 on the row y 386. Only the first has
// children.
static ELEMENT_HEADER* const fasten_belts_button_icon_children[] = {
    &fasten_belts_lamp.header, &cabin_sign_lamp.header, &no_smoking_lamp.header, nullptr};
// The one push button among the three sign controls; its neighbours use the toggle picture. It
// still has two states, with value 0 showing the button out.
constinit ELEMENT_ICON fasten_belts_button_icon = frame::icon_element({
    .picture = pic::push_button_out, .position = {262, 409}, .token = 0, .callback = fasten_belts_button_cb,
    .pictures = 2, .image_flags = image_flags::moving, .children = fasten_belts_button_icon_children});

// Five bottom row controls and a lamp hang on a lamp here. The parent link sets the walk order
// only and says nothing about which switch works which lamp.
static ELEMENT_HEADER* const fasten_belts_lamp_children[] = {
    &bottom_switch_2_icon.header, &bottom_switch_3_icon.header, &ldg_switch_icon.header,
    &bottom_switch_4_icon.header, &diagram_switch_icon.header, &ldg_lamp.header, nullptr};
// A lamp with no token, no callback and one picture has nothing in its record that could change
// its look: lit and dark are the element shown and hidden. Since this one is also a parent, it
// must be hidden the way system_diagram is, without its children, or most of the panel would go
// dark with it.
constinit ELEMENT_ICON fasten_belts_lamp = frame::icon_element({
    .picture = pic::fasten_belts_lamp, .position = {255, 386}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .children = fasten_belts_lamp_children,
    .failures = overhead_lamp_failures});

// The lower row continues through lower_paddle_1_icon. The second paddle, the third switch and the
// XFR lamp are leaves and are walked after that whole branch.
static ELEMENT_HEADER* const bottom_switch_2_icon_children[] = {
    &lower_paddle_1_icon.header, &lower_paddle_2_icon.header, &lower_switch_3_icon.header,
    &xfr_lamp.header, nullptr};
// A token with a null callback means the picture follows the simulator's value. No local switch
// variable stands behind it, so the lever moves only when that value changes, whatever changed it.
constinit ELEMENT_ICON bottom_switch_2_icon = frame::icon_element({
    .picture = pic::short_toggle_down, .position = {52, 401}, .token = sim::token::bottom_switch_2, .callback = nullptr,
    .pictures = 2,
    .image_flags = image_flags::moving, .children = bottom_switch_2_icon_children});

// lower_switch_1_icon follows a token and lower_switch_2_icon a callback, although they look alike
// and stand side by side at x 123 and 161. The source of a switch has to be read from its record,
// not from its picture.
static ELEMENT_HEADER* const lower_paddle_1_icon_children[] = {
    &lower_switch_1_icon.header, &lower_switch_2_icon.header, nullptr};
constinit ELEMENT_ICON lower_paddle_1_icon = frame::icon_element({
    .picture = pic::paddle_down, .position = {198, 336}, .token = 0, .callback = lower_paddle_1_cb,
    .pictures = 2, .image_flags = image_flags::moving, .children = lower_paddle_1_icon_children});

// The lamps of the three engine switches and the wings switch. eng_1_lamp goes first because it
// carries the switches themselves.
static ELEMENT_HEADER* const lower_switch_1_icon_children[] = {
    &eng_1_lamp.header, &eng_2_lamp.header, &eng_3_lamp.header, &wings_lamp.header, nullptr};
constinit ELEMENT_ICON lower_switch_1_icon = frame::icon_element({
    .picture = pic::long_toggle_down, .position = {123, 338}, .token = sim::token::lower_switch_1, .callback = nullptr,
    .pictures = 2,
    .image_flags = image_flags::moving, .children = lower_switch_1_icon_children});

// The switches come below the first lamp, so the walk reaches all four of them before the lamps of
// engines 2 and 3 and of the wings.
static ELEMENT_HEADER* const eng_1_lamp_children[] = {
    &eng_1_switch_icon.header, &eng_2_switch_icon.header, &eng_3_switch_icon.header,
    &wings_switch_icon.header, nullptr};
// The lamp stands 17 pixels above its switch, at y 284 against 301, and the lamps of engines 2 and
// 3 keep the same rows. Lamp and switch are separate records, so moving the pair means changing
// both positions.
constinit ELEMENT_ICON eng_1_lamp = frame::icon_element({
    .picture = pic::eng_1_lamp, .position = {309, 284}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .children = eng_1_lamp_children, .failures = overhead_lamp_failures});

static ELEMENT_HEADER* const eng_1_switch_icon_children[] = {
    &ign_button_1_icon.header, &ign_button_2_icon.header, &ign_button_3_icon.header, nullptr};
// The three engine switches take their state from callbacks, while wings_switch_icon next to them
// reads a token. Code that needs all four states has to use both sources.
constinit ELEMENT_ICON eng_1_switch_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {320, 301}, .token = 0, .callback = eng_1_switch_cb,
    .pictures = 2, .image_flags = image_flags::moving, .children = eng_1_switch_icon_children});

static ELEMENT_HEADER* const ign_button_1_icon_children[] = {
    &ign_switch_1_icon.header, &ign_switch_2_icon.header, &ign_switch_3_icon.header, nullptr};
// The negative x is meant as it stands: the picture starts 2 pixels left of the panel's edge,
// which keeps the row at -2, 37 and 78. The button has the lamp flags but two pictures, so it
// changes by picture and not by being hidden, and it carries no failure list.
constinit ELEMENT_ICON ign_button_1_icon = frame::icon_element({
    .picture = pic::ign_button_dark, .position = {-2, 285}, .token = sim::token::ign_button_left, .callback = nullptr,
    .pictures = 2,
    .image_flags = image_flags::lamp, .children = ign_button_1_icon_children});

// From the buttons the chain goes up the ignition column: buttons at y 285, switches at 237, lamps
// at 220.
static ELEMENT_HEADER* const ign_switch_1_icon_children[] = {
    &ign_lamp_1.header, &ign_lamp_2.header, &ign_lamp_3.header, nullptr};
// The tokens are named left, middle and right where the icons are numbered 1, 2 and 3. The x
// positions 4, 44 and 85 confirm the pairing of left with 1 and right with 3.
constinit ELEMENT_ICON ign_switch_1_icon = frame::icon_element({
    .picture = pic::short_toggle_down, .position = {4, 237}, .token = sim::token::ign_switch_left, .callback = nullptr,
    .pictures = 2,
    .image_flags = image_flags::moving, .children = ign_switch_1_icon_children});

static ELEMENT_HEADER* const ign_lamp_1_children[] = {
    &middle_knob_left_icon.header, &middle_knob_right_icon.header, nullptr};
// Starts 4 pixels left of the panel's edge; the other two lamps follow at x 36 and 77. Its
// children are the middle knobs, so here too the lamp has to go dark without them.
constinit ELEMENT_ICON ign_lamp_1 = frame::icon_element({
    .picture = pic::ign_lamp, .position = {-4, 220}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .children = ign_lamp_1_children, .failures = overhead_lamp_failures});

// The three lower switches of the middle block hang on the left knob. The right knob is this
// knob's sibling, so it comes after all of them in the walk.
static ELEMENT_HEADER* const middle_knob_left_icon_children[] = {
    &middle_lower_switch_1_icon.header, &middle_lower_switch_2_icon.header,
    &middle_lower_switch_3_icon.header, nullptr};
// Names token 307 as its source, but shows only what its callback returns.
constinit ELEMENT_ICON middle_knob_left_icon = frame::icon_element({
    .picture = pic::middle_knob_vertical, .position = {152, 285}, .token = sim::token::middle_knobs,
    .callback = middle_knob_left_cb,
    .pictures = 2, .image_flags = image_flags::moving, .children = middle_knob_left_icon_children});

static ELEMENT_HEADER* const middle_lower_switch_1_icon_children[] = {
    &middle_lamp_1.header, &middle_lamp_2.header, &middle_lamp_3.header, nullptr};
// These switches read the fuel switch tokens, left to right at x 124, 199 and 274. The two middle
// knobs stand in the gaps between them, at x 152 and 228.
constinit ELEMENT_ICON middle_lower_switch_1_icon = frame::icon_element({
    .picture = pic::long_toggle_down, .position = {124, 234}, .token = sim::token::fuel_switch_left,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving, .children = middle_lower_switch_1_icon_children});

// The middle block is walked from the bottom up: lower switches at y 234, lamps at 201, upper
// switches at 155. The first upper switch leads on to the AC bus group.
static ELEMENT_HEADER* const middle_lamp_1_children[] = {
    &middle_upper_switch_1_icon.header, &middle_upper_switch_2_icon.header,
    &middle_upper_switch_3_icon.header, nullptr};
constinit ELEMENT_ICON middle_lamp_1 = frame::icon_element({
    .picture = pic::middle_lamp, .position = {115, 201}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .children = middle_lamp_1_children, .failures = overhead_lamp_failures});

static ELEMENT_HEADER* const middle_upper_switch_1_icon_children[] = {
    &ac_bus_1_lamp.header, &ac_bus_2_lamp.header, &ins_lamp.header, nullptr};
// The two-picture count has to match the pictures behind round_toggle_down: the value selects
// among them, and a value of 1 needs the second.
constinit ELEMENT_ICON middle_upper_switch_1_icon = frame::icon_element({
    .picture = pic::round_toggle_down, .position = {123, 155}, .token = sim::token::middle_upper_switch_1,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving, .children = middle_upper_switch_1_icon_children});

// Only the first bus lamp has children: both bus switches, the first of which carries the volts
// and amps instruments.
static ELEMENT_HEADER* const ac_bus_1_lamp_children[] = {
    &ac_bus_1_switch_icon.header, &ac_bus_2_switch_icon.header, nullptr};
constinit ELEMENT_ICON ac_bus_1_lamp = frame::icon_element({
    .picture = pic::ac_bus_1_lamp, .position = {307, 55}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .children = ac_bus_1_lamp_children, .failures = overhead_lamp_failures});

// The dial has to come before its needle. Siblings are drawn in list order, so with the two
// swapped the face would be painted over the needle. The dial is a leaf, so the chain continues
// through the needle.
static ELEMENT_HEADER* const ac_bus_1_switch_icon_children[] = {
    &ac_volts_dial.header, &ac_volts_needle.header, nullptr};
constinit ELEMENT_ICON ac_bus_1_switch_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {317, 85}, .token = 0, .callback = ac_bus_1_switch_cb,
    .pictures = 2, .image_flags = image_flags::moving, .children = ac_bus_1_switch_icon_children});

// The face lies at {343, 0} and the needle turns about {361, 17}, 18 pixels in and 17 down. The
// pivot and the scale points are panel coordinates too, so moving the dial means moving
// ac_volts_pivot and each point of ac_volts_scale by the same amount.
constinit ELEMENT_STATIC ac_volts_dial = frame::static_element({
    .picture = pic::ac_volts_dial, .position = {343, 0}, .image_flags = image_flags::face});

static ELEMENT_HEADER* const ac_volts_needle_children[] = {
    &guarded_switch_3_icon.header, &guarded_switch_4_icon.header, nullptr};
// The callback's value is looked up in ac_volts_scale: at 100 the needle points at {374, 14}, at
// 125 at {372, 27}. frame::count takes the number of entries, here 3, from the table itself, so an
// added point cannot leave the count behind.
constinit ELEMENT_NEEDLE ac_volts_needle = frame::needle_element({  // pivot 361, 17
    .picture = pic::needle, .position = ac_volts_pivot, .pivot = needle_pivot, .tip = needle_tip,
    .token = 0, .callback = ac_output_cb, .calibration = ac_volts_scale,
    .calibration_entries = frame::count(ac_volts_scale), .image_flags = image_flags::needle,
    .children = ac_volts_needle_children, .failures = overhead_needle_failures});

// The guarded switches are linked in the order 3, 1, 2, 5, with 4 as the sibling of 3. On the
// panel they run 1 to 5 from left to right, so their place is set by x and not by the order here.
static ELEMENT_HEADER* const guarded_switch_3_icon_children[] = {
    &guarded_switch_1_icon.header, &guarded_switch_2_icon.header, &guarded_switch_5_icon.header,
    nullptr};
constinit ELEMENT_ICON guarded_switch_3_icon = frame::icon_element({
    .picture = pic::guarded_switch_guard_down, .position = {138, 83}, .token = sim::token::guarded_switch_3,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving, .children = guarded_switch_3_icon_children});

static ELEMENT_HEADER* const guarded_switch_1_icon_children[] = {
    &guarded_switch_1_lamp.header, &guarded_switch_2_lamp.header, &guarded_switch_5_lamp.header,
    &guarded_switch_3_lamp.header, &guarded_switch_4_lamp.header, nullptr};
// The five guards stand 38 pixels apart, at x 62, 100, 138, 176 and 214, and share one picture.
// Each follows its own token.
constinit ELEMENT_ICON guarded_switch_1_icon = frame::icon_element({
    .picture = pic::guarded_switch_guard_down, .position = {62, 83}, .token = sim::token::guarded_switch_1,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving, .children = guarded_switch_1_icon_children});

// The three upper knobs are reached through the first lamp. The center knob comes first because
// the amps and DC volts instruments hang below it.
static ELEMENT_HEADER* const guarded_switch_1_lamp_children[] = {
    &upper_knob_center_icon.header, &upper_knob_left_icon.header, &upper_knob_right_icon.header,
    nullptr};
constinit ELEMENT_ICON guarded_switch_1_lamp = frame::icon_element({
    .picture = pic::guarded_switch_lamp, .position = {59, 55}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .children = guarded_switch_1_lamp_children,
    .failures = overhead_lamp_failures});

static ELEMENT_HEADER* const upper_knob_center_icon_children[] = {
    &amps_dial_right.header, &amps_needle_right.header, nullptr};
// Value 0 shows this knob vertical, while the left and right knobs beside it show a horizontal
// picture for 0. The same value therefore looks different on the center knob.
constinit ELEMENT_ICON upper_knob_center_icon = frame::icon_element({
    .picture = pic::bus_tie_knob_vertical, .position = {152, 21}, .token = sim::token::bus_tie, .callback = nullptr,
    .pictures = 2,
    .image_flags = image_flags::moving, .children = upper_knob_center_icon_children});

// Both amps faces use one picture, but their pivots sit differently on it: 19 pixels from its left
// edge here and 18 on the left dial. The two tables have to be kept apart for that reason.
constinit ELEMENT_STATIC amps_dial_right = frame::static_element({
    .picture = pic::amps_dial, .position = {250, 48}, .image_flags = image_flags::face});

// From here each needle carries the next instrument's dial and needle, in the order amps right,
// amps left, DC volts right, DC volts left.
static ELEMENT_HEADER* const amps_needle_right_children[] = {
    &amps_dial_left.header, &amps_needle_left.header, nullptr};
// Uses the same callback as the AC volts needle, but reads the result on its own scale. A result
// of 100 puts the volts needle at its 100 mark and this one a fifth of the way from 50 to 300,
// since (100 - 50) / 250 is 0.2. A change to ac_output_cb moves both needles.
constinit ELEMENT_NEEDLE amps_needle_right = frame::needle_element({  // pivot 269, 65
    .picture = pic::needle, .position = amps_right_pivot, .pivot = needle_pivot, .tip = needle_tip,
    .token = 0, .callback = ac_output_cb, .calibration = amps_right_scale,
    .calibration_entries = frame::count(amps_right_scale), .image_flags = image_flags::needle,
    .children = amps_needle_right_children, .failures = overhead_needle_failures});

constinit ELEMENT_STATIC amps_dial_left = frame::static_element({
    .picture = pic::amps_dial, .position = {3, 50}, .image_flags = image_flags::face});

static ELEMENT_HEADER* const amps_needle_left_children[] = {
    &dc_volts_dial_right.header, &dc_volts_needle_right.header, nullptr};
// The one needle that reads a token instead of a callback, so it can show a different current from
// the right one, whose value is computed in ac_output_cb. Its scale reaches from -50 to 300, with
// 0 at {6, 61}.
constinit ELEMENT_NEEDLE amps_needle_left = frame::needle_element({  // pivot 21, 67
    .picture = pic::needle, .position = amps_left_pivot, .pivot = needle_pivot, .tip = needle_tip,
    .token = sim::token::left_amps, .callback = nullptr, .calibration = amps_left_scale,
    .calibration_entries = frame::count(amps_left_scale), .image_flags = image_flags::needle,
    .children = amps_needle_left_children, .failures = overhead_needle_failures});

constinit ELEMENT_STATIC dc_volts_dial_right = frame::static_element({
    .picture = pic::dc_volts_dial, .position = {252, 0}, .image_flags = image_flags::face});

static ELEMENT_HEADER* const dc_volts_needle_right_children[] = {
    &dc_volts_dial_left.header, &dc_volts_needle_left.header, nullptr};
// The scale is far from even: 0 to 20 volts covers a short arc on the left, and the 4 volts from
// 20 to 24 move the target point from {251, 14} to {271, 4}. A small change near 24 volts
// therefore shows clearly.
constinit ELEMENT_NEEDLE dc_volts_needle_right = frame::needle_element({  // pivot 268, 17
    .picture = pic::needle, .position = dc_volts_right_pivot, .pivot = needle_pivot, .tip = needle_tip,
    .token = 0, .callback = dc_volts_right_cb, .calibration = dc_volts_right_scale,
    .calibration_entries = frame::count(dc_volts_right_scale), .image_flags = image_flags::needle,
    .children = dc_volts_needle_right_children, .failures = overhead_needle_failures});

// The last dial, at {4, 1}, where the right one is at {252, 0}. The pivots differ by a pixel in
// height as well, 18 against 17, so needle and face stay together.
constinit ELEMENT_STATIC dc_volts_dial_left = frame::static_element({
    .picture = pic::dc_volts_dial, .position = {4, 1}, .image_flags = image_flags::face});

// The deepest element and the end of the chain, so it has no children list. It has its own
// callback, separate from the right needle's, and the two voltages can differ. The walk now climbs
// back and visits the siblings left over at each level.
constinit ELEMENT_NEEDLE dc_volts_needle_left = frame::needle_element({  // pivot 21, 18
    .picture = pic::needle, .position = dc_volts_left_pivot, .pivot = needle_pivot, .tip = needle_tip,
    .token = 0, .callback = dc_volts_left_cb, .calibration = dc_volts_left_scale,
    .calibration_entries = frame::count(dc_volts_left_scale), .image_flags = image_flags::needle,
    .failures = overhead_needle_failures});

// A leaf worked by its callback alone. It and the right knob stand at the same height, y 5, on
// either side of the center knob.
constinit ELEMENT_ICON upper_knob_left_icon = frame::icon_element({
    .picture = pic::upper_knob_horizontal, .position = {56, 5}, .token = 0, .callback = upper_knob_left_cb,
    .pictures = 2, .image_flags = image_flags::moving});

constinit ELEMENT_ICON upper_knob_right_icon = frame::icon_element({
    .picture = pic::upper_knob_horizontal, .position = {208, 5}, .token = 0, .callback = upper_knob_right_cb,
    .pictures = 2, .image_flags = image_flags::moving});

// The guarded switch lamps share one picture and differ by position, at x 59, 97, 135, 173 and
// 212. The last step is 39 pixels where the others are 38.
constinit ELEMENT_ICON guarded_switch_2_lamp = frame::icon_element({
    .picture = pic::guarded_switch_lamp, .position = {97, 55}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

// No failure list, like guarded_switch_4_lamp.
constinit ELEMENT_ICON guarded_switch_5_lamp = frame::icon_element({
    .picture = pic::guarded_switch_lamp, .position = {212, 55}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp});

constinit ELEMENT_ICON guarded_switch_3_lamp = frame::icon_element({
    .picture = pic::guarded_switch_lamp, .position = {135, 55}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

constinit ELEMENT_ICON guarded_switch_4_lamp = frame::icon_element({
    .picture = pic::guarded_switch_lamp, .position = {173, 55}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp});

constinit ELEMENT_ICON guarded_switch_2_icon = frame::icon_element({
    .picture = pic::guarded_switch_guard_down, .position = {100, 83}, .token = sim::token::guarded_switch_2,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving});

constinit ELEMENT_ICON guarded_switch_5_icon = frame::icon_element({
    .picture = pic::guarded_switch_guard_down, .position = {214, 83}, .token = sim::token::guarded_switch_5,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving});

constinit ELEMENT_ICON guarded_switch_4_icon = frame::icon_element({
    .picture = pic::guarded_switch_guard_down, .position = {176, 83}, .token = sim::token::guarded_switch_4,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving});

// The second bus switch sits one pixel lower than the first, at y 86 against 85. It has its own
// callback, so the two switches move independently.
constinit ELEMENT_ICON ac_bus_2_switch_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {401, 86}, .token = 0, .callback = ac_bus_2_switch_cb,
    .pictures = 2, .image_flags = image_flags::moving});

constinit ELEMENT_ICON ac_bus_2_lamp = frame::icon_element({
    .picture = pic::ac_bus_2_lamp, .position = {390, 56}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

constinit ELEMENT_ICON ins_lamp = frame::icon_element({
    .picture = pic::ins_lamp, .position = {390, 8}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

// The upper switches 2 and 3 are leaves that read their own tokens; the lamps below them are
// separate elements and do not follow these tokens through their records.
constinit ELEMENT_ICON middle_upper_switch_2_icon = frame::icon_element({
    .picture = pic::round_toggle_down, .position = {200, 155}, .token = sim::token::middle_upper_switch_2,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving});

constinit ELEMENT_ICON middle_upper_switch_3_icon = frame::icon_element({
    .picture = pic::round_toggle_down, .position = {275, 155}, .token = sim::token::middle_upper_switch_3,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving});

constinit ELEMENT_ICON middle_lamp_2 = frame::icon_element({
    .picture = pic::middle_lamp, .position = {190, 201}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

constinit ELEMENT_ICON middle_lamp_3 = frame::icon_element({
    .picture = pic::middle_lamp, .position = {266, 201}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

constinit ELEMENT_ICON middle_lower_switch_2_icon = frame::icon_element({
    .picture = pic::long_toggle_down, .position = {199, 234}, .token = sim::token::fuel_switch_middle,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving});

constinit ELEMENT_ICON middle_lower_switch_3_icon = frame::icon_element({
    .picture = pic::long_toggle_down, .position = {274, 234}, .token = sim::token::fuel_switch_right,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving});

// Names token 307 as its source, but shows only what its callback returns.
constinit ELEMENT_ICON middle_knob_right_icon = frame::icon_element({
    .picture = pic::middle_knob_vertical, .position = {228, 285}, .token = sim::token::middle_knobs,
    .callback = middle_knob_right_cb,
    .pictures = 2, .image_flags = image_flags::moving});

constinit ELEMENT_ICON ign_lamp_2 = frame::icon_element({
    .picture = pic::ign_lamp, .position = {36, 220}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

constinit ELEMENT_ICON ign_lamp_3 = frame::icon_element({
    .picture = pic::ign_lamp, .position = {77, 220}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

// The ignition switches 2 and 3 come after the lamps in the walk because the lamps are children of
// switch 1, while these are its siblings.
constinit ELEMENT_ICON ign_switch_2_icon = frame::icon_element({
    .picture = pic::short_toggle_down, .position = {44, 237}, .token = sim::token::ign_switch_middle,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving});

constinit ELEMENT_ICON ign_switch_3_icon = frame::icon_element({
    .picture = pic::short_toggle_down, .position = {85, 237}, .token = sim::token::ign_switch_right,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving});

constinit ELEMENT_ICON ign_button_2_icon = frame::icon_element({
    .picture = pic::ign_button_dark, .position = {37, 285}, .token = sim::token::ign_button_middle, .callback = nullptr,
    .pictures = 2,
    .image_flags = image_flags::lamp});

constinit ELEMENT_ICON ign_button_3_icon = frame::icon_element({
    .picture = pic::ign_button_dark, .position = {78, 285}, .token = sim::token::ign_button_right, .callback = nullptr,
    .pictures = 2,
    .image_flags = image_flags::lamp});

constinit ELEMENT_ICON eng_2_switch_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {357, 301}, .token = 0, .callback = eng_2_switch_cb,
    .pictures = 2, .image_flags = image_flags::moving});

constinit ELEMENT_ICON eng_3_switch_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {395, 301}, .token = 0, .callback = eng_3_switch_cb,
    .pictures = 2, .image_flags = image_flags::moving});

// wings_lamp names the same token as its source, but only this icon has a second picture for the
// value to select.
constinit ELEMENT_ICON wings_switch_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {357, 351}, .token = sim::token::wings_switch, .callback = nullptr,
    .pictures = 2,
    .image_flags = image_flags::moving});

// Flags 0x3, where its neighbours carry 0x7.
constinit ELEMENT_ICON eng_2_lamp = frame::icon_element({
    .picture = pic::eng_2_lamp, .position = {347, 284}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::moving, .failures = overhead_lamp_failures});

constinit ELEMENT_ICON eng_3_lamp = frame::icon_element({
    .picture = pic::eng_3_lamp, .position = {383, 284}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

// One picture over token 141: only its visibility changes.
constinit ELEMENT_ICON wings_lamp = frame::icon_element({
    .picture = pic::wings_lamp, .position = {345, 330}, .token = sim::token::wings_switch, .callback = nullptr,
    .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

constinit ELEMENT_ICON lower_switch_2_icon = frame::icon_element({
    .picture = pic::long_toggle_down, .position = {161, 338}, .token = 0, .callback = lower_switch_2_cb,
    .pictures = 2, .image_flags = image_flags::moving});

constinit ELEMENT_ICON lower_paddle_2_icon = frame::icon_element({
    .picture = pic::paddle_down, .position = {235, 336}, .token = 0, .callback = lower_paddle_2_cb,
    .pictures = 2, .image_flags = image_flags::moving});

constinit ELEMENT_ICON lower_switch_3_icon = frame::icon_element({
    .picture = pic::long_toggle_down, .position = {274, 338}, .token = 0, .callback = lower_switch_3_cb,
    .pictures = 2, .image_flags = image_flags::moving});

// Stands between the two paddles in x, at 214 against 198 and 235, and 30 pixels below them. Its
// record names neither paddle as a source.
constinit ELEMENT_ICON xfr_lamp = frame::icon_element({
    .picture = pic::xfr_lamp, .position = {214, 366}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

constinit ELEMENT_ICON bottom_switch_3_icon = frame::icon_element({
    .picture = pic::short_toggle_down, .position = {93, 401}, .token = sim::token::bottom_switch_3, .callback = nullptr,
    .pictures = 2,
    .image_flags = image_flags::moving});

// Value 0 shows the rocker with its tab at the top. The picture follows the landing light token,
// while ldg_lamp above it has no source and is lit by being shown.
constinit ELEMENT_ICON ldg_switch_icon = frame::icon_element({
    .picture = pic::ldg_rocker_tab_top, .position = {130, 405}, .token = sim::token::landing_lights,
    .callback = nullptr, .pictures = 2,
    .image_flags = image_flags::moving});

constinit ELEMENT_ICON bottom_switch_4_icon = frame::icon_element({
    .picture = pic::long_toggle_down, .position = {178, 398}, .token = sim::token::bottom_switch_4, .callback = nullptr,
    .pictures = 2,
    .image_flags = image_flags::moving});

// Follows the panel lighting token. Nothing in this record ties it to system_diagram, whose
// visibility is handled apart from it.
constinit ELEMENT_ICON diagram_switch_icon = frame::icon_element({
    .picture = pic::long_toggle_down, .position = {220, 398}, .token = sim::token::panel_lighting, .callback = nullptr,
    .pictures = 2,
    .image_flags = image_flags::moving});

constinit ELEMENT_ICON ldg_lamp = frame::icon_element({
    .picture = pic::ldg_lamp, .position = {134, 391}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

constinit ELEMENT_ICON cabin_sign_lamp = frame::icon_element({
    .picture = pic::cabin_sign_lamp, .position = {295, 386}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

constinit ELEMENT_ICON no_smoking_lamp = frame::icon_element({
    .picture = pic::no_smoking_lamp, .position = {336, 386}, .token = 0, .callback = nullptr, .pictures = 1,
    .image_flags = image_flags::lamp, .failures = overhead_lamp_failures});

// The sign switches stand at y 402 and the belts button at 409. All three report through
// callbacks, and their lamps at y 386 are separate records.
constinit ELEMENT_ICON cabin_sign_switch_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {308, 402}, .token = 0, .callback = cabin_sign_switch_cb,
    .pictures = 2, .image_flags = image_flags::moving});

constinit ELEMENT_ICON no_smoking_switch_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {349, 402}, .token = 0, .callback = no_smoking_switch_cb,
    .pictures = 2, .image_flags = image_flags::moving});

constinit ELEMENT_ICON bottom_switch_5_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {389, 395}, .token = 0, .callback = bottom_switch_5_cb,
    .pictures = 2, .image_flags = image_flags::moving});

// The four right switches stand in two pairs, at x 313 and 337 and at x 378 and 402, all at y 150.
constinit ELEMENT_ICON right_switch_2_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {337, 150}, .token = 0, .callback = right_switch_2_cb,
    .pictures = 2, .image_flags = image_flags::moving});

constinit ELEMENT_ICON right_switch_3_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {378, 150}, .token = 0, .callback = right_switch_3_cb,
    .pictures = 2, .image_flags = image_flags::moving});

constinit ELEMENT_ICON right_switch_4_icon = frame::icon_element({
    .picture = pic::toggle_down, .position = {402, 150}, .token = 0, .callback = right_switch_4_cb,
    .pictures = 2, .image_flags = image_flags::moving});
// clang-format on
}  // namespace overhead

// Outside namespace overhead, so the names are qualified. Only the background is passed: every
// other element is reached through the children lists, and one that is in no list is not part of
// the gauge. The mouse areas are a separate argument, so moving an icon does not move the area
// that is clicked. The named arguments supply this gauge's own routines for install, update and
// kill.
KSV80_GAUGE(gauge::name, gauge::width_mm, overhead::overhead_background, overhead::overhead_mouse,
            .install = overhead::overhead_install, .update = overhead::overhead_update,
            .kill = overhead::overhead_kill)
