# The overhead electrical panel; it plays its click and chime through FSSound
# (our stand-in, built before the gauges).
add_gauge(KSV80_Overhead
          SOURCES overhead_layout.cpp overhead_logic.cpp overhead_switches.cpp overhead_sound.cpp
          PAINTER paint/overhead.cpp
          LIBRARIES fssound)
if(NOT WIN32)
    set_property(TARGET KSV80_Overhead APPEND PROPERTY BUILD_RPATH "$ORIGIN")
endif()
