# The panel-light glow and the two window toggle buttons.
add_gauge(KSV80_Overhead_Display_Toggle SOURCES overhead_display_toggle.cpp
          PAINTER paint/KSV80_Overhead_Display_Toggle.cpp)
add_gauge(KSV80_yoke_Toggle SOURCES yoke_toggle.cpp PAINTER paint/KSV80_yoke_Toggle.cpp)
add_gauge(KSV80_PLD SOURCES panel_light_glow.cpp PAINTER paint/KSV80_PLD.cpp)
