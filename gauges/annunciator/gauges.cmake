# The annunciator panel, in two builds from one source: with its TEST button,
# and lamps only (the same file name, in lamps-only/).
add_gauge(KSV80_Annunciator SOURCES annunciator.cpp PAINTER paint/KSV80_Annunciator.cpp)
add_gauge(KSV80_Annunciator SOURCES annunciator.cpp PAINTER paint/KSV80_Annunciator.cpp
          TARGET KSV80_Annunciator_2 SUBDIR lamps-only RESOURCES KSV80_Annunciator_2
          DEFINES KSV80_LAMPS_ONLY=1)
