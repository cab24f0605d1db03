# The parking brake handle and the gear lever.
add_gauge(KSV80_PBrake SOURCES parking_brake.cpp PAINTER paint/KSV80_PBrake.cpp
          VERSION 1.0.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Gear SOURCES gear.cpp PAINTER paint/KSV80_Gear.cpp
          VERSION 2.0.0 DESCRIPTION ${FS2000})
