# The TAT and TAS readout and the gross weight readout.
add_gauge(KSV80_TAT SOURCES tat_tas.cpp PAINTER paint/KSV80_TAT.cpp)
add_gauge(KSV80_Gross_Weight SOURCES gross_weight.cpp PAINTER paint/KSV80_Gross_Weight.cpp)
