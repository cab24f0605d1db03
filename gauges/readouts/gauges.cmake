# The TAT and TAS readout and the gross weight readout.
add_gauge(KSV80_TAT SOURCES tat_tas.cpp PAINTER paint/KSV80_TAT.cpp
          VERSION 1.0.0 DESCRIPTION ${FS2000})
add_gauge(KSV80_Gross_Weight SOURCES gross_weight.cpp PAINTER paint/KSV80_Gross_Weight.cpp
          VERSION 3.0.0 DESCRIPTION ${FS2000})
