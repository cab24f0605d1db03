// KSV80_Overhead: the logic that runs every frame (which lamps are lit, what
// the DC volts meters read, the four key events sent whatever the state), the
// install that loads the sounds and aligns the panel lighting once, the kill
// that releases the sounds, and the three needle callbacks.
#include <string.h>

#include "frame/simulator.h"
#include "gauges/overhead/overhead.h"

namespace overhead {

// ---- The tokens the update and install read, one record each.
// clang-format off
static constinit MODULE_VAR guarded_switch_3_token = frame::token(sim::token::guarded_switch_3);  // 364
// This value serves three places in overhead_update: both DC meter readings and the position 4
// lamp. One lookup in step 3 covers them all.
static constinit MODULE_VAR guarded_switch_4_token = frame::token(sim::token::guarded_switch_4);  // 250
static constinit MODULE_VAR generator_volts_middle_token = frame::token(sim::token::generator_volts_middle);  // 761
static constinit MODULE_VAR generator_volts_left_token = frame::token(sim::token::generator_volts_left);  // 763
static constinit MODULE_VAR generator_volts_right_token = frame::token(sim::token::generator_volts_right);  // 765
static constinit MODULE_VAR bus_tie_token = frame::token(sim::token::bus_tie);  // 804
static constinit MODULE_VAR auxiliary_volts_token = frame::token(sim::token::auxiliary_volts);  // 752
static constinit MODULE_VAR battery_volts_token = frame::token(sim::token::battery_volts);  // 753
static constinit MODULE_VAR panel_lighting_token = frame::token(sim::token::panel_lighting);  // 10
static constinit MODULE_VAR guarded_switch_1_token = frame::token(sim::token::guarded_switch_1);  // 575
static constinit MODULE_VAR guarded_switch_2_token = frame::token(sim::token::guarded_switch_2);  // 565
static constinit MODULE_VAR guarded_switch_5_token = frame::token(sim::token::guarded_switch_5);  // 585
static constinit MODULE_VAR middle_upper_switch_1_token = frame::token(sim::token::middle_upper_switch_1);  // 801
static constinit MODULE_VAR middle_upper_switch_2_token = frame::token(sim::token::middle_upper_switch_2);  // 802
static constinit MODULE_VAR middle_upper_switch_3_token = frame::token(sim::token::middle_upper_switch_3);  // 803
static constinit MODULE_VAR fuel_tank_left_token = frame::token(sim::token::fuel_tank_left);  // 304
static constinit MODULE_VAR fuel_tank_middle_token = frame::token(sim::token::fuel_tank_middle);  // 305
static constinit MODULE_VAR fuel_tank_right_token = frame::token(sim::token::fuel_tank_right);  // 303
static constinit MODULE_VAR fuel_switch_left_token = frame::token(sim::token::fuel_switch_left);  // 433
static constinit MODULE_VAR fuel_switch_middle_token = frame::token(sim::token::fuel_switch_middle);  // 394
static constinit MODULE_VAR fuel_switch_right_token = frame::token(sim::token::fuel_switch_right);  // 472
static constinit MODULE_VAR starter_left_token = frame::token(sim::token::starter_left);  // 570
static constinit MODULE_VAR starter_middle_token = frame::token(sim::token::starter_middle);  // 560
static constinit MODULE_VAR starter_right_token = frame::token(sim::token::starter_right);  // 580
static constinit MODULE_VAR n2_left_token = frame::token(sim::token::n2_left);  // 644
static constinit MODULE_VAR n2_middle_token = frame::token(sim::token::n2_middle);  // 625
static constinit MODULE_VAR n2_right_token = frame::token(sim::token::n2_right);  // 663
static constinit MODULE_VAR ign_switch_left_token = frame::token(sim::token::ign_switch_left);  // 145
static constinit MODULE_VAR ign_switch_middle_token = frame::token(sim::token::ign_switch_middle);  // 180
static constinit MODULE_VAR ign_switch_right_token = frame::token(sim::token::ign_switch_right);  // 215
static constinit MODULE_VAR wings_switch_token = frame::token(sim::token::wings_switch);  // 141
static constinit MODULE_VAR landing_lights_token = frame::token(sim::token::landing_lights);  // 14
static constinit MODULE_VAR bottom_switch_2_token = frame::token(sim::token::bottom_switch_2);  // 619
// clang-format on

// ---- Module variables.
static constinit uint8_t dc_volts_left = 0;     // whole volts
// overhead_update works out both meter values and the needle callbacks only hand them back, so a
// needle keeps its last reading until the next update.
static constinit uint8_t dc_volts_right = 0;    // whole volts
// Cleared in step 2, raised by middle_lamp in step 9 and read in step 15, so those steps must keep
// that order.
static constinit uint8_t middle_lamps_lit = 0;  // within one update, 0 to 3

// ---- The tests the conditions use.

static bool above(const MODULE_VAR& v, double x) { return v.var_value > x; }
// Both comparisons are strict, and a NaN fails above, below and equals_0 alike.
static bool below(const MODULE_VAR& v, double x) { return v.var_value < x; }
static bool equals_0(const MODULE_VAR& v) { return v.var_value == 0.0; }  // -0.0 too

// The value's 64 bits are those of 1.0: nothing merely close, nor 2.0.
static bool is_exactly_1(const MODULE_VAR& v) {
    // memcmp needs an address to compare against, hence a named constant instead of a literal.
    static constexpr double one = 1.0;
    return memcmp(&v.var_value, &one, sizeof one) == 0;
}

// Refreshes the record's var_value. The tests above read only that stored value, so a lookup has
// to come before the first test of a token in each update.
static void look_up(MODULE_VAR& v) { frame::panels()->lookup_var(&v); }
static void send(uint32_t event) { frame::panels()->trigger_key_event(event, 0); }

// A voltage truncated towards zero to a 32-bit integer, of which the meter
// keeps the low 8 bits (300.7 reads 44, -1.5 reads 255). A value that has no
// 32-bit integer (NaN, an infinity, anything truncating outside the range)
// reads 0, as the x86 conversion's integer-indefinite 0x80000000 would.
static uint8_t truncated_volts(const MODULE_VAR& v) {
    double volts = v.var_value;
    // The bounds are exclusive because truncation comes afterwards: -2147483648.9 still truncates
    // to the lowest int32 and 2147483647.9 to the highest. Writing the test as a negated range
    // also sends NaN, which fails both comparisons, to the 0 return.
    if (!(volts > -2147483649.0 && volts < 2147483648.0)) return 0;
    // The signed step comes first because converting a negative double straight to an unsigned
    // type is undefined. From int32_t on, the conversions wrap: -1.5 becomes -1, then 0xFFFFFFFF,
    // then 255.
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(volts)));
}

// ---- The needle callbacks (the host calls them during element_list_update).

double FSAPI dc_volts_left_cb(MODULE_VAR*) { return dc_volts_left; }
double FSAPI dc_volts_right_cb(MODULE_VAR*) { return dc_volts_right; }

// Both the AC volts needle and the right amps needle read 110 with AC power.
double FSAPI ac_output_cb(MODULE_VAR*) {
    // The callback does its own lookup, so its answer does not depend on when overhead_update last
    // refreshed this record.
    look_up(battery_volts_token);
    // Exactly 20.0 volts still reads 0. Either AC bus switch is enough here, while the INS lamp in
    // overhead_update needs both.
    return above(battery_volts_token, 20.0) && (ac_bus_1_switch == 1 || ac_bus_2_switch == 1)
               ? 110.0
               : 0.0;
}

// ---- The header routines.

void FSAPI overhead_install(void* resource_handle) {
    frame::standard_install(resource_handle);
    // The slot also remembers resource_handle, which play_sound_slot needs later if it has to
    // reload the wave.
    load_sound_slot(click_sound, resource_handle);
    load_sound_slot(chime_sound, resource_handle);
    // The panel lighting follows bottom switch 2 from the start.
    look_up(bottom_switch_2_token);
    look_up(panel_lighting_token);
    // The event carries no target state, so it is sent only when the two values differ; sent while
    // they agree, it would set them apart.
    if (bottom_switch_2_token.var_value != panel_lighting_token.var_value)
        send(sim::event::panel_lighting_toggle);
}

// Works from the values looked up in step 3 and does no lookup itself. Generators come first, then
// the auxiliary source, then 0.
static uint8_t dc_volts_left_reading() {
    // The middle or left generator feeds this meter directly, but the right one counts only with
    // the bus tie above 0. With the right generator alone running, the meter reads 28 with the tie
    // on and falls through to the next test with it off.
    if (above(generator_volts_middle_token, 0) || above(generator_volts_left_token, 0) ||
        (above(generator_volts_right_token, 0) && above(bus_tie_token, 0)))
        return 28;
    // Guarded switch 3 must hold exactly 1.0 and needs no tie; guarded switch 4 needs only a value
    // above 0, but also the tie. An auxiliary value of 27.9 then reads 27.
    if (is_exactly_1(guarded_switch_3_token) ||
        (above(bus_tie_token, 0) && above(guarded_switch_4_token, 0)))
        return truncated_volts(auxiliary_volts_token);
    // The battery is not consulted for this meter, unlike the right one.
    return 0;
}

// Like the left reading, this depends on the lookups of step 3. The bus tie picks one of two
// separate rule sets.
static uint8_t dc_volts_right_reading() {
    // With the tie at 0 the meter sees only the right generator and, through guarded switch 4, the
    // auxiliary source. With neither, it reads 0, whatever the battery holds.
    if (equals_0(bus_tie_token)) {
        if (above(generator_volts_right_token, 0)) return 28;
        if (above(guarded_switch_4_token, 0)) return truncated_volts(auxiliary_volts_token);
        return 0;
    }
    // With the tie at any value but 0, one running generator of the three is enough for 28.
    if (above(generator_volts_middle_token, 0) || above(generator_volts_left_token, 0) ||
        above(generator_volts_right_token, 0))
        return 28;
    // With no generator, guarded switch 4 at 0 selects the battery, so 24.6 reads 24; any other
    // value of the switch selects the auxiliary source.
    if (equals_0(guarded_switch_4_token)) return truncated_volts(battery_volts_token);
    return truncated_volts(auxiliary_volts_token);
}

// A guarded switch's lamp: lit when its token is exactly 1.0.
static void guarded_switch_lamp(ELEMENT_ICON& lamp, MODULE_VAR& token) {
    look_up(token);
    frame::set_shown(lamp.header, is_exactly_1(token));
}

// A middle lamp is lit when its upper switch is off or its value is under 10.
static void middle_lamp(ELEMENT_ICON& lamp, MODULE_VAR& upper_switch, MODULE_VAR& value) {
    look_up(upper_switch);
    look_up(value);
    // Exactly 10.0 does not light the lamp. With the upper switch at 0 it lights however high the
    // value is.
    bool lit = equals_0(upper_switch) || below(value, 10.0);
    frame::set_shown(lamp.header, lit);
    // Each call adds at most one, so the three calls of one update leave the count between 0 and
    // 3.
    if (lit) ++middle_lamps_lit;
}

static void middle_lower_switch_event(MODULE_VAR& token, uint32_t on_event, uint32_t off_event) {
    look_up(token);
    // There is no memory of the last event sent: each call sends one of the two, and a value of 0
    // or below picks off_event.
    send(above(token, 0) ? on_event : off_event);
}

static void ign_lamp(ELEMENT_ICON& lamp, MODULE_VAR& exact, MODULE_VAR& window,
                     MODULE_VAR& ign_switch) {
    look_up(exact);
    look_up(window);
    look_up(ign_switch);
    // All four conditions must hold together, and both ends of the window are excluded: 12.0 and
    // 40.0 leave the lamp dark, 25.0 can light it.
    frame::set_shown(lamp.header, is_exactly_1(exact) && above(window, 12.0) &&
                                      below(window, 40.0) && above(ign_switch, 0));
}

void FSAPI overhead_update() {
    frame::standard_update();  // 1
    // Without this reset the count would carry over: with all lamps lit the second frame would end
    // at 6 and the test for 3 in step 15 would fail.
    middle_lamps_lit = 0;      // 2

    // 3
    look_up(guarded_switch_3_token);
    // These lookups must stay ahead of steps 4 to 6 and the position 4 lamp in step 7, none of
    // which looks anything up.
    look_up(guarded_switch_4_token);
    look_up(generator_volts_middle_token);
    look_up(generator_volts_left_token);
    look_up(generator_volts_right_token);
    look_up(bus_tie_token);
    look_up(auxiliary_volts_token);
    look_up(battery_volts_token);
    look_up(panel_lighting_token);

    // Any value other than zero shows the diagram, a negative one included.
    frame::set_shown(system_diagram.header, !equals_0(panel_lighting_token));  // 4
    dc_volts_left = dc_volts_left_reading();                                   // 5
    dc_volts_right = dc_volts_right_reading();                                 // 6

    // 7: positions 1, 2, 5, 3 need exactly 1.0; position 4 only token 250 above 0
    guarded_switch_lamp(guarded_switch_1_lamp, guarded_switch_1_token);
    guarded_switch_lamp(guarded_switch_2_lamp, guarded_switch_2_token);
    guarded_switch_lamp(guarded_switch_5_lamp, guarded_switch_5_token);
    guarded_switch_lamp(guarded_switch_3_lamp, guarded_switch_3_token);
    frame::set_shown(guarded_switch_4_lamp.header, above(guarded_switch_4_token, 0));

    // 8
    frame::set_shown(ac_bus_1_lamp.header, ac_bus_1_switch == 1);
    frame::set_shown(ac_bus_2_lamp.header, ac_bus_2_switch == 1);
    frame::set_shown(ins_lamp.header, ac_bus_1_switch == 1 && ac_bus_2_switch == 1);

    // 9
    middle_lamp(middle_lamp_1, middle_upper_switch_1_token, fuel_tank_left_token);
    middle_lamp(middle_lamp_2, middle_upper_switch_2_token, fuel_tank_middle_token);
    middle_lamp(middle_lamp_3, middle_upper_switch_3_token, fuel_tank_right_token);

    // 10: four events every frame, whatever the state
    middle_lower_switch_event(fuel_switch_middle_token, sim::event::fuel_supply_middle_open,
                              sim::event::fuel_supply_middle_shut);
    middle_lower_switch_event(fuel_switch_left_token, sim::event::fuel_supply_left_open,
                              sim::event::fuel_supply_left_shut);
    middle_lower_switch_event(fuel_switch_right_token, sim::event::fuel_supply_right_open,
                              sim::event::fuel_supply_right_shut);
    // Each knob holds 0 or 1, so equal knobs mean both off or both on, and either way the
    // crossfeed is closed. If they differ and the left is not 1, the right must be.
    if (middle_knob_left == middle_knob_right) send(sim::event::crossfeed_closed);
    else if (middle_knob_left == 1) send(sim::event::crossfeed_left);
    else send(sim::event::crossfeed_right);

    // 11
    ign_lamp(ign_lamp_1, starter_left_token, n2_left_token, ign_switch_left_token);
    ign_lamp(ign_lamp_2, starter_middle_token, n2_middle_token, ign_switch_middle_token);
    ign_lamp(ign_lamp_3, starter_right_token, n2_right_token, ign_switch_right_token);

    // 12
    frame::set_shown(eng_1_lamp.header, eng_1_switch == 1);
    frame::set_shown(eng_2_lamp.header, eng_2_switch == 1);
    frame::set_shown(eng_3_lamp.header, eng_3_switch == 1);

    look_up(wings_switch_token);  // 13
    frame::set_shown(wings_lamp.header, is_exactly_1(wings_switch_token));
    look_up(landing_lights_token);  // 14
    frame::set_shown(ldg_lamp.header, is_exactly_1(landing_lights_token));

    // Has to follow step 9, whose three middle_lamp calls build the count.
    frame::set_shown(xfr_lamp.header, middle_lamps_lit == 3);  // 15

    // 16
    frame::set_shown(fasten_belts_lamp.header, fasten_belts_button == 1);
    frame::set_shown(cabin_sign_lamp.header, cabin_sign_switch == 1);
    frame::set_shown(no_smoking_lamp.header, no_smoking_switch == 1);
}

// The counterpart of overhead_install, which loads the same two slots.
void FSAPI overhead_kill() {
    frame::standard_kill();
    release_sound_slot(click_sound);
    release_sound_slot(chime_sound);
}

}  // namespace overhead
