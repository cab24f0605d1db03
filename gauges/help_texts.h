// The tooltip texts our host shows for the gauges' help ids: one table for
// every help id a gauge's mouse area list carries.
#ifndef KSV80_GAUGES_HELP_TEXTS_H
#define KSV80_GAUGES_HELP_TEXTS_H

#include <cstdint>

namespace cockpit {

struct HelpText {
    uint32_t id;
    const char* text;
};

inline constexpr HelpText help_texts[] = {
    // Engine instruments, one row each.
    {0xAB21, "N1: fan speed, percent (engines 1, 2, 3)"},
    {0xAB23, "ITT: interstage turbine temperature, degrees C"},
    {0xAB22, "N2: core speed, percent"},
    {0xAB28, "Fuel flow, pounds per hour"},
    {0xAB26, "Fuel quantity of each engine's tank, pounds"},
    {0xAB4E, "Oil temperature and oil pressure"},
    // Thrust levers.
    {0xAB6E, "Thrust levers: drag up for more thrust"},
    // Readouts.
    {0xAB39, "Total air temperature, degrees C"},
    {0xAB02, "True airspeed, knots"},
    // Annunciator.
    {0xAA39, "Annunciator lamp test"},
    // Flaps, trim, air brakes.
    {0xAA58, "Flap and slat position, air brake and gear lights (click to test the gear lights)"},
    {0xAB7E, "Flap lever: click above to retract, below to extend one detent"},
    {0xAB62, "Air brake lever"},
    {0xAB5F, "Aileron trim"},
    {0xAB7B, "Rudder trim"},
    {0xAB56, "Stabilizer trim"},
    // Gear and parking brake.
    {0xAB30, "Landing gear lever"},
    {0xAB51, "Parking brake"},
    // Window buttons.
    {0x98CE, "Show or hide the overhead panel"},
    {0x98CC, "Show or hide the yoke"},
    // Overhead panel.
    {0xAB7F, "Generators (guarded switches): GEN 1, GEN 2, GEN 3"},
    {0xAB13, "APU and ground power (guarded switches)"},
    {0xAA42, "Fuel pumps 1, 2, 3"},
    {0xAB14, "Fuel switches, engines 1, 2, 3"},
    {0xAB2E, "Fuel crossfeed: XFEED 1, XFEED 3"},
    {0xAA44, "Ignition switches, engines 1, 2, 3"},
    {0xAB65,
     "Engine start buttons 1, 2, 3: need the APU or ground power and the engine's IGN switch on; "
     "hold until the engine runs (fuel switch on to light)"},
    {0xAB1A, "Anti-ice: engines 1, 2, 3 and wings"},
    {0xAB57, "Battery"},
    {0xAB3F, "Spare switch (INOP)"},
    {0xAB3D, "Spare switch (INOP)"},
    {0xAB3E, "Landing lights"},
    {0xAB43, "Spare switch (INOP)"},
    {0xAB40, "Panel lighting (PNL LT)"},
};

// The text for a help id, or nullptr for an id the table does not hold.
constexpr const char* help_text(uint32_t id) {
    for (const HelpText& h : help_texts)
        if (h.id == id) return h.text;
    return nullptr;
}

}  // namespace cockpit

#endif  // KSV80_GAUGES_HELP_TEXTS_H
