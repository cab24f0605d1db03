# The engine instruments of the three engines.
add_gauge(KSV80_Engine SOURCES engine_instruments.cpp PAINTER paint/engine.cpp)
