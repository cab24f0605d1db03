# The parking brake handle and the gear lever.
add_gauge(KSV80_PBrake SOURCES parking_brake.cpp PAINTER paint/KSV80_PBrake.cpp)
add_gauge(KSV80_Gear SOURCES gear.cpp PAINTER paint/KSV80_Gear.cpp)
