// KSV80_Engine: the engine instrument panel, eighteen dials in six rows of
// three (one column per engine) and the three N1 readouts. It only displays:
// the needle callbacks convert the simulator's units and hold each needle on
// its dial, the readout callbacks print N1, and the mouse areas are tooltips.
#include <math.h>

#include "gauges/engine/engine_calibrations.h"
#include "frame/gauge_frame.h"
#include "frame/simulator.h"

#include "KSV80_Engine_gauge.h"

namespace gauge = KSV80_Engine_gauge;
using namespace engine;

// Degrees Rankine to degrees Celsius; 5/9 as a double.
static double celsius_from_rankine(double rankine) {
    // Subtracting 459.67 gives Fahrenheit, and subtracting 32 moves the zero to the freezing point
    // before scaling. For example, 671.67 becomes 212, then 180, then 100 degrees Celsius. An
    // input of 0 gives about -273, which the needle callbacks raise to 0 through limited().
    return (rankine - 459.67 - 32) * 0.5555555555555556;
}

// Holds a needle on its dial: the upper limit first, then 0. A value that is
// not a number stands at 0.
static double limited(double value, double upper) {
    // With an upper limit of 110, 118 becomes 110 and 64 passes unchanged. Positive infinity also
    // ends at the limit.
    if (value > upper) value = upper;
    if (value < 0) value = 0;
    // A NaN compares false with everything, so it passes both tests above untouched and has to be
    // caught here.
    return isnan(value) ? 0 : value;
}

// The limit equals the last value in the three N1 scales, so the two must change together. The
// value is already in percent and needs no conversion; 113 puts the needle on the 110 point.
static double FSAPI n1_needle_cb(MODULE_VAR* percent) { return limited(percent->var_value, 110); }

// The same limit as for N1, but matched to the end of the N2 scales, so either row can be changed
// without touching the other.
static double FSAPI n2_needle_cb(MODULE_VAR* percent) { return limited(percent->var_value, 110); }

static double FSAPI itt_needle_cb(MODULE_VAR* rankine) {
    // Convert first, then limit, because the limit is in Celsius like the scale. A reading of
    // 1391.67 Rankine gives 500; anything below 491.67 Rankine is negative in Celsius and stands
    // at 0.
    return limited(celsius_from_rankine(rankine->var_value), 1000);
}

static double FSAPI fuel_flow_needle_cb(MODULE_VAR* pounds_per_hour) {
    // The value is in the scale's own unit already, so only the limit applies; 2300 is held at
    // 2000, the last entry of the fuel flow scales.
    return limited(pounds_per_hour->var_value, 2000);
}

// The tank needles stop a little past the 5 mark of a dial printed to 6: the
// outer tanks at 5050 pounds, the middle one at 5182.
static double FSAPI fuel_quantity_outer_cb(MODULE_VAR* gallons) {
    // The factor turns gallons into the pounds of the scale, and the limit is applied to pounds.
    // 500 gallons give 3300.8 pounds; 765 gallons give 5050.2 and are held at 5050, so a fuller
    // tank no longer moves the needle.
    return limited(gallons->var_value * 6.6016, 5050);
}

static double FSAPI fuel_quantity_middle_cb(MODULE_VAR* gallons) {
    // Same factor as for the outer tanks, which keeps the three dials comparable; only the stop
    // differs. It is reached at about 785 gallons, since 785 * 6.6016 is 5182.3.
    return limited(gallons->var_value * 6.6016, 5182);
}

static double FSAPI oil_temperature_needle_cb(MODULE_VAR* rankine) {
    // 150 is the top entry of the oil temperature scales and corresponds to 761.67 Rankine.
    // Temperatures below freezing are held at 0, the bottom of the dial.
    return limited(celsius_from_rankine(rankine->var_value), 150);
}

// Pounds per square foot to psi; the needle stops at 55 on a scale printed to 70.
static double FSAPI oil_pressure_needle_cb(MODULE_VAR* pounds_per_square_foot) {
    // A square foot has 144 square inches, so 5760 becomes 40 psi. The stop is reached at 7920.
    // The limit works on the value, not on the table position, so it holds even though the
    // pressure scales list their highest value first.
    return limited(pounds_per_square_foot->var_value / 144, 55);
}

namespace {
// Each readout callback writes into its element, and each element's initializer names its
// callback, so one side has to be declared ahead. The unnamed namespace keeps the names private to
// this source file while still allowing an extern declaration, which static would not.
extern ELEMENT_STRING n1_readout_left, n1_readout_middle, n1_readout_right;  // below
}

// The readouts print N1 as it comes, unlimited; a value that does not fit
// in three characters shows as dashes.
static double FSAPI n1_readout_left_cb(double percent) {
    // The format rounds to a whole number and pads with zeros to three places: 7.4 prints as 007,
    // 98.6 as 099. From 1000 upward the text has four characters and exceeds the element's
    // max_chars of 3.
    frame::write_text(n1_readout_left, "%03.0f", percent);
    // The value goes back unchanged; the rounding affects only the printed text.
    return percent;
}

static double FSAPI n1_readout_middle_cb(double percent) {
    // The target must be the element that has this callback, since the function receives only the
    // number and cannot tell which column it serves. That is why there are three callbacks here,
    // while the needles of a row can share one.
    frame::write_text(n1_readout_middle, "%03.0f", percent);
    return percent;
}

static double FSAPI n1_readout_right_cb(double percent) {
    // Uses the same format as the other two columns, so 104.2 prints as 104 in each of them.
    frame::write_text(n1_readout_right, "%03.0f", percent);
    return percent;
}

// clang-format off
static const FAILURE_RECORD needle_failures[] = {frame::needle_failure, frame::failure_list_end};
// Readouts take the lamp failure where needles take the needle failure. The end record closes the
// list, so further records belong before it.
static const FAILURE_RECORD readout_failures[] = {frame::lamp_failure, frame::failure_list_end};

// ---- Row 1: N1, needles drawn over the readouts.
static constinit ELEMENT_NEEDLE n1_needle_left = frame::needle_element({
    .picture = pic::engine_rpm_needle, .position = n1_left_pivot,
    .pivot = rpm_needle_pivot, .tip = rpm_needle_tip, .token = sim::token::n1_left, .callback = n1_needle_cb,
    .calibration = n1_left_scale, .calibration_entries = frame::count(n1_left_scale),
    .image_flags = image_flags::needle, .failures = needle_failures});
// The position is where the pivot stands on the gauge, while pivot and tip are points inside the
// needle picture. Position, token and calibration must all belong to the same column; the rest is
// shared across the row.
static constinit ELEMENT_NEEDLE n1_needle_middle = frame::needle_element({
    .picture = pic::engine_rpm_needle, .position = n1_middle_pivot,
    .pivot = rpm_needle_pivot, .tip = rpm_needle_tip, .token = sim::token::n1_middle, .callback = n1_needle_cb,
    .calibration = n1_middle_scale, .calibration_entries = frame::count(n1_middle_scale),
    .image_flags = image_flags::needle, .failures = needle_failures});
// The scale points are gauge coordinates, so they move with the pivot. In each N1 column the 0
// point lies 34 left of and 20 below the pivot: here {231, 71} against {265, 51}. Shifting a dial
// means shifting its pivot and its scale by the same amount.
static constinit ELEMENT_NEEDLE n1_needle_right = frame::needle_element({
    .picture = pic::engine_rpm_needle, .position = n1_right_pivot,
    .pivot = rpm_needle_pivot, .tip = rpm_needle_tip, .token = sim::token::n1_right, .callback = n1_needle_cb,
    .calibration = n1_right_scale, .calibration_entries = frame::count(n1_right_scale),
    .image_flags = image_flags::needle, .failures = needle_failures});

// The null entry ends the list, as in every child list here. These needles hang under a readout
// because they can cross it: on its way to the 110 point the left needle passes over the upper
// right corner of the left box, which begins at y 64.
static ELEMENT_HEADER* const n1_needles[] = {
    &n1_needle_left.header, &n1_needle_middle.header, &n1_needle_right.header, nullptr};
// clang-format on

namespace {
// clang-format off
constinit ELEMENT_STRING n1_readout_left = frame::string_element({
    .position = n1_readout_left_position, .box = n1_readout_box, .token = sim::token::n1_left,
    .callback = n1_readout_left_cb, .max_chars = 3, .image_flags = image_flags::text,
    .children = n1_needles, .failures = readout_failures});
// clang-format on
}  // namespace

// The readouts form a chain, right over middle over left, with the needles below the left one.
// That makes every readout an ancestor of all three needles; as siblings, only the left one would
// be.
static ELEMENT_HEADER* const n1_readout_middle_children[] = {&n1_readout_left.header, nullptr};

namespace {
// clang-format off
constinit ELEMENT_STRING n1_readout_middle = frame::string_element({
    .position = n1_readout_middle_position, .box = n1_readout_box, .token = sim::token::n1_middle,
    .callback = n1_readout_middle_cb, .max_chars = 3, .image_flags = image_flags::text,
    .children = n1_readout_middle_children, .failures = readout_failures});
// clang-format on
}  // namespace

// Second link of the chain: the middle readout brings the left one and the N1 needles with it.
static ELEMENT_HEADER* const n1_readout_right_children[] = {&n1_readout_middle.header, nullptr};

namespace {
// clang-format off
constinit ELEMENT_STRING n1_readout_right = frame::string_element({
    .position = n1_readout_right_position, .box = n1_readout_box, .token = sim::token::n1_right,
    .callback = n1_readout_right_cb, .max_chars = 3, .image_flags = image_flags::text,
    .children = n1_readout_right_children, .failures = readout_failures});
// clang-format on
}  // namespace

// clang-format off
static ELEMENT_HEADER* const n1_dial_faces_children[] = {&n1_readout_right.header, nullptr};

// One picture holds the three faces of the row. It hangs below the left ITT needle, so the N1 row
// is the deepest part of the element tree.
static constinit ELEMENT_STATIC n1_dial_faces = frame::static_element({
    .picture = pic::engine_n1_faces, .position = n1_faces_position, .image_flags = image_flags::face,
    .children = n1_dial_faces_children});

// ---- Row 2: ITT.
static ELEMENT_HEADER* const itt_needle_left_children[] = {&n1_dial_faces.header, nullptr};

// This needle also carries the whole N1 row as its child. Taking it out of the tree would take row
// 1 off the panel too, unless that row is attached elsewhere.
static constinit ELEMENT_NEEDLE itt_needle_left = frame::needle_element({
    .picture = pic::engine_itt_needle, .position = itt_left_pivot,
    .pivot = itt_needle_pivot, .tip = itt_needle_tip, .token = sim::token::itt_left, .callback = itt_needle_cb,
    .calibration = itt_left_scale, .calibration_entries = frame::count(itt_left_scale),
    .image_flags = image_flags::needle, .children = itt_needle_left_children, .failures = needle_failures});
// Has no children; the row above hangs from the left needle alone, so that it appears in the tree
// once.
static constinit ELEMENT_NEEDLE itt_needle_middle = frame::needle_element({
    .picture = pic::engine_itt_needle, .position = itt_middle_pivot,
    .pivot = itt_needle_pivot, .tip = itt_needle_tip, .token = sim::token::itt_middle, .callback = itt_needle_cb,
    .calibration = itt_middle_scale, .calibration_entries = frame::count(itt_middle_scale),
    .image_flags = image_flags::needle, .failures = needle_failures});
// All three ITT scales have the same shape around their pivots: 0 lies 40 to the left at pivot
// height, and 1000 lies 25 right and 33 below.
static constinit ELEMENT_NEEDLE itt_needle_right = frame::needle_element({
    .picture = pic::engine_itt_needle, .position = itt_right_pivot,
    .pivot = itt_needle_pivot, .tip = itt_needle_tip, .token = sim::token::itt_right, .callback = itt_needle_cb,
    .calibration = itt_right_scale, .calibration_entries = frame::count(itt_right_scale),
    .image_flags = image_flags::needle, .failures = needle_failures});

// The needles of this row are siblings, and the left one brings the N1 row along.
static ELEMENT_HEADER* const itt_dial_faces_children[] = {
    &itt_needle_left.header, &itt_needle_middle.header, &itt_needle_right.header, nullptr};

// The pivots and scales are not relative to this picture. The left pivot {56, 161} lies 42 right
// of and 42 below its corner {14, 119}, so moving the picture alone would leave the needles off
// their dials.
static constinit ELEMENT_STATIC itt_dial_faces = frame::static_element({
    .picture = pic::engine_itt_faces, .position = itt_faces_position, .image_flags = image_flags::face,
    .children = itt_dial_faces_children});

// ---- Row 3: N2.
static ELEMENT_HEADER* const n2_needle_left_children[] = {&itt_dial_faces.header, nullptr};

// Uses the same needle picture, pivot and tip as N1, so a change to that picture affects both
// rows. Its child is the complete ITT row, with N1 below that.
static constinit ELEMENT_NEEDLE n2_needle_left = frame::needle_element({
    .picture = pic::engine_rpm_needle, .position = n2_left_pivot,
    .pivot = rpm_needle_pivot, .tip = rpm_needle_tip, .token = sim::token::n2_left, .callback = n2_needle_cb,
    .calibration = n2_left_scale, .calibration_entries = frame::count(n2_left_scale),
    .image_flags = image_flags::needle, .children = n2_needle_left_children, .failures = needle_failures});
static constinit ELEMENT_NEEDLE n2_needle_middle = frame::needle_element({
    .picture = pic::engine_rpm_needle, .position = n2_middle_pivot,
    .pivot = rpm_needle_pivot, .tip = rpm_needle_tip, .token = sim::token::n2_middle, .callback = n2_needle_cb,
    .calibration = n2_middle_scale, .calibration_entries = frame::count(n2_middle_scale),
    .image_flags = image_flags::needle, .failures = needle_failures});
// The N2 columns are not exact copies of each other: the 100 point lies 37 right of the pivot here
// but 39 in the other two. Each needle therefore needs its own table, not a shifted copy.
static constinit ELEMENT_NEEDLE n2_needle_right = frame::needle_element({
    .picture = pic::engine_rpm_needle, .position = n2_right_pivot,
    .pivot = rpm_needle_pivot, .tip = rpm_needle_tip, .token = sim::token::n2_right, .callback = n2_needle_cb,
    .calibration = n2_right_scale, .calibration_entries = frame::count(n2_right_scale),
    .image_flags = image_flags::needle, .failures = needle_failures});

static ELEMENT_HEADER* const n2_dial_faces_children[] = {
    &n2_needle_left.header, &n2_needle_middle.header, &n2_needle_right.header, nullptr};

// The parent of the N2 needles, and through the left one of rows 1 and 2 as well.
static constinit ELEMENT_STATIC n2_dial_faces = frame::static_element({
    .picture = pic::engine_n2_faces, .position = n2_faces_position, .image_flags = image_flags::face,
    .children = n2_dial_faces_children});

// ---- Row 4: fuel flow.
static ELEMENT_HEADER* const fuel_flow_needle_left_children[] = {&n2_dial_faces.header, nullptr};

// Carries the N2 row, by the same pattern as the left needles of rows 2 and 3.
static constinit ELEMENT_NEEDLE fuel_flow_needle_left = frame::needle_element({
    .picture = pic::engine_fuel_flow_needle, .position = fuel_flow_left_pivot,
    .pivot = fuel_flow_needle_pivot, .tip = fuel_flow_needle_tip, .token = sim::token::fuel_flow_left,
    .callback = fuel_flow_needle_cb, .calibration = fuel_flow_left_scale,
    .calibration_entries = frame::count(fuel_flow_left_scale), .image_flags = image_flags::needle,
    .children = fuel_flow_needle_left_children, .failures = needle_failures});
static constinit ELEMENT_NEEDLE fuel_flow_needle_middle = frame::needle_element({
    .picture = pic::engine_fuel_flow_needle, .position = fuel_flow_middle_pivot,
    .pivot = fuel_flow_needle_pivot, .tip = fuel_flow_needle_tip, .token = sim::token::fuel_flow_middle,
    .callback = fuel_flow_needle_cb, .calibration = fuel_flow_middle_scale,
    .calibration_entries = frame::count(fuel_flow_middle_scale), .image_flags = image_flags::needle,
    .failures = needle_failures});
// The end points differ by a pixel between columns: 35 left and 34 right of the pivot here, 36 and
// 33 in the middle. The entry count is taken from the same table as the calibration, so the two
// must name the same array.
static constinit ELEMENT_NEEDLE fuel_flow_needle_right = frame::needle_element({
    .picture = pic::engine_fuel_flow_needle, .position = fuel_flow_right_pivot,
    .pivot = fuel_flow_needle_pivot, .tip = fuel_flow_needle_tip, .token = sim::token::fuel_flow_right,
    .callback = fuel_flow_needle_cb, .calibration = fuel_flow_right_scale,
    .calibration_entries = frame::count(fuel_flow_right_scale), .image_flags = image_flags::needle,
    .failures = needle_failures});

static ELEMENT_HEADER* const fuel_flow_dial_faces_children[] = {
    &fuel_flow_needle_left.header, &fuel_flow_needle_middle.header,
    &fuel_flow_needle_right.header, nullptr};

// Becomes the child of the left fuel quantity needle, which links rows 1 to 4 to the rest of the
// panel.
static constinit ELEMENT_STATIC fuel_flow_dial_faces = frame::static_element({
    .picture = pic::engine_fuel_flow_faces, .position = fuel_flow_faces_position,
    .image_flags = image_flags::face, .children = fuel_flow_dial_faces_children});

// ---- Row 5: fuel quantity, each needle the parent of the next.
static ELEMENT_HEADER* const fuel_quantity_needle_left_children[] = {
    &fuel_flow_dial_faces.header, nullptr};

// The innermost needle of this row's chain; the fuel flow row hangs from it. It takes the outer
// tank callback, with the stop at 5050.
static constinit ELEMENT_NEEDLE fuel_quantity_needle_left = frame::needle_element({
    .picture = pic::engine_fuel_quantity_needle, .position = fuel_quantity_left_pivot,
    .pivot = fuel_quantity_needle_pivot, .tip = fuel_quantity_needle_tip, .token = sim::token::fuel_tank_left,
    .callback = fuel_quantity_outer_cb, .calibration = fuel_quantity_left_scale,
    .calibration_entries = frame::count(fuel_quantity_left_scale), .image_flags = image_flags::needle,
    .children = fuel_quantity_needle_left_children, .failures = needle_failures});

// The left needle is a child of the middle one here, not its sibling, so the order of the
// definitions follows the chain: left, middle, right.
static ELEMENT_HEADER* const fuel_quantity_needle_middle_children[] = {
    &fuel_quantity_needle_left.header, nullptr};

// The only needle with the middle tank's callback. Its scale still ends at 6000 like the outer
// ones, so the stop at 5182 comes from the callback and not from the table.
static constinit ELEMENT_NEEDLE fuel_quantity_needle_middle = frame::needle_element({
    .picture = pic::engine_fuel_quantity_needle, .position = fuel_quantity_middle_pivot,
    .pivot = fuel_quantity_needle_pivot, .tip = fuel_quantity_needle_tip, .token = sim::token::fuel_tank_middle,
    .callback = fuel_quantity_middle_cb, .calibration = fuel_quantity_middle_scale,
    .calibration_entries = frame::count(fuel_quantity_middle_scale), .image_flags = image_flags::needle,
    .children = fuel_quantity_needle_middle_children, .failures = needle_failures});

static ELEMENT_HEADER* const fuel_quantity_needle_right_children[] = {
    &fuel_quantity_needle_middle.header, nullptr};

// The outermost needle of the chain, and back to the outer tank callback that the left one uses.
static constinit ELEMENT_NEEDLE fuel_quantity_needle_right = frame::needle_element({
    .picture = pic::engine_fuel_quantity_needle, .position = fuel_quantity_right_pivot,
    .pivot = fuel_quantity_needle_pivot, .tip = fuel_quantity_needle_tip, .token = sim::token::fuel_tank_right,
    .callback = fuel_quantity_outer_cb, .calibration = fuel_quantity_right_scale,
    .calibration_entries = frame::count(fuel_quantity_right_scale), .image_flags = image_flags::needle,
    .children = fuel_quantity_needle_right_children, .failures = needle_failures});

// One entry is enough, since the right needle leads to the middle one and that to the left.
// Listing the others here as well would put them in the tree twice.
static ELEMENT_HEADER* const fuel_quantity_dial_faces_children[] = {
    &fuel_quantity_needle_right.header, nullptr};

static constinit ELEMENT_STATIC fuel_quantity_dial_faces = frame::static_element({
    .picture = pic::engine_fuel_quantity_faces, .position = fuel_quantity_faces_position,
    .image_flags = image_flags::face, .children = fuel_quantity_dial_faces_children});

// ---- Row 6: oil, temperature and pressure needles on one pivot per dial.
static ELEMENT_HEADER* const oil_temperature_needle_left_children[] = {
    &fuel_quantity_dial_faces.header, nullptr};

// The scale's end points lie 9 left of the pivot, 40 below it for 0 and 40 above it for 150. The
// fuel quantity row hangs from this needle.
static constinit ELEMENT_NEEDLE oil_temperature_needle_left = frame::needle_element({
    .picture = pic::engine_oil_needle, .position = oil_left_pivot,
    .pivot = oil_needle_pivot, .tip = oil_needle_tip, .token = sim::token::oil_temperature_left,
    .callback = oil_temperature_needle_cb, .calibration = oil_temperature_left_scale,
    .calibration_entries = frame::count(oil_temperature_left_scale), .image_flags = image_flags::needle,
    .children = oil_temperature_needle_left_children, .failures = needle_failures});
// Shares its pivot and picture with the temperature needle, but its scale lies on the other side,
// 9 right of the pivot. Values fall along this table, from 70 to 0, so sorting it by value would
// reverse the clockwise order it relies on.
static constinit ELEMENT_NEEDLE oil_pressure_needle_left = frame::needle_element({
    .picture = pic::engine_oil_needle, .position = oil_left_pivot,
    .pivot = oil_needle_pivot, .tip = oil_needle_tip, .token = sim::token::oil_pressure_left,
    .callback = oil_pressure_needle_cb, .calibration = oil_pressure_left_scale,
    .calibration_entries = frame::count(oil_pressure_left_scale), .image_flags = image_flags::needle,
    .failures = needle_failures});
static constinit ELEMENT_NEEDLE oil_temperature_needle_middle = frame::needle_element({
    .picture = pic::engine_oil_needle, .position = oil_middle_pivot,
    .pivot = oil_needle_pivot, .tip = oil_needle_tip, .token = sim::token::oil_temperature_middle,
    .callback = oil_temperature_needle_cb, .calibration = oil_temperature_middle_scale,
    .calibration_entries = frame::count(oil_temperature_middle_scale), .image_flags = image_flags::needle,
    .failures = needle_failures});
// In this column the pressure points lie 7 right of the pivot and the temperature points 10 left,
// unlike the even 9 and 9 of the left dial.
static constinit ELEMENT_NEEDLE oil_pressure_needle_middle = frame::needle_element({
    .picture = pic::engine_oil_needle, .position = oil_middle_pivot,
    .pivot = oil_needle_pivot, .tip = oil_needle_tip, .token = sim::token::oil_pressure_middle,
    .callback = oil_pressure_needle_cb, .calibration = oil_pressure_middle_scale,
    .calibration_entries = frame::count(oil_pressure_middle_scale), .image_flags = image_flags::needle,
    .failures = needle_failures});
static constinit ELEMENT_NEEDLE oil_temperature_needle_right = frame::needle_element({
    .picture = pic::engine_oil_needle, .position = oil_right_pivot,
    .pivot = oil_needle_pivot, .tip = oil_needle_tip, .token = sim::token::oil_temperature_right,
    .callback = oil_temperature_needle_cb, .calibration = oil_temperature_right_scale,
    .calibration_entries = frame::count(oil_temperature_right_scale), .image_flags = image_flags::needle,
    .failures = needle_failures});
// Repeats the offsets of the middle column: {277, 540} is 7 right of and 40 above the pivot {270,
// 580}.
static constinit ELEMENT_NEEDLE oil_pressure_needle_right = frame::needle_element({
    .picture = pic::engine_oil_needle, .position = oil_right_pivot,
    .pivot = oil_needle_pivot, .tip = oil_needle_tip, .token = sim::token::oil_pressure_right,
    .callback = oil_pressure_needle_cb, .calibration = oil_pressure_right_scale,
    .calibration_entries = frame::count(oil_pressure_right_scale), .image_flags = image_flags::needle,
    .failures = needle_failures});

// Six siblings, two for each dial. Only the first has children, so rows 1 to 5 enter the tree
// through it.
static ELEMENT_HEADER* const oil_dial_faces_children[] = {
    &oil_temperature_needle_left.header,   &oil_pressure_needle_left.header,
    &oil_temperature_needle_middle.header, &oil_pressure_needle_middle.header,
    &oil_temperature_needle_right.header,  &oil_pressure_needle_right.header,
    nullptr};

// The topmost row in the tree, directly below the background, although it is the lowest on the
// panel.
static constinit ELEMENT_STATIC oil_dial_faces = frame::static_element({
    .picture = pic::engine_oil_faces, .position = oil_faces_position, .image_flags = image_flags::face,
    .children = oil_dial_faces_children});

// ---- The panel.
static ELEMENT_HEADER* const engine_panel_children[] = {&oil_dial_faces.header, nullptr};

// The root of the tree, and the only drawn element handed to KSV80_GAUGE; everything else is
// reached through child lists, from the oil row up to N1. It stands at {0, 0}, so points of the
// background picture and points on the gauge are the same, which the calibrations depend on.
static constinit ELEMENT_STATIC engine_panel_background = frame::static_element({
    .picture = pic::engine_panel, .position = {0, 0}, .image_flags = image_flags::still,
    .children = engine_panel_children});

// Tooltips only: one group per row.
static constinit MOUSERECT engine_panel_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0),
    frame::parent_area({12, 10, 298, 76}, 0xAB21),   // N1
    frame::parent_end(),
    frame::parent_area({12, 119, 298, 87}, 0xAB23),  // ITT
    frame::parent_end(),
    frame::parent_area({12, 222, 298, 87}, 0xAB22),  // N2
    frame::parent_end(),
    frame::parent_area({12, 328, 298, 87}, 0xAB28),  // fuel flow
    frame::parent_end(),
    frame::parent_area({12, 432, 298, 87}, 0xAB26),  // fuel quantity
    frame::parent_end(),
    frame::parent_area({12, 536, 298, 87}, 0xAB4E),  // oil
    frame::parent_end(),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

KSV80_GAUGE(gauge::name, gauge::width_mm, engine_panel_background, engine_panel_mouse)
