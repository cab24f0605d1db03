# Writes the lamps-only layout from panel.cfg: its own header, and the
# annunciator entry naming the module in lamps-only/, where the second build
# lies under the module folders. Everything else is panel.cfg as it stands.
#
#   cmake -DIN=aircraft/panel.cfg -DOUT=aircraft/panel-lamps-only.cfg -P aircraft/lamps-only.cmake
#
# (the build's target regenerate-lamps-only-layout does this in the source
# tree). With -DCHECK=1 it writes nothing and fails unless OUT holds exactly
# what it would write.

set(header [=[// KSV80 panel layout: the lamps-only annunciator (no TEST button).
//
// Written from panel.cfg by aircraft/lamps-only.cmake: change panel.cfg and
// regenerate this file, do not edit it by hand.
//
// Our bench and cockpit server read this file as it stands: its annunciator
// entry names the module by its folder, lamps-only/KSV80_Annunciator, which
// is found under each module folder searched (build/gauges/lamps-only/,
// dist/Gauges/lamps-only/), beside the build with the TEST button.
//
// Pilots install panel.cfg, not this file, and copy
// Gauges/lamps-only/KSV80_Annunciator.gau into the simulator's Gauges folder
// in place of KSV80_Annunciator.gau: the two builds share the file and the
// gauge name, so one of them is installed at a time.

]=])

file(READ ${IN} text)
string(FIND "${text}" "[Window Titles]" titles)
if(titles LESS 0)
    message(FATAL_ERROR "${IN}: no [Window Titles]")
endif()
string(SUBSTRING "${text}" ${titles} -1 body)

set(entry "=KSV80_Annunciator!KSV80_Annunciator,")
string(REGEX MATCHALL "${entry}" found "${body}")
list(LENGTH found count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "${IN}: ${count} annunciator entries, one expected")
endif()
string(REPLACE "${entry}" "=lamps-only/KSV80_Annunciator!KSV80_Annunciator," body "${body}")
if(CHECK)
    file(READ ${OUT} committed)
    if(NOT committed STREQUAL "${header}${body}")
        message(FATAL_ERROR "${OUT} is not what ${IN} gives: regenerate it "
                            "(cmake --build build --target regenerate-lamps-only-layout)")
    endif()
else()
    file(WRITE ${OUT} "${header}${body}")
endif()
