# The gauge modules of the set, written once for both targets.
set(FS2000 "Flight Simulator 2000 Gauge")
set(FS2002 "Flight Simulator 2002 Gauge")

add_gauge(KSV80_Overhead_Display_Toggle SOURCES panel_helpers/overhead_display_toggle.cpp
          VERSION 2.0.0 DESCRIPTION ${FS2002})
add_gauge(KSV80_yoke_Toggle SOURCES panel_helpers/yoke_toggle.cpp
          GAUGE_NAME KSV80_Yoke_Togglee VERSION 2.0.0 DESCRIPTION ${FS2002})
add_gauge(KSV80_PLD SOURCES panel_helpers/panel_light_glow.cpp
          GAUGE_NAME KSV80_PLG VERSION 1.0.0 DESCRIPTION ${FS2002})
add_gauge(KSV80_PBrake SOURCES gear_brake/parking_brake.cpp
          VERSION 1.0.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Thrust SOURCES thrust/thrust_levers.cpp
          VERSION 1.0.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_TAT SOURCES readouts/tat_tas.cpp
          VERSION 1.0.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Gross_Weight SOURCES readouts/gross_weight.cpp
          VERSION 3.0.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Annunciator SOURCES annunciator/annunciator.cpp
          VERSION 3.0.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Annunciator SOURCES annunciator/annunciator.cpp
          TARGET KSV80_Annunciator_2 SUBDIR lamps-only RESOURCES KSV80_Annunciator_2
          DEFINES KSV80_LAMPS_ONLY=1 VERSION 3.1.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Flaps SOURCES flaps_trim/flaps.cpp
          VERSION 1.1.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Flap_Control SOURCES flaps_trim/flap_control.cpp
          VERSION 1.0.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Trim SOURCES flaps_trim/trim.cpp
          VERSION 1.0.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Trim_Controls SOURCES flaps_trim/trim_controls.cpp
          VERSION 1.0.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Gear SOURCES gear_brake/gear.cpp
          VERSION 2.0.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Engine SOURCES engine/engine_instruments.cpp
          VERSION 2.0.0 DESCRIPTION ${FS2000})
# The overhead plays its click and chime through FSSound (our stand-in).
add_subdirectory(fssound)
add_gauge(KSV80_Overhead
          SOURCES overhead/overhead_layout.cpp overhead/overhead_logic.cpp
                  overhead/overhead_switches.cpp overhead/overhead_sound.cpp
          LIBRARIES fssound VERSION 3.2.0 DESCRIPTION ${FS2000})
if(NOT WIN32)
    set_property(TARGET KSV80_Overhead APPEND PROPERTY BUILD_RPATH "$ORIGIN")
endif()
