# Flap indicator and lever, trim indicator and trim controls.
add_gauge(KSV80_Flaps SOURCES flaps.cpp PAINTER paint/KSV80_Flaps.cpp)
add_gauge(KSV80_Flap_Control SOURCES flap_control.cpp PAINTER paint/KSV80_Flap_Control.cpp)
add_gauge(KSV80_Trim SOURCES trim.cpp PAINTER paint/KSV80_Trim.cpp)
add_gauge(KSV80_Trim_Controls SOURCES trim_controls.cpp PAINTER paint/KSV80_Trim_Controls.cpp)
