// The table of meanings: every token the gauges read, with its unit, range,
// value in the cold and cruise states and what changes it; every key event
// they send, with what it does to which token; the positions that travel;
// and each engine's tokens.
#include "model/meanings.h"

#include <algorithm>
#include <array>

#include "frame/simulator.h"

namespace model {

namespace t = sim::token;
namespace e = sim::event;

namespace {

// The empty value for the cold and cruise columns, which are std::optional<double>. Zero cannot
// mark a derived value, since it is a real state: the throttles start cold at 0. In every row that
// uses it, both columns are derived. Code that sets up a state must test the optional before it
// reads a number from it.
constexpr auto derived = std::nullopt;

// Throttles and switches set by value reach 16384; positions stop at 16383.
constexpr double lever_top = 16384;
// Top of the gear lever, gear position and air brake position ranges, and the base of their travel
// rates: 16383 / 6 is 2730.5 units a second for the nose gear. A change here moves ranges and
// rates together, so the travel times stay 6, 7 and 2 seconds. The 16383 in the unit and event
// texts is typed by hand and has to be changed with it. Flaps do not use this constant; their top
// is 16380.
constexpr double position_top = 16383;

// Outer tanks hold what the outer fuel quantity needles reach (5050 pounds),
// the middle tank what the middle one reaches (5182 pounds).
constexpr double outer_tank_capacity = 765;   // gallons
// Both capacities are whole gallons, rounded from the needle's pounds by the factor in
// pounds_of_fuel: 5182 / 6.6016 is 784.96, kept as 785. They are the upper ends of the tank
// ranges, and the range of fuel_total is built from them: 2 x 765 + 785 = 2315 gallons. The cold
// and cruise fillings in the table must stay at or below them.
constexpr double middle_tank_capacity = 785;  // gallons

// How the gauges show what they read: Rankine as Celsius, square feet as
// square inches, gallons as pounds of fuel, lever units as a share of travel.
constexpr ShownAs celsius_from_rankine{"degrees Celsius", 5.0 / 9.0, -273.15};
// A square foot has 144 square inches, so the top of the oil pressure range, 7920 pounds per
// square foot, shows as 55 psi. The offset is left at its default of 0. The min and max of a row
// stay in the token's own unit; only the shown value goes through this conversion.
constexpr ShownAs psi_from_psf{"psi", 1.0 / 144.0};
// Pounds for each gallon, shared by the three tanks and fuel_total. With one factor and no offset,
// the shown tanks add up to the shown total: the cold state holds 700 + 760 + 700 = 2160 gallons,
// about 14259 lb. A different factor for a single row would break that sum.
constexpr ShownAs pounds_of_fuel{"lb", 6.6016};
// Divides by lever_top and not position_top, because the throttles reach 16384; full travel then
// shows as exactly 100 and the cruise setting of 13107 as about 80. Only the throttle rows use it.
// The switches that share the 0 to 16384 range mean off or on, so a share of travel would say
// nothing about them.
constexpr ShownAs lever_percent{"% of travel", 100.0 / lever_top};

// clang-format off
constexpr TokenMeaning tokens[] = {
    // ---- Engines
    {t::throttle_left, "throttle_left", "lever units", 0, lever_top, 0, 13107, "throttle_left_set", lever_percent},
    {t::throttle_middle, "throttle_middle", "lever units", 0, lever_top, 0, 13107, "throttle_middle_set", lever_percent},
    {t::throttle_right, "throttle_right", "lever units", 0, lever_top, 0, 13107, "throttle_right_set", lever_percent},
    {t::n1_left, "n1_left", "percent", 0, 110, derived, derived, "engine: throttle, 2.5 s lag"},
    {t::n1_middle, "n1_middle", "percent", 0, 110, derived, derived, "engine: throttle, 2.5 s lag"},
    {t::n1_right, "n1_right", "percent", 0, 110, derived, derived, "engine: throttle, 2.5 s lag"},
    {t::n2_left, "n2_left", "percent", 0, 110, derived, derived, "engine: throttle or starter, 2 s lag"},
    {t::n2_middle, "n2_middle", "percent", 0, 110, derived, derived, "engine: throttle or starter, 2 s lag"},
    {t::n2_right, "n2_right", "percent", 0, 110, derived, derived, "engine: throttle or starter, 2 s lag"},
    {t::itt_left, "itt_left", "degrees Rankine", 0, 2291.67, derived, derived, "engine: throttle, 1.5 s lag", celsius_from_rankine},
    {t::itt_middle, "itt_middle", "degrees Rankine", 0, 2291.67, derived, derived, "engine: throttle, 1.5 s lag", celsius_from_rankine},
    {t::itt_right, "itt_right", "degrees Rankine", 0, 2291.67, derived, derived, "engine: throttle, 1.5 s lag", celsius_from_rankine},
    {t::fuel_flow_left, "fuel_flow_left", "pounds per hour", 0, 2000, derived, derived, "engine: throttle and altitude, 1 s lag"},
    {t::fuel_flow_middle, "fuel_flow_middle", "pounds per hour", 0, 2000, derived, derived, "engine: throttle and altitude, 1 s lag"},
    {t::fuel_flow_right, "fuel_flow_right", "pounds per hour", 0, 2000, derived, derived, "engine: throttle and altitude, 1 s lag"},
    {t::oil_temperature_left, "oil_temperature_left", "degrees Rankine", 0, 761.67, derived, derived, "engine: throttle, 8 s lag", celsius_from_rankine},
    {t::oil_temperature_middle, "oil_temperature_middle", "degrees Rankine", 0, 761.67, derived, derived, "engine: throttle, 8 s lag", celsius_from_rankine},
    {t::oil_temperature_right, "oil_temperature_right", "degrees Rankine", 0, 761.67, derived, derived, "engine: throttle, 8 s lag", celsius_from_rankine},
    {t::oil_pressure_left, "oil_pressure_left", "pounds per square foot", 0, 7920, derived, derived, "engine: N2, 1 s lag", psi_from_psf},
    {t::oil_pressure_middle, "oil_pressure_middle", "pounds per square foot", 0, 7920, derived, derived, "engine: N2, 1 s lag", psi_from_psf},
    {t::oil_pressure_right, "oil_pressure_right", "pounds per square foot", 0, 7920, derived, derived, "engine: N2, 1 s lag", psi_from_psf},
    {t::starter_left, "starter_left", "0 off, 1 running", 0, 1, 0, 0, "starter_left_engage; off at 45 % N2 or after 60 s"},
    {t::starter_middle, "starter_middle", "0 off, 1 running", 0, 1, 0, 0, "starter_middle_engage; off at 45 % N2 or after 60 s"},
    {t::starter_right, "starter_right", "0 off, 1 running", 0, 1, 0, 0, "starter_right_engage; off at 45 % N2 or after 60 s"},
    {t::ign_button_left, "ign_button_left", "0 dark, 1 lit", 0, 1, 0, 0, "engine: lit while the starter runs"},
    {t::ign_button_middle, "ign_button_middle", "0 dark, 1 lit", 0, 1, 0, 0, "engine: lit while the starter runs"},
    {t::ign_button_right, "ign_button_right", "0 dark, 1 lit", 0, 1, 0, 0, "engine: lit while the starter runs"},
    {t::ign_switch_left, "ign_switch_left", "0 off, else on", 0, lever_top, 0, 0, "ign_switch_left_set"},
    {t::ign_switch_middle, "ign_switch_middle", "0 off, else on", 0, lever_top, 0, 0, "ign_switch_middle_set"},
    {t::ign_switch_right, "ign_switch_right", "0 off, else on", 0, lever_top, 0, 0, "ign_switch_right_set"},

    // ---- Fuel
    {t::fuel_tank_left, "fuel_tank_left", "gallons", 0, outer_tank_capacity, 700, 560, "fuel burn of the engines it feeds", pounds_of_fuel},
    {t::fuel_tank_middle, "fuel_tank_middle", "gallons", 0, middle_tank_capacity, 760, 600, "fuel burn of the engines it feeds", pounds_of_fuel},
    {t::fuel_tank_right, "fuel_tank_right", "gallons", 0, outer_tank_capacity, 700, 560, "fuel burn of the engines it feeds", pounds_of_fuel},
    {t::fuel_total, "fuel_total", "gallons", 0, 2 * outer_tank_capacity + middle_tank_capacity, derived, derived, "fuel: the three tanks' sum", pounds_of_fuel},
    {t::fuel_switch_left, "fuel_switch_left", "0 off, 1 on", 0, 1, 0, 1, "fuel_switch_left_on, _off"},
    {t::fuel_switch_middle, "fuel_switch_middle", "0 off, 1 on", 0, 1, 0, 1, "fuel_switch_middle_on, _off"},
    {t::fuel_switch_right, "fuel_switch_right", "0 off, 1 on", 0, 1, 0, 1, "fuel_switch_right_on, _off"},
    {t::middle_upper_switch_1, "middle_upper_switch_1", "0 off, else on", 0, lever_top, 0, 8000, "middle_upper_switch_1_set"},
    {t::middle_upper_switch_2, "middle_upper_switch_2", "0 off, else on", 0, lever_top, 0, 8000, "middle_upper_switch_2_set"},
    {t::middle_upper_switch_3, "middle_upper_switch_3", "0 off, else on", 0, lever_top, 0, 8000, "middle_upper_switch_3_set"},
    {t::middle_knobs, "middle_knobs", "crossfeed: 0 closed, 1 left, 2 right engine from the middle tank", 0, 2, 0, 0, "crossfeed_closed, _left, _right"},

    // ---- Electrics
    {t::generator_volts_left, "generator_volts_left", "volts", 0, 28.5, derived, derived, "electrics: 28.5 on line (N2 50 % or more, switch not off)"},
    {t::generator_volts_middle, "generator_volts_middle", "volts", 0, 28.5, derived, derived, "electrics: 28.5 on line (N2 50 % or more, switch not off)"},
    {t::generator_volts_right, "generator_volts_right", "volts", 0, 28.5, derived, derived, "electrics: 28.5 on line (N2 50 % or more, switch not off)"},
    {t::battery_volts, "battery_volts", "volts", 0, 27.5, derived, derived, "electrics: battery switch on: 27.5 charging, else 25.5"},
    {t::auxiliary_volts, "auxiliary_volts", "volts", 0, 28, derived, derived, "electrics: 28 with the APU or ground power on"},
    {t::left_amps, "left_amps", "amperes", -50, 300, derived, derived, "electrics: 90 while a generator or auxiliary power feeds the left bus"},
    {t::bus_tie, "bus_tie", "0 open, else tied", 0, lever_top, 0, 0, "bus_tie_set"},
    {t::guarded_switch_1, "guarded_switch_1", "left generator: 1 off line", 0, 1, 0, 0, "guarded_switch_1_toggle"},
    {t::guarded_switch_2, "guarded_switch_2", "middle generator: 1 off line", 0, 1, 0, 0, "guarded_switch_2_toggle"},
    {t::guarded_switch_3, "guarded_switch_3", "APU: 0 off, 1 on", 0, 1, 0, 0, "guarded_switch_3_toggle"},
    {t::guarded_switch_4, "guarded_switch_4", "ground power: 0 off, else on", 0, lever_top, 0, 0, "guarded_switch_4_set"},
    {t::guarded_switch_5, "guarded_switch_5", "right generator: 1 off line", 0, 1, 0, 0, "guarded_switch_5_toggle"},
    {t::lower_switch_1, "lower_switch_1", "battery switch: 0 off, 1 on", 0, 1, 0, 1, "lower_switch_1_toggle"},

    // ---- Lights and the overhead's other switches
    {t::panel_lighting, "panel_lighting", "0 off, 1 on", 0, 1, 0, 1, "panel_lighting_toggle"},
    {t::landing_lights, "landing_lights", "0 off, 1 on", 0, 1, 0, 0, "landing_lights_toggle"},
    {t::wings_switch, "wings_switch", "wing anti-ice: 0 off, 1 on", 0, 1, 0, 0, "wings_switch_toggle"},
    {t::bottom_switch_2, "bottom_switch_2", "0 off, 1 on", 0, 1, 0, 1, "bottom_switch_2_toggle"},
    {t::bottom_switch_3, "bottom_switch_3", "0 off, 1 on", 0, 1, 0, 0, "bottom_switch_3_toggle"},
    {t::bottom_switch_4, "bottom_switch_4", "0 off, 1 on", 0, 1, 0, 0, "bottom_switch_4_toggle"},

    // ---- Flight controls and gear
    {t::flap_lever, "flap_lever", "detents 0, 5460, 8280, 16380", 0, 16380, 0, 0, "flaps_up, flaps_down"},
    {t::flap_position, "flap_position", "0 up, 5460 slats, 8280 20 deg, 16380 48 deg", 0, 16380, 0, 0, "travel towards flap_lever"},
    {t::air_brake_lever, "air_brake_lever", "0 in, 1 extended", 0, 1, 0, 0, "air_brake_toggle"},
    {t::air_brake_position, "air_brake_position", "0 in, 16383 extended", 0, position_top, 0, 0, "travel towards air_brake_lever"},
    {t::gear_lever, "gear_lever", "0 up, 16383 down", 0, position_top, position_top, 0, "gear_toggle"},
    {t::gear_middle, "gear_middle", "0 up, 16383 down and locked", 0, position_top, position_top, 0, "travel towards gear_lever"},
    {t::gear_outer, "gear_outer", "0 up, 16383 down and locked", 0, position_top, position_top, 0, "travel towards gear_lever"},
    {t::parking_brake, "parking_brake", "0 released, 1 set", 0, 1, 1, 0, "parking_brake_toggle"},
    {t::stabilizer_trim, "stabilizer_trim", "scale units, take-off band -0.035 to 0.035", -0.35, 0.35, 0, 0, "stabilizer_trim_nose_down, _nose_up"},
    {t::aileron_trim, "aileron_trim", "fraction", -0.063, 0.063, 0, 0, "aileron_trim_left, _right"},
    {t::rudder_trim, "rudder_trim", "fraction", -0.063, 0.063, 0, 0, "rudder_trim_left, _right"},
    {t::takeoff_armed, "takeoff_armed", "1 on the ground", 0, 1, derived, derived, "flight state"},
    {t::takeoff_fault, "takeoff_fault", "1: stabilizer trim outside its take-off band or parking brake set", 0, 1, derived, derived, "air data step"},

    // ---- Air data
    {t::mach, "mach", "Mach x 20480", 0, 20480, 0, 15974, "flight state (cruise Mach 0.78)", {"Mach", 1.0 / 20480}},
    {t::outside_air_temperature, "outside_air_temperature", "degrees Celsius", -80, 60, 15, -54.3, "flight state (cruise 35000 ft, standard day)"},
    {t::total_air_temperature, "total_air_temperature", "degrees Celsius / 256", -0.35, 0.25, derived, derived, "air data: outside air temperature and Mach", {"degrees Celsius", 256}},
};
// clang-format on

constexpr double trim_step = 0.003;       // aileron and rudder, per event
// The two stabilizer events use this with opposite signs. From 0, eight events reach 0.032, still
// inside the take-off band of 0.035, and the ninth reaches 0.036, outside it. The 88th event would
// give 0.352 and is limited to 0.35, so stepping back from the end stop lands on 0.346 and no
// longer on multiples of 0.004. Neither step is exact in binary, so compare trim values with a
// tolerance. The event texts repeat the number by hand.
constexpr double stab_trim_step = 0.004;  // per event (a hold repeats it)

// clang-format off
constexpr EventMeaning events[] = {
    {e::throttle_left_set, "throttle_left_set", Effect::set_limited, t::throttle_left, 0, Engine::none, "", "throttle_left = value, limited to 0..16384"},
    {e::throttle_middle_set, "throttle_middle_set", Effect::set_limited, t::throttle_middle, 0, Engine::none, "", "throttle_middle = value, limited to 0..16384"},
    {e::throttle_right_set, "throttle_right_set", Effect::set_limited, t::throttle_right, 0, Engine::none, "", "throttle_right = value, limited to 0..16384"},
    {e::flaps_up, "flaps_up", Effect::detent_up, t::flap_lever, 0, Engine::none, "", "flap_lever to the next detent up"},
    {e::flaps_down, "flaps_down", Effect::detent_down, t::flap_lever, 0, Engine::none, "", "flap_lever to the next detent down"},
    {e::air_brake_toggle, "air_brake_toggle", Effect::toggle, t::air_brake_lever, 0, Engine::none, "", "air_brake_lever 0 <-> 1"},
    {e::gear_toggle, "gear_toggle", Effect::reverse_airborne, t::gear_lever, 0, Engine::none, "", "gear_lever 0 -> 16383, else -> 0; on the ground it stays 16383 (squat switch)"},
    {e::parking_brake_toggle, "parking_brake_toggle", Effect::toggle, t::parking_brake, 0, Engine::none, "", "parking_brake 0 <-> 1"},
    {e::stabilizer_trim_nose_down, "stabilizer_trim_nose_down", Effect::step, t::stabilizer_trim, -stab_trim_step, Engine::none, "", "stabilizer_trim -0.004, limited to -0.35"},
    {e::stabilizer_trim_nose_up, "stabilizer_trim_nose_up", Effect::step, t::stabilizer_trim, stab_trim_step, Engine::none, "", "stabilizer_trim +0.004, limited to 0.35"},
    {e::aileron_trim_left, "aileron_trim_left", Effect::step, t::aileron_trim, -trim_step, Engine::none, "", "aileron_trim -0.003, limited to -0.063"},
    {e::aileron_trim_right, "aileron_trim_right", Effect::step, t::aileron_trim, trim_step, Engine::none, "", "aileron_trim +0.003, limited to 0.063"},
    {e::rudder_trim_left, "rudder_trim_left", Effect::step, t::rudder_trim, -trim_step, Engine::none, "", "rudder_trim -0.003, limited to -0.063"},
    {e::rudder_trim_right, "rudder_trim_right", Effect::step, t::rudder_trim, trim_step, Engine::none, "", "rudder_trim +0.003, limited to 0.063"},
    {e::overhead_window_toggle, "overhead_window_toggle", Effect::window_toggle, 0, 0, Engine::none, overhead_window, "window OVERHEAD shown <-> hidden"},
    {e::yoke_toggle, "yoke_toggle", Effect::window_toggle, 0, 0, Engine::none, yoke_window, "window YOKE shown <-> hidden"},

    {e::panel_lighting_toggle, "panel_lighting_toggle", Effect::toggle, t::panel_lighting, 0, Engine::none, "", "panel_lighting 0 <-> 1"},
    {e::landing_lights_toggle, "landing_lights_toggle", Effect::toggle, t::landing_lights, 0, Engine::none, "", "landing_lights 0 <-> 1"},
    {e::wings_switch_toggle, "wings_switch_toggle", Effect::toggle, t::wings_switch, 0, Engine::none, "", "wings_switch 0 <-> 1"},
    {e::guarded_switch_1_toggle, "guarded_switch_1_toggle", Effect::toggle, t::guarded_switch_1, 0, Engine::none, "", "guarded_switch_1 0 <-> 1"},
    {e::guarded_switch_2_toggle, "guarded_switch_2_toggle", Effect::toggle, t::guarded_switch_2, 0, Engine::none, "", "guarded_switch_2 0 <-> 1"},
    {e::guarded_switch_3_toggle, "guarded_switch_3_toggle", Effect::toggle, t::guarded_switch_3, 0, Engine::none, "", "guarded_switch_3 0 <-> 1"},
    {e::guarded_switch_5_toggle, "guarded_switch_5_toggle", Effect::toggle, t::guarded_switch_5, 0, Engine::none, "", "guarded_switch_5 0 <-> 1"},
    {e::lower_switch_1_toggle, "lower_switch_1_toggle", Effect::toggle, t::lower_switch_1, 0, Engine::none, "", "lower_switch_1 0 <-> 1"},
    {e::bottom_switch_2_toggle, "bottom_switch_2_toggle", Effect::toggle, t::bottom_switch_2, 0, Engine::none, "", "bottom_switch_2 0 <-> 1"},
    {e::bottom_switch_3_toggle, "bottom_switch_3_toggle", Effect::toggle, t::bottom_switch_3, 0, Engine::none, "", "bottom_switch_3 0 <-> 1"},
    {e::bottom_switch_4_toggle, "bottom_switch_4_toggle", Effect::toggle, t::bottom_switch_4, 0, Engine::none, "", "bottom_switch_4 0 <-> 1"},

    {e::bus_tie_set, "bus_tie_set", Effect::set_limited, t::bus_tie, 0, Engine::none, "", "bus_tie = value, limited to 0..16384"},
    {e::guarded_switch_4_set, "guarded_switch_4_set", Effect::set_limited, t::guarded_switch_4, 0, Engine::none, "", "guarded_switch_4 = value, limited to 0..16384"},
    {e::middle_upper_switch_1_set, "middle_upper_switch_1_set", Effect::set_limited, t::middle_upper_switch_1, 0, Engine::none, "", "middle_upper_switch_1 = value, limited to 0..16384"},
    {e::middle_upper_switch_2_set, "middle_upper_switch_2_set", Effect::set_limited, t::middle_upper_switch_2, 0, Engine::none, "", "middle_upper_switch_2 = value, limited to 0..16384"},
    {e::middle_upper_switch_3_set, "middle_upper_switch_3_set", Effect::set_limited, t::middle_upper_switch_3, 0, Engine::none, "", "middle_upper_switch_3 = value, limited to 0..16384"},
    {e::ign_switch_left_set, "ign_switch_left_set", Effect::set_limited, t::ign_switch_left, 0, Engine::none, "", "ign_switch_left = value, limited to 0..16384"},
    {e::ign_switch_middle_set, "ign_switch_middle_set", Effect::set_limited, t::ign_switch_middle, 0, Engine::none, "", "ign_switch_middle = value, limited to 0..16384"},
    {e::ign_switch_right_set, "ign_switch_right_set", Effect::set_limited, t::ign_switch_right, 0, Engine::none, "", "ign_switch_right = value, limited to 0..16384"},

    {e::fuel_switch_left_on, "fuel_switch_left_on", Effect::set_constant, t::fuel_switch_left, 1, Engine::none, "", "fuel_switch_left = 1"},
    {e::fuel_switch_left_off, "fuel_switch_left_off", Effect::set_constant, t::fuel_switch_left, 0, Engine::none, "", "fuel_switch_left = 0"},
    {e::fuel_switch_middle_on, "fuel_switch_middle_on", Effect::set_constant, t::fuel_switch_middle, 1, Engine::none, "", "fuel_switch_middle = 1"},
    {e::fuel_switch_middle_off, "fuel_switch_middle_off", Effect::set_constant, t::fuel_switch_middle, 0, Engine::none, "", "fuel_switch_middle = 0"},
    {e::fuel_switch_right_on, "fuel_switch_right_on", Effect::set_constant, t::fuel_switch_right, 1, Engine::none, "", "fuel_switch_right = 1"},
    {e::fuel_switch_right_off, "fuel_switch_right_off", Effect::set_constant, t::fuel_switch_right, 0, Engine::none, "", "fuel_switch_right = 0"},

    {e::fuel_supply_left_open, "fuel_supply_left_open", Effect::fuel_supply_open, 0, 0, Engine::left, "", "left engine's fuel supply open"},
    {e::fuel_supply_left_shut, "fuel_supply_left_shut", Effect::fuel_supply_shut, 0, 0, Engine::left, "", "left engine's fuel supply shut; a running engine stops"},
    {e::fuel_supply_middle_open, "fuel_supply_middle_open", Effect::fuel_supply_open, 0, 0, Engine::middle, "", "middle engine's fuel supply open"},
    {e::fuel_supply_middle_shut, "fuel_supply_middle_shut", Effect::fuel_supply_shut, 0, 0, Engine::middle, "", "middle engine's fuel supply shut; a running engine stops"},
    {e::fuel_supply_right_open, "fuel_supply_right_open", Effect::fuel_supply_open, 0, 0, Engine::right, "", "right engine's fuel supply open"},
    {e::fuel_supply_right_shut, "fuel_supply_right_shut", Effect::fuel_supply_shut, 0, 0, Engine::right, "", "right engine's fuel supply shut; a running engine stops"},
    {e::crossfeed_closed, "crossfeed_closed", Effect::set_constant, t::middle_knobs, static_cast<double>(Crossfeed::closed), Engine::none, "", "middle_knobs = 0: each engine from its own tank"},
    {e::crossfeed_left, "crossfeed_left", Effect::set_constant, t::middle_knobs, static_cast<double>(Crossfeed::left), Engine::none, "", "middle_knobs = 1: left engine from the middle tank"},
    {e::crossfeed_right, "crossfeed_right", Effect::set_constant, t::middle_knobs, static_cast<double>(Crossfeed::right), Engine::none, "", "middle_knobs = 2: right engine from the middle tank"},

    {e::starter_left_engage, "starter_left_engage", Effect::starter_engage, t::starter_left, 0, Engine::left, "", "starter_left = 1 below 45 % N2"},
    {e::starter_middle_engage, "starter_middle_engage", Effect::starter_engage, t::starter_middle, 0, Engine::middle, "", "starter_middle = 1 below 45 % N2"},
    {e::starter_right_engage, "starter_right_engage", Effect::starter_engage, t::starter_right, 0, Engine::right, "", "starter_right = 1 below 45 % N2"},
};
// clang-format on

// Flaps travel 1368 units a second (12 s from up to 48 degrees), the nose
// gear in 6 s and the main gear in 7 s, the air brakes in 2 s.
// clang-format off
constexpr TravelMeaning travels[] = {
    {t::flap_position, t::flap_lever, 1, 1368},
    {t::gear_middle, t::gear_lever, 1, position_top / 6},
    {t::gear_outer, t::gear_lever, 1, position_top / 7},
    {t::air_brake_position, t::air_brake_lever, position_top, position_top / 2},
};
// clang-format on

constexpr EngineTokens engines[3] = {
    {Engine::left, t::throttle_left, t::n1_left, t::n2_left, t::itt_left, t::fuel_flow_left,
     t::oil_temperature_left, t::oil_pressure_left, t::starter_left, t::ign_button_left,
     t::ign_switch_left, t::fuel_tank_left, t::generator_volts_left, t::guarded_switch_1},
    {Engine::middle, t::throttle_middle, t::n1_middle, t::n2_middle, t::itt_middle,
     t::fuel_flow_middle, t::oil_temperature_middle, t::oil_pressure_middle, t::starter_middle,
     t::ign_button_middle, t::ign_switch_middle, t::fuel_tank_middle, t::generator_volts_middle,
     t::guarded_switch_2},
    {Engine::right, t::throttle_right, t::n1_right, t::n2_right, t::itt_right, t::fuel_flow_right,
     t::oil_temperature_right, t::oil_pressure_right, t::starter_right, t::ign_button_right,
     t::ign_switch_right, t::fuel_tank_right, t::generator_volts_right, t::guarded_switch_5},
};

// The flap lever's detents: CLEAN, SLATS, 20 and 48 degrees. Each position is
// one the flap needle and the slat symbol show at their marks; the lever's
// picture changes detent above 100, 5465 and 11000.
constexpr Detent detents[] = {{0, 0}, {5460, 100}, {8280, 5465}, {16380, 11000}};

}  // namespace

// A read-only view of the table itself, with no copy made. The rows have static storage, so the
// span and the names in it stay valid for the whole run. The length comes from the array, so a new
// row is seen by callers that loop over the span. The order is that of the table, grouped by
// system.
std::span<const TokenMeaning> token_meanings() { return tokens; }
// Which fields of a row count depends on its effect, so look at the effect first. The window and
// fuel supply rows have token 0 and cannot be looked up with find_token; the window rows name a
// window and the fuel supply rows an engine. The starter rows carry both a token and an engine. An
// amount of 0 is a real value in the rows that set a constant, such as fuel_switch_left_off.
std::span<const EventMeaning> event_meanings() { return events; }
// Each target is the followed token's value times target_scale. The gear lever already holds 0 or
// 16383 and needs a scale of 1, while the air brake lever holds 0 or 1 and is scaled up to 16383.
// At 1368 units a second the flaps need about 2.1 seconds from 5460 to 8280. No row follows a
// token that itself travels, so the rows can be stepped in any order; a chained row would end
// that.
std::span<const TravelMeaning> travel_meanings() { return travels; }
// The extent of 3 is part of the type, so an array of another length would not compile. The rows
// stand in the order of the Engine values 0, 1 and 2, which lets an engine serve as the index;
// Engine::none is -1 and must be ruled out first. The generator switches are guarded switches 1, 2
// and 5, not 1 to 3, because 3 and 4 belong to the APU and ground power.
std::span<const EngineTokens, 3> engine_tokens() { return engines; }
// The rows rise in both position and threshold, so a step towards higher flap settings is the next
// index and a step up the one before. The indexes run from 0 to 3, and code that steps from one
// detent to another has to stop at both ends. shown_detent returns an index into this same span.
std::span<const Detent> flap_detents() { return detents; }

// Finds the detent by thresholds and not by the nearest position, so that it agrees with the
// lever's picture. A lever at 5460 is above 100 but not above 5465 and gives 1. A lever at 5500
// gives 2, although it lies much closer to 5460 than to 8280. The comparison is strict: exactly
// 100 still gives 0.
size_t shown_detent(double position) {
    // Starting at 0 makes CLEAN the answer when no threshold is passed. That covers negative
    // positions and also NaN, for which every comparison is false.
    size_t shown = 0;
    // Begins at 1 because the lowest detent has no threshold to pass; the shown_above in its row
    // is not read here. The loop does not stop at the first match: the last threshold passed wins,
    // so 12000 matches at 1, 2 and 3 and ends as 3. This is right only while the thresholds in the
    // table rise from row to row.
    for (size_t i = 1; i < std::size(detents); ++i)
        if (position > detents[i].shown_above) shown = i;
    // The result is a valid index into flap_detents() for any input. Each detent's own position
    // gives back its own index: 0, 5460, 8280 and 16380 give 0, 1, 2 and 3. Keep this true when
    // the table changes, with each position above its own threshold and not above the next one, or
    // a lever set to a detent would show another and the next step would start from the wrong
    // place.
    return shown;
}

// Gives a pointer into the table itself, so it stays valid for the whole run and must not be
// deleted. Each call walks the rows from the top, which is cheap for a table of this size; code
// that needs the same row very often can keep the pointer.
const TokenMeaning* find_token(uint32_t id) {
    // A plain scan, because nothing keeps the rows sorted by id and a binary search would depend
    // on that. The first match wins, so a second row with the same id would never be found here,
    // though it would still appear in token_meanings().
    auto it = std::find_if(std::begin(tokens), std::end(tokens),
                           [id](const TokenMeaning& m) { return m.id == id; });
    // The end position is one past the last row and must not be dereferenced, so it is turned into
    // nullptr first. For a match, &*it gives the address of the row in the table and not of a
    // copy.
    return it == std::end(tokens) ? nullptr : &*it;
}

// The first step in carrying out a key event: the row found here names the effect and the token,
// and find_token then gives the range for the effects that limit. For throttle_left_set with a
// value of 20000, the row says set_limited on throttle_left, whose range of 0 to 16384 makes the
// result 16384. Event ids and token ids are looked up in separate tables, so do not pass one to
// the other's function.
const EventMeaning* find_event(uint32_t id) {
    // Searches by the event's id and not by its token, since several events can change one token,
    // as the three crossfeed events do with middle_knobs. One event finds one row, so an event
    // that had to change two tokens could not be expressed by adding a second row with its id.
    auto it = std::find_if(std::begin(events), std::end(events),
                           [id](const EventMeaning& m) { return m.id == id; });
    // An id without a row gives nullptr, which callers must check before they read the effect.
    return it == std::end(events) ? nullptr : &*it;
}

}  // namespace model
