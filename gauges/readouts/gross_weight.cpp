// KSV80_Gross_Weight: the load set with the knob (upper readout) and the
// aircraft's gross weight (lower readout). The load is the gauge's own; the
// simulator only gives the fuel quantity.
#include "frame/gauge_frame.h"
#include "frame/simulator.h"

#include "KSV80_Gross_Weight_pictures.h"
#include "KSV80_Gross_Weight_gauge.h"

namespace pic = KSV80_Gross_Weight_pictures;
namespace gauge = KSV80_Gross_Weight_gauge;

constexpr double base_weight = 21870;
constexpr double payload_step = 100;
constexpr double fuel_weight_factor = 6.6016;  // pounds per gallon
constexpr double asterisk_threshold = 38800;
constexpr double knob_limit = 45000;

static double payload = 1760;
static double gross_weight = 0;
static constinit MODULE_VAR fuel_total_token = frame::token(sim::token::fuel_total);  // 386

namespace {
extern ELEMENT_STRING gross_weight_readout, payload_readout;  // with the records below
}

// The weight of the fuel the token gives, and the total with a load: each a
// double, on every target, as the limits they are compared with.
static double fuel_weight() {
    return frame::stored(frame::read_token(fuel_total_token) * fuel_weight_factor);
}

static double total_weight(double load) {
    return frame::stored(base_weight + load + fuel_weight());
}

static void FSAPI gross_weight_update() {
    frame::standard_update();
    gross_weight = total_weight(payload);
}

static double FSAPI gross_weight_readout_cb(double) {
    frame::write_text(gross_weight_readout,
                      gross_weight > asterisk_threshold ? "*%5.0f*" : " %5.0f ", gross_weight);
    return gross_weight;
}

static double FSAPI payload_readout_cb(double) {
    frame::write_text(payload_readout, "%5.0f", payload);
    return payload;
}

static int32_t FSAPI payload_decrease_click(PIXPOINT*, FLAGS32) {
    payload -= payload_step;
    if (payload < 0) payload = 0;
    return 0;
}

// Takes the step back when the fresh total would pass the limit; a total
// that cannot be known (the fuel token not a number) takes it back too.
static int32_t FSAPI payload_increase_click(PIXPOINT*, FLAGS32) {
    payload += payload_step;
    if (!(total_weight(payload) <= knob_limit)) payload -= payload_step;
    return 0;
}

static const FAILURE_RECORD readout_failures[] = {frame::lamp_failure, frame::failure_list_end};

namespace {
// clang-format off
constinit ELEMENT_STRING payload_readout = frame::string_element({
    .position = {30, 20}, .box = {78, 21}, .token = 0, .callback = payload_readout_cb,
    .max_chars = 5, .image_flags = image_flags::text, .failures = readout_failures});
ELEMENT_HEADER* const gross_weight_readout_children[] = {&payload_readout.header, nullptr};
constinit ELEMENT_STRING gross_weight_readout = frame::string_element({
    .position = {22, 38}, .box = {100, 22}, .token = 0, .callback = gross_weight_readout_cb,
    .max_chars = 7, .image_flags = image_flags::text, .children = gross_weight_readout_children,
    .failures = readout_failures});
// clang-format on
}  // namespace

// clang-format off
static ELEMENT_HEADER* const gross_weight_readouts[] = {&gross_weight_readout.header, nullptr};

static constinit ELEMENT_STATIC gross_weight_background = frame::static_element({
    .picture = pic::gross_weight_background, .position = {0, 0}, .image_flags = image_flags::still,
    .children = gross_weight_readouts});

static constinit MOUSERECT gross_weight_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0),
    frame::child_handler({28, 56, 36, 28}, CURSOR_LEFTARROW, MOUSE_LEFTSINGLE | MOUSE_REPEAT,
                         payload_decrease_click),
    frame::child_handler({75, 56, 36, 28}, CURSOR_RIGHTARROW, MOUSE_LEFTSINGLE | MOUSE_REPEAT,
                         payload_increase_click),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

KSV80_GAUGE(gauge::name, gauge::width_mm, gross_weight_background, gross_weight_mouse,
            .update = gross_weight_update)
