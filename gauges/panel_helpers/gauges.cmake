# The panel-light glow and the two window toggle buttons.
add_gauge(KSV80_Overhead_Display_Toggle SOURCES overhead_display_toggle.cpp
          PAINTER paint/KSV80_Overhead_Display_Toggle.cpp VERSION 2.0.0 DESCRIPTION ${FS2002})
add_gauge(KSV80_yoke_Toggle SOURCES yoke_toggle.cpp PAINTER paint/KSV80_yoke_Toggle.cpp
          GAUGE_NAME KSV80_Yoke_Togglee VERSION 2.0.0 DESCRIPTION ${FS2002})
add_gauge(KSV80_PLD SOURCES panel_light_glow.cpp PAINTER paint/KSV80_PLD.cpp
          GAUGE_NAME KSV80_PLG VERSION 1.0.0 DESCRIPTION ${FS2002})
