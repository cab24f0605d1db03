// KSV80_TAT: total air temperature on the left, true airspeed on the right,
// two three-character readouts. The airspeed is computed here from the Mach
// number and the outside air temperature.
#include <math.h>

#include "frame/gauge_frame.h"
#include "frame/simulator.h"

#include "KSV80_TAT_pictures.h"
#include "KSV80_TAT_gauge.h"

namespace pic = KSV80_TAT_pictures;
namespace gauge = KSV80_TAT_gauge;

static constinit MODULE_VAR outside_air_temperature_token =
    frame::token(sim::token::outside_air_temperature);  // 341
static double mach_number = 0;

// Knots from a temperature in degrees Celsius and a Mach number. At or below
// absolute zero there is no speed of sound: the absolute temperature is held
// at zero there, so no square root of a negative number is taken and the
// airspeed reads 0.
static double true_airspeed(double temperature, double mach) {
    double absolute = temperature + 273.15;
    if (absolute < 0) absolute = 0;
    return sqrt(absolute) * (39 * mach);
}

namespace {
extern ELEMENT_STRING tat_readout, tas_readout;  // with the records below
}

static double FSAPI tat_readout_cb(double value) {
    const double temperature = value * 256;
    frame::write_text(tat_readout, "%3.0f", temperature);
    return temperature;
}

// Shows the airspeed but hands the host back the Mach token unchanged.
static double FSAPI tas_readout_cb(double value) {
    frame::read_token(outside_air_temperature_token);
    mach_number = value * 0.000048828125;  // 1 / 20480
    frame::write_text(tas_readout, "%3.0f",
                      true_airspeed(outside_air_temperature_token.var_value, mach_number));
    return value;
}

static const FAILURE_RECORD readout_failures[] = {frame::lamp_failure, frame::failure_list_end};

namespace {
// clang-format off
constinit ELEMENT_STRING tat_readout = frame::string_element({
    .position = {17, 17}, .box = {25, 15}, .token = sim::token::total_air_temperature, .callback = tat_readout_cb,
    .max_chars = 3, .image_flags = image_flags::text, .failures = readout_failures});
constinit ELEMENT_STRING tas_readout = frame::string_element({
    .position = {55, 17}, .box = {25, 15}, .token = sim::token::mach, .callback = tas_readout_cb,
    .max_chars = 3, .image_flags = image_flags::text, .failures = readout_failures});
// clang-format on
}  // namespace

// clang-format off
static ELEMENT_HEADER* const tat_tas_readouts[] = {&tat_readout.header, &tas_readout.header,
                                                   nullptr};

static constinit ELEMENT_STATIC tat_tas_background = frame::static_element({
    .picture = pic::tat_tas_background, .position = {0, 0}, .image_flags = image_flags::still,
    .children = tat_tas_readouts});

static constinit MOUSERECT tat_tas_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0),
    frame::parent_area({5, 5, 40, 40}, 0xAB39),   // total air temperature
    frame::parent_end(),
    frame::parent_area({50, 5, 40, 40}, 0xAB02),  // true airspeed
    frame::parent_end(),
    frame::parent_end(),
    frame::list_end(),
};
// clang-format on

KSV80_GAUGE(gauge::name, gauge::width_mm, tat_tas_background, tat_tas_mouse)
