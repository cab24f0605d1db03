// KSV80_Overhead: the 48 switches, knobs and buttons. Local switches flip a
// module variable that an icon callback shows (kind A); the others send a key
// event, fixed (B), chosen by the token's value (C, D, E), or only while
// conditions hold (F, the IGN buttons). Every handler but the IGN buttons'
// plays the click first.
#include "frame/simulator.h"
#include "gauges/overhead/overhead.h"

namespace overhead {

// ---- The local switch variables: 0 at load, never saved, not reset by
// install.
constinit uint8_t ac_bus_1_switch = 0;
// These externally visible variables link the click handlers to overhead_update, which reads them
// straight from memory with no token lookup. toggle writes only 0 or 1, so the tests there against
// 1 cover the whole on state.
constinit uint8_t ac_bus_2_switch = 0;
// overhead_update compares the two middle knobs every frame to choose the crossfeed event, so a
// click on either takes effect at the next update and not in the handler.
constinit uint8_t middle_knob_left = 0;
constinit uint8_t middle_knob_right = 0;
constinit uint8_t eng_1_switch = 0;
constinit uint8_t eng_2_switch = 0;
constinit uint8_t eng_3_switch = 0;
// Despite being a button it latches: one click sets it to 1 and the next click sets it back to 0.
constinit uint8_t fasten_belts_button = 0;
constinit uint8_t cabin_sign_switch = 0;
constinit uint8_t no_smoking_switch = 0;
// Read by nothing else: these only move on the panel.
static constinit uint8_t upper_knob_left = 0;
// Each of these is static to this file, with a callback to show it and a handler to flip it. One
// that has to drive a lamp or an event must lose the static and be declared where
// overhead_logic.cpp can see it.
static constinit uint8_t upper_knob_right = 0;
static constinit uint8_t right_switch_1 = 0;
static constinit uint8_t right_switch_2 = 0;
static constinit uint8_t right_switch_3 = 0;
static constinit uint8_t right_switch_4 = 0;
static constinit uint8_t right_knob = 0;
static constinit uint8_t lower_switch_2 = 0;
static constinit uint8_t lower_paddle_1 = 0;
static constinit uint8_t lower_paddle_2 = 0;
static constinit uint8_t lower_switch_3 = 0;
static constinit uint8_t bottom_switch_1 = 0;
static constinit uint8_t bottom_switch_5 = 0;

// ---- The tokens the handlers test, looked up just before each test.
// clang-format off
static constinit MODULE_VAR bus_tie_token = frame::token(sim::token::bus_tie);  // 804
// These records are separate from those of the same names in overhead_logic.cpp, since both sets
// are static. A lookup there does not refresh the copy here, so a handler must read the token
// itself.
static constinit MODULE_VAR guarded_switch_3_token = frame::token(sim::token::guarded_switch_3);  // 364
static constinit MODULE_VAR guarded_switch_4_token = frame::token(sim::token::guarded_switch_4);  // 250
static constinit MODULE_VAR middle_upper_switch_1_token = frame::token(sim::token::middle_upper_switch_1);  // 801
static constinit MODULE_VAR middle_upper_switch_2_token = frame::token(sim::token::middle_upper_switch_2);  // 802
static constinit MODULE_VAR middle_upper_switch_3_token = frame::token(sim::token::middle_upper_switch_3);  // 803
static constinit MODULE_VAR fuel_switch_left_token = frame::token(sim::token::fuel_switch_left);  // 433
static constinit MODULE_VAR fuel_switch_middle_token = frame::token(sim::token::fuel_switch_middle);  // 394
static constinit MODULE_VAR fuel_switch_right_token = frame::token(sim::token::fuel_switch_right);  // 472
static constinit MODULE_VAR ign_switch_left_token = frame::token(sim::token::ign_switch_left);  // 145
static constinit MODULE_VAR ign_switch_middle_token = frame::token(sim::token::ign_switch_middle);  // 180
static constinit MODULE_VAR ign_switch_right_token = frame::token(sim::token::ign_switch_right);  // 215
// Used only to decide whether the chime may sound.
static constinit MODULE_VAR battery_volts_token = frame::token(sim::token::battery_volts);  // 753
// clang-format on

// ---- The icon callbacks: each shows its variable as the picture index.
double FSAPI ac_bus_1_switch_cb(MODULE_VAR*) { return ac_bus_1_switch; }
// The variable is 0 or 1, so each of these callbacks selects picture 0 or picture 1.
double FSAPI ac_bus_2_switch_cb(MODULE_VAR*) { return ac_bus_2_switch; }
double FSAPI middle_knob_left_cb(MODULE_VAR*) { return middle_knob_left; }
double FSAPI middle_knob_right_cb(MODULE_VAR*) { return middle_knob_right; }
double FSAPI eng_1_switch_cb(MODULE_VAR*) { return eng_1_switch; }
double FSAPI eng_2_switch_cb(MODULE_VAR*) { return eng_2_switch; }
double FSAPI eng_3_switch_cb(MODULE_VAR*) { return eng_3_switch; }
double FSAPI fasten_belts_button_cb(MODULE_VAR*) { return fasten_belts_button; }
double FSAPI cabin_sign_switch_cb(MODULE_VAR*) { return cabin_sign_switch; }
double FSAPI no_smoking_switch_cb(MODULE_VAR*) { return no_smoking_switch; }
double FSAPI upper_knob_left_cb(MODULE_VAR*) { return upper_knob_left; }
double FSAPI upper_knob_right_cb(MODULE_VAR*) { return upper_knob_right; }
double FSAPI right_switch_1_cb(MODULE_VAR*) { return right_switch_1; }
double FSAPI right_switch_2_cb(MODULE_VAR*) { return right_switch_2; }
double FSAPI right_switch_3_cb(MODULE_VAR*) { return right_switch_3; }
double FSAPI right_switch_4_cb(MODULE_VAR*) { return right_switch_4; }
double FSAPI right_knob_cb(MODULE_VAR*) { return right_knob; }
double FSAPI lower_switch_2_cb(MODULE_VAR*) { return lower_switch_2; }
double FSAPI lower_paddle_1_cb(MODULE_VAR*) { return lower_paddle_1; }
double FSAPI lower_paddle_2_cb(MODULE_VAR*) { return lower_paddle_2; }
double FSAPI lower_switch_3_cb(MODULE_VAR*) { return lower_switch_3; }
double FSAPI bottom_switch_1_cb(MODULE_VAR*) { return bottom_switch_1; }
double FSAPI bottom_switch_5_cb(MODULE_VAR*) { return bottom_switch_5; }

// ---- The six kinds of handler.

static double read(MODULE_VAR& token) { return frame::read_token(token); }
// Unlike the send in overhead_logic.cpp, this one takes a value, because the set events and the
// starter events need one.
static void send(uint32_t event, uint32_t value) {
    frame::panels()->trigger_key_event(event, value);
}

// A: flip the local switch.
static int32_t toggle(uint8_t& variable) {
    // play_sound_slot reports nothing back, so a sound that fails to load or play does not stop
    // the flip.
    play_sound_slot(click_sound);
    // Anything other than 0 goes back to 0, which keeps the variable within 0 and 1.
    variable = variable == 0 ? 1 : 0;
    return 0;
}

// A, for the FASTEN BELTS button and the no-smoking switch: the chime follows
// the click on both flips, while there is power.
static int32_t toggle_with_chime(uint8_t& variable) {
    // toggle has already played the click and flipped the variable by the time the battery is
    // checked, so without power the switch still moves and clicks and only the chime is missing.
    toggle(variable);
    // Any voltage above 0 is enough here, a much lower bar than the 20.0 that ac_output_cb asks
    // for.
    if (read(battery_volts_token) > 0.0) play_sound_slot(chime_sound);
    return 0;
}

// B: a fixed key event.
static int32_t fixed_event(uint32_t event) {
    play_sound_slot(click_sound);
    // The handler neither reads nor stores a state: it sends the event with value 0 and leaves the
    // outcome to the simulator.
    send(event, 0);
    return 0;
}

// C: an off switch is sent 8000, any other reading 0.
static int32_t set_by_value(MODULE_VAR& token, uint32_t event) {
    play_sound_slot(click_sound);
    // The new position comes from the value read at this click and not from a remembered one, so a
    // switch moved by other means is still set to the opposite side. A reading of 0 sends 8000; a
    // reading of 1 sends 0.
    send(event, read(token) == 0.0 ? 8000 : 0);
    return 0;
}

// D: one event for an off switch, another for any other reading.
static int32_t event_by_value(MODULE_VAR& token, uint32_t off_event, uint32_t on_event) {
    play_sound_slot(click_sound);
    // The parameters are named for the present state and not for the result: off_event is what
    // gets sent while the switch is off, so callers pass the event that turns it on in that place.
    send(read(token) == 0.0 ? off_event : on_event, 0);
    return 0;
}

// E: an IGN switch; turning it off also sends the event that the update sends
// for the middle lower switch of its column while that switch is off.
static int32_t ign_switch(MODULE_VAR& token, uint32_t event, uint32_t linked_event) {
    play_sound_slot(click_sound);
    if (read(token) == 0.0) {
        // Turning the switch on sends this one event; the linked one belongs to the other
        // direction only.
        send(event, 8000);
    } else {
        send(event, 0);
        // linked_event is the shut event of the same column. overhead_update goes on choosing
        // between open and shut every frame from the middle lower switch, whatever is sent here.
        send(linked_event, 0);
    }
    return 0;
}

// F: an IGN button, called again and again while held; no click.
static int32_t ign_button(MODULE_VAR& ign_switch_token, uint32_t event) {
    // All three tokens are read before the test, so each call refreshes them all, even when the
    // first already rules the event out.
    double ign = read(ign_switch_token);
    double guarded_3 = read(guarded_switch_3_token);
    double guarded_4 = read(guarded_switch_4_token);
    // Needs the column's IGN switch on and at least one of guarded switches 3 and 4 above 0. With
    // ign 1, guarded_3 0 and guarded_4 1 the event goes out; with ign 0 nothing does. Switch 3
    // need only be above 0 here, whereas its lamp needs exactly 1.0.
    if (ign > 0.0 && (guarded_3 > 0.0 || guarded_4 > 0.0)) send(event, 4);
    return 0;
}

// ---- The 48 handlers, in the order of the mouse area list.
#define CLICK(name) static int32_t FSAPI name(PIXPOINT*, FLAGS32)

// CLICK gives each handler the signature the mouse list expects and leaves both parameters
// unnamed, so no handler can depend on the pointer position or the mouse flags.
CLICK(ac_bus_1_switch_click) { return toggle(ac_bus_1_switch); }
CLICK(ac_bus_2_switch_click) { return toggle(ac_bus_2_switch); }
// This knob has no variable of its own: its state is the bus tie token, which also steers both DC
// meter readings.
CLICK(upper_knob_center_click) { return set_by_value(bus_tie_token, sim::event::bus_tie_set); }
CLICK(guarded_switch_1_click) { return fixed_event(sim::event::guarded_switch_1_toggle); }
CLICK(guarded_switch_2_click) { return fixed_event(sim::event::guarded_switch_2_toggle); }
CLICK(guarded_switch_3_click) { return fixed_event(sim::event::guarded_switch_3_toggle); }
// Guarded switch 4 is the odd one of the five: its event takes a position, so the token has to be
// read first, while the other four send a fixed toggle.
CLICK(guarded_switch_4_click) {
    return set_by_value(guarded_switch_4_token, sim::event::guarded_switch_4_set);
}
CLICK(guarded_switch_5_click) { return fixed_event(sim::event::guarded_switch_5_toggle); }
// Sets the switch whose token also feeds middle_lamp: once it reads 0, the first middle lamp is
// lit whatever its tank value.
CLICK(middle_upper_switch_1_click) {
    return set_by_value(middle_upper_switch_1_token, sim::event::middle_upper_switch_1_set);
}
CLICK(middle_upper_switch_2_click) {
    return set_by_value(middle_upper_switch_2_token, sim::event::middle_upper_switch_2_set);
}
CLICK(middle_upper_switch_3_click) {
    return set_by_value(middle_upper_switch_3_token, sim::event::middle_upper_switch_3_set);
}
// The on event comes first because it answers an off reading. Swapping the two would make every
// click ask for the state the switch is already in.
CLICK(middle_lower_switch_1_click) {
    return event_by_value(fuel_switch_left_token, sim::event::fuel_switch_left_on,
                          sim::event::fuel_switch_left_off);
}
// Numbers 1, 2 and 3 stand for left, middle and right throughout the middle and IGN groups, so the
// token and both events of a handler must name the same column.
CLICK(middle_lower_switch_2_click) {
    return event_by_value(fuel_switch_middle_token, sim::event::fuel_switch_middle_on,
                          sim::event::fuel_switch_middle_off);
}
CLICK(middle_lower_switch_3_click) {
    return event_by_value(fuel_switch_right_token, sim::event::fuel_switch_right_on,
                          sim::event::fuel_switch_right_off);
}
// Flipping one knob always changes whether the two are equal: from 0 and 0, a click here gives 1
// and 0, and the next update sends crossfeed_left instead of crossfeed_closed.
CLICK(middle_knob_left_click) { return toggle(middle_knob_left); }
CLICK(middle_knob_right_click) { return toggle(middle_knob_right); }
// The shut event has to be that of the left column, the one overhead_update sends for
// fuel_switch_left_token.
CLICK(ign_switch_1_click) {
    return ign_switch(ign_switch_left_token, sim::event::ign_switch_left_set,
                      sim::event::fuel_supply_left_shut);
}
CLICK(ign_switch_2_click) {
    return ign_switch(ign_switch_middle_token, sim::event::ign_switch_middle_set,
                      sim::event::fuel_supply_middle_shut);
}
CLICK(ign_switch_3_click) {
    return ign_switch(ign_switch_right_token, sim::event::ign_switch_right_set,
                      sim::event::fuel_supply_right_shut);
}
// Listed with HELD in the mouse area list, so this runs repeatedly during a press and tests the
// conditions afresh each time. Releasing the button sends nothing.
CLICK(ign_button_1_click) {
    return ign_button(ign_switch_left_token, sim::event::starter_left_engage);
}
CLICK(ign_button_2_click) {
    return ign_button(ign_switch_middle_token, sim::event::starter_middle_engage);
}
CLICK(ign_button_3_click) {
    return ign_button(ign_switch_right_token, sim::event::starter_right_engage);
}
// The three engine switches send no event; within these files they only move their own picture and
// light their own lamp.
CLICK(eng_1_switch_click) { return toggle(eng_1_switch); }
CLICK(eng_2_switch_click) { return toggle(eng_2_switch); }
CLICK(eng_3_switch_click) { return toggle(eng_3_switch); }
// The lamp for this switch follows the simulator's token in overhead_update and not the click, so
// it lights only once the token reads exactly 1.0.
CLICK(wings_switch_click) { return fixed_event(sim::event::wings_switch_toggle); }
CLICK(lower_switch_1_click) { return fixed_event(sim::event::lower_switch_1_toggle); }
CLICK(lower_switch_2_click) { return toggle(lower_switch_2); }
CLICK(lower_paddle_1_click) { return toggle(lower_paddle_1); }
CLICK(lower_paddle_2_click) { return toggle(lower_paddle_2); }
CLICK(lower_switch_3_click) { return toggle(lower_switch_3); }
// overhead_install brings the panel lighting into line with this switch's token once; a click here
// sends only the switch's own event.
CLICK(bottom_switch_2_click) { return fixed_event(sim::event::bottom_switch_2_toggle); }
CLICK(bottom_switch_3_click) { return fixed_event(sim::event::bottom_switch_3_toggle); }
CLICK(ldg_switch_click) { return fixed_event(sim::event::landing_lights_toggle); }
CLICK(bottom_switch_4_click) { return fixed_event(sim::event::bottom_switch_4_toggle); }
// Sends the same toggle that overhead_install may send at the start. The diagram then appears or
// disappears through panel_lighting_token in step 4 of overhead_update.
CLICK(diagram_switch_click) { return fixed_event(sim::event::panel_lighting_toggle); }
CLICK(fasten_belts_button_click) { return toggle_with_chime(fasten_belts_button); }
// Plain toggle, so this sign clicks without the chime that its two neighbours in the group give.
CLICK(cabin_sign_switch_click) { return toggle(cabin_sign_switch); }
CLICK(no_smoking_switch_click) { return toggle_with_chime(no_smoking_switch); }
CLICK(bottom_switch_1_click) { return toggle(bottom_switch_1); }
CLICK(bottom_switch_5_click) { return toggle(bottom_switch_5); }
CLICK(right_switch_1_click) { return toggle(right_switch_1); }
CLICK(right_switch_2_click) { return toggle(right_switch_2); }
CLICK(right_switch_3_click) { return toggle(right_switch_3); }
CLICK(right_switch_4_click) { return toggle(right_switch_4); }
// From here on the knobs are purely local: a click changes the picture and nothing else.
CLICK(right_knob_click) { return toggle(right_knob); }
CLICK(upper_knob_left_click) { return toggle(upper_knob_left); }
CLICK(upper_knob_right_click) { return toggle(upper_knob_right); }

#undef CLICK

// ---- The mouse area list, record by record. Every child area has the hand
// cursor and a handler.
static constexpr FLAGS32 CLICKED = MOUSE_LEFTSINGLE;              // 0x20000000
// MOUSE_REPEAT is what makes the host call a handler again while the button stays down. On a
// toggle it would flip the switch back and forth for as long as the press lasts, so only the IGN
// buttons use it.
static constexpr FLAGS32 HELD = MOUSE_LEFTSINGLE | MOUSE_REPEAT;  // 0x20200000

// clang-format off
static constexpr MOUSERECT area(MOUSEBOX box, MOUSE_FUNCTION handler, FLAGS32 flags = CLICKED) {
    // An entry that names no flags gets CLICKED, which is one call for each left click.
    return frame::child_handler(box, CURSOR_HAND, flags, handler);
}

// Groups nest: each parent_area needs its own parent_end, and the outermost group, opened in
// record 1, closes in record 100 just before list_end. Child boxes are offsets from their group's
// corner, so the second AC bus switch, at 83, 0 in a group at 315, 82, starts at 398, 82 on the
// gauge. Moving a group moves its switches with it. Adding or removing a record means changing the
// 101 in the assertion below and the record numbers beside the entries.
constinit MOUSERECT overhead_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0),                          // 1
    frame::parent_area({315, 82, 96, 36}, 0),                     // 2
    area({0, 0, 13, 36}, ac_bus_1_switch_click),
    area({83, 0, 13, 36}, ac_bus_2_switch_click),
    frame::parent_end(),                                          // 5
    frame::parent_area({150, 21, 31, 31}, 0),                     // 6
    area({0, 0, 31, 31}, upper_knob_center_click),
    frame::parent_end(),                                          // 8
    frame::parent_area({62, 82, 56, 40}, 0xab7f),                 // 9
    area({0, 0, 23, 40}, guarded_switch_1_click),
    area({38, 0, 23, 40}, guarded_switch_2_click),
    frame::parent_end(),                                          // 12
    frame::parent_area({135, 82, 62, 40}, 0xab13),                // 13
    area({0, 0, 23, 40}, guarded_switch_3_click),
    area({39, 0, 23, 40}, guarded_switch_4_click),
    frame::parent_end(),                                          // 16
    frame::parent_area({212, 82, 23, 40}, 0xab7f),                // 17
    area({0, 0, 23, 40}, guarded_switch_5_click),
    frame::parent_end(),                                          // 19
    frame::parent_area({116, 144, 178, 35}, 0xaa42),              // 20
    area({0, 0, 27, 35}, middle_upper_switch_1_click),
    area({76, 0, 27, 35}, middle_upper_switch_2_click),
    area({151, 0, 27, 35}, middle_upper_switch_3_click),
    frame::parent_end(),                                          // 24
    frame::parent_area({116, 234, 175, 35}, 0xab14),              // 25
    area({0, 0, 27, 35}, middle_lower_switch_1_click),
    area({76, 0, 27, 35}, middle_lower_switch_2_click),
    area({151, 0, 27, 35}, middle_lower_switch_3_click),
    frame::parent_end(),                                          // 29
    frame::parent_area({150, 280, 111, 45}, 0xab2e),              // 30
    area({0, 0, 35, 45}, middle_knob_left_click),
    area({76, 0, 35, 45}, middle_knob_right_click),
    frame::parent_end(),                                          // 33
    frame::parent_area({0, 234, 102, 34}, 0xaa44),                // 34
    area({0, 0, 20, 34}, ign_switch_1_click),
    area({40, 0, 20, 34}, ign_switch_2_click),
    area({81, 0, 20, 34}, ign_switch_3_click),
    frame::parent_end(),                                          // 38
    frame::parent_area({0, 280, 106, 38}, 0xab65),                // 39
    area({0, 0, 30, 35}, ign_button_1_click, HELD),
    area({37, 0, 30, 35}, ign_button_2_click, HELD),
    area({78, 0, 30, 35}, ign_button_3_click, HELD),
    frame::parent_end(),                                          // 43
    frame::parent_area({318, 297, 87, 86}, 0xab1a),               // 44
    area({0, 0, 13, 36}, eng_1_switch_click),
    area({37, 0, 13, 36}, eng_2_switch_click),
    area({74, 0, 13, 36}, eng_3_switch_click),
    area({36, 49, 13, 36}, wings_switch_click),
    frame::parent_end(),                                          // 49
    frame::parent_area({120, 337, 55, 34}, 0xab57),               // 50
    area({0, 0, 20, 34}, lower_switch_1_click),
    area({36, 0, 20, 34}, lower_switch_2_click),
    frame::parent_end(),                                          // 53
    frame::parent_area({196, 336, 90, 40}, 0),                    // 54
    area({0, 0, 16, 40}, lower_paddle_1_click),
    area({42, 0, 16, 40}, lower_paddle_2_click),
    area({78, 0, 20, 34}, lower_switch_3_click),  // reaches 8 pixels past the group
    frame::parent_end(),                                          // 58
    frame::parent_area({51, 398, 20, 34}, 0xab3f),                // 59
    area({0, 0, 20, 34}, bottom_switch_2_click),
    frame::parent_end(),                                          // 61
    frame::parent_area({92, 398, 20, 34}, 0xab3d),                // 62
    area({0, 0, 20, 34}, bottom_switch_3_click),
    frame::parent_end(),                                          // 64
    frame::parent_area({130, 405, 25, 22}, 0xab3e),               // 65
    area({0, 0, 25, 22}, ldg_switch_click),
    frame::parent_end(),                                          // 67
    frame::parent_area({177, 400, 27, 35}, 0xab43),               // 68
    area({0, 0, 27, 35}, bottom_switch_4_click),
    frame::parent_end(),                                          // 70
    frame::parent_area({220, 400, 27, 35}, 0xab40),               // 71
    area({0, 0, 27, 35}, diagram_switch_click),
    frame::parent_end(),                                          // 73
    frame::parent_area({263, 395, 96, 36}, 0),                    // 74
    area({0, 13, 14, 17}, fasten_belts_button_click),
    area({43, 0, 13, 36}, cabin_sign_switch_click),
    area({84, 0, 13, 36}, no_smoking_switch_click),
    frame::parent_end(),                                          // 78
    frame::parent_area({8, 397, 20, 34}, 0),                      // 79
    area({0, 0, 20, 34}, bottom_switch_1_click),
    frame::parent_end(),                                          // 81
    frame::parent_area({387, 394, 20, 34}, 0),                    // 82
    area({0, 0, 20, 34}, bottom_switch_5_click),
    frame::parent_end(),                                          // 84
    frame::parent_area({312, 150, 100, 36}, 0),                   // 85
    area({0, 13, 13, 36}, right_switch_1_click),  // reaches 13 pixels below the group
    area({25, 0, 13, 36}, right_switch_2_click),
    area({65, 0, 13, 36}, right_switch_3_click),
    area({89, 0, 13, 36}, right_switch_4_click),
    frame::parent_end(),                                          // 90
    frame::parent_area({344, 195, 32, 36}, 0),                    // 91
    area({0, 0, 32, 36}, right_knob_click),
    frame::parent_end(),                                          // 93
    frame::parent_area({56, 5, 31, 31}, 0),                       // 94
    area({0, 0, 31, 31}, upper_knob_left_click),
    frame::parent_end(),                                          // 96
    frame::parent_area({208, 5, 31, 31}, 0),                      // 97
    area({0, 0, 31, 31}, upper_knob_right_click),
    frame::parent_end(),                                          // 99
    frame::parent_end(),                                          // 100, the outer group
    frame::list_end(),                                            // 101
};
// clang-format on
static_assert(sizeof overhead_mouse / sizeof overhead_mouse[0] == 101);

}  // namespace overhead
