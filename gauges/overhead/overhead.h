// KSV80_Overhead: what the four files of the module share. The layout
// (overhead_layout.cpp) holds the element tree; the logic (overhead_logic.cpp)
// the three replaced header routines and the needle callbacks; the switches
// (overhead_switches.cpp) the local switch variables, their icon callbacks,
// the mouse handlers and the mouse area list; the sound (overhead_sound.cpp)
// the two sound slots played through FSSound.
#ifndef KSV80_GAUGES_OVERHEAD_OVERHEAD_H
#define KSV80_GAUGES_OVERHEAD_OVERHEAD_H

#include "frame/gauge_frame.h"

namespace overhead {

// ---- The element tree, in walk order within each kind (overhead_layout.cpp).
extern ELEMENT_STATIC overhead_background, ac_volts_dial, amps_dial_right, amps_dial_left,
    dc_volts_dial_right, dc_volts_dial_left;
extern ELEMENT_NEEDLE ac_volts_needle, amps_needle_right, amps_needle_left, dc_volts_needle_right,
    dc_volts_needle_left;
extern ELEMENT_ICON system_diagram, right_knob_icon, right_switch_1_icon, bottom_switch_1_icon,
    fasten_belts_button_icon, fasten_belts_lamp, bottom_switch_2_icon, lower_paddle_1_icon,
    lower_switch_1_icon, eng_1_lamp, eng_1_switch_icon, ign_button_1_icon, ign_switch_1_icon,
    ign_lamp_1, middle_knob_left_icon, middle_lower_switch_1_icon, middle_lamp_1,
    middle_upper_switch_1_icon, ac_bus_1_lamp, ac_bus_1_switch_icon, guarded_switch_3_icon,
    guarded_switch_1_icon, guarded_switch_1_lamp, upper_knob_center_icon, upper_knob_left_icon,
    upper_knob_right_icon, guarded_switch_2_lamp, guarded_switch_5_lamp, guarded_switch_3_lamp,
    guarded_switch_4_lamp, guarded_switch_2_icon, guarded_switch_5_icon, guarded_switch_4_icon,
    ac_bus_2_switch_icon, ac_bus_2_lamp, ins_lamp, middle_upper_switch_2_icon,
    middle_upper_switch_3_icon, middle_lamp_2, middle_lamp_3, middle_lower_switch_2_icon,
    middle_lower_switch_3_icon, middle_knob_right_icon, ign_lamp_2, ign_lamp_3, ign_switch_2_icon,
    ign_switch_3_icon, ign_button_2_icon, ign_button_3_icon, eng_2_switch_icon, eng_3_switch_icon,
    wings_switch_icon, eng_2_lamp, eng_3_lamp, wings_lamp, lower_switch_2_icon, lower_paddle_2_icon,
    lower_switch_3_icon, xfr_lamp, bottom_switch_3_icon, ldg_switch_icon, bottom_switch_4_icon,
    diagram_switch_icon, ldg_lamp, cabin_sign_lamp, no_smoking_lamp, cabin_sign_switch_icon,
    no_smoking_switch_icon, bottom_switch_5_icon, right_switch_2_icon, right_switch_3_icon,
    right_switch_4_icon;

// ---- The logic (overhead_logic.cpp).
void FSAPI overhead_install(void* resource_handle);
void FSAPI overhead_update();
void FSAPI overhead_kill();
double FSAPI dc_volts_left_cb(MODULE_VAR* source);
double FSAPI dc_volts_right_cb(MODULE_VAR* source);
double FSAPI ac_output_cb(MODULE_VAR* source);

// ---- The switches (overhead_switches.cpp). The local switch variables that
// the update reads; the other thirteen only move on the panel.
extern uint8_t ac_bus_1_switch, ac_bus_2_switch, middle_knob_left, middle_knob_right, eng_1_switch,
    eng_2_switch, eng_3_switch, fasten_belts_button, cabin_sign_switch, no_smoking_switch;

double FSAPI ac_bus_1_switch_cb(MODULE_VAR*);
double FSAPI ac_bus_2_switch_cb(MODULE_VAR*);
double FSAPI middle_knob_left_cb(MODULE_VAR*);
double FSAPI middle_knob_right_cb(MODULE_VAR*);
double FSAPI eng_1_switch_cb(MODULE_VAR*);
double FSAPI eng_2_switch_cb(MODULE_VAR*);
double FSAPI eng_3_switch_cb(MODULE_VAR*);
double FSAPI fasten_belts_button_cb(MODULE_VAR*);
double FSAPI cabin_sign_switch_cb(MODULE_VAR*);
double FSAPI no_smoking_switch_cb(MODULE_VAR*);
double FSAPI upper_knob_left_cb(MODULE_VAR*);
double FSAPI upper_knob_right_cb(MODULE_VAR*);
double FSAPI right_switch_1_cb(MODULE_VAR*);
double FSAPI right_switch_2_cb(MODULE_VAR*);
double FSAPI right_switch_3_cb(MODULE_VAR*);
double FSAPI right_switch_4_cb(MODULE_VAR*);
double FSAPI right_knob_cb(MODULE_VAR*);
double FSAPI lower_switch_2_cb(MODULE_VAR*);
double FSAPI lower_paddle_1_cb(MODULE_VAR*);
double FSAPI lower_paddle_2_cb(MODULE_VAR*);
double FSAPI lower_switch_3_cb(MODULE_VAR*);
double FSAPI bottom_switch_1_cb(MODULE_VAR*);
double FSAPI bottom_switch_5_cb(MODULE_VAR*);

extern MOUSERECT overhead_mouse[];

// ---- The sounds (overhead_sound.cpp).
struct SoundSlot {
    int32_t loaded;        // the last load's result; 0: silent until the next install
    uint32_t handle;       // written by FSSound
    uint32_t resource_id;  // the wave resource
    void* module_handle;   // the resource handle the sound is loaded from
};
#if KSV80_FRAME_32BIT
static_assert(sizeof(SoundSlot) == 4 * 4);
#endif

extern SoundSlot click_sound, chime_sound;

void load_sound_slot(SoundSlot& slot, void* resource_handle);
void play_sound_slot(SoundSlot& slot);
void release_sound_slot(SoundSlot& slot);

}  // namespace overhead

#endif  // KSV80_GAUGES_OVERHEAD_OVERHEAD_H
