# The three thrust levers.
add_gauge(KSV80_Thrust SOURCES thrust_levers.cpp PAINTER paint/KSV80_Thrust.cpp)
