# add_gauge: one gauge module file, for whichever target this build is.
#
# Called from a group's folder, gauges/<group>/gauges.cmake:
#
#   add_gauge(KSV80_PBrake
#             SOURCES parking_brake.cpp
#             PAINTER paint/KSV80_PBrake.cpp      # draws the pictures of resources/<RESOURCES>/
#             [RESOURCES KSV80_PBrake]        # folder under the group's resources/
#             [SUBDIR lamps-only] [TARGET name] [DEFINES ...] [LIBRARIES ...])
#
# Windows: KSV80_<Module>.gau, a PE32 DLL exporting Linkage and ImportTable as
# data, its bitmaps and version resource linked in. Native: KSV80_<Module>.so
# with the same compiled .res beside it, for our host.
#
# Everything else about the gauge comes from its group's folder: its gauge
# name, default width, version texts, background picture and help texts,
# described in resources/<RESOURCES>/gauge.txt (the build makes the module's
# <RESOURCES>_gauge.h, the version resource, its line of the module list and
# its rows of the tooltip table from it; cmake/GaugeMetadata.cmake), its
# pictures, described in resources/<RESOURCES>/pictures.txt (the build makes
# the module's <RESOURCES>_pictures.h, the resource script's BITMAP lines and
# the checks of the bitmaps from it; cmake/Pictures.cmake), the rest of its
# resource script in resources/<RESOURCES>/<RESOURCES>.rc if it has more than
# pictures, the painter (registered for ksv80-paint), scenarios/<Module>/*.scn
# (run natively and under Wine), <TARGET>.expect (the checks of the built file
# beyond its bitmaps, if it has any) and the group's previews.txt.
#
# Every module lands in ${KSV80_GAUGE_DIR}[/SUBDIR]; the list of modules is
# written to ${CMAKE_BINARY_DIR}/gauges.txt (write_gauge_list) for the tools
# and tests, which read it with host/module_list.h. Within CMake, every module
# target is in the global property KSV80_GAUGE_TARGETS, and each carries its
# file below the gauge folder without extension (KSV80_MODULE_FILE:
# KSV80_Engine, lamps-only/KSV80_Annunciator) and its file name
# (KSV80_MODULE_NAME: KSV80_Annunciator).

include(${CMAKE_CURRENT_LIST_DIR}/Pictures.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/GaugeMetadata.cmake)

# The module files (and their frame) are made for the processors of the
# simulator's years: the Pentium and later, with the x87 unit, no MMX, SSE,
# CMOV or FCOMI (the flag set gauge_files_windows, cmake/Flags.cmake; the
# checker refuses any later instruction).

set(KSV80_GAUGE_DIR ${CMAKE_BINARY_DIR}/gauges)
set(KSV80_EXPECT_DIR ${CMAKE_BINARY_DIR}/expect)
set(KSV80_WINDRES i686-w64-mingw32-windres)
set_property(GLOBAL PROPERTY KSV80_GAUGE_LIST "")

# The module frame (frame/gauge_frame.cpp), compiled once for every module
# file, with the modules' flags: what it is made of depends on nothing of the
# module's own.
function(ksv80_module_frame)
    if(TARGET ksv80-module-frame)
        return()
    endif()
    add_library(ksv80-module-frame OBJECT ${CMAKE_SOURCE_DIR}/frame/gauge_frame.cpp)
    set_target_properties(ksv80-module-frame PROPERTIES UNITY_BUILD OFF)
    target_include_directories(ksv80-module-frame PRIVATE ${CMAKE_SOURCE_DIR})
    ksv80_flags(gauge_files ksv80-module-frame)
    if(WIN32)
        ksv80_flags(gauge_files_windows ksv80-module-frame)
        set_target_properties(ksv80-module-frame PROPERTIES KSV80_PENTIUM ON)
    else()
        set_target_properties(ksv80-module-frame PROPERTIES POSITION_INDEPENDENT_CODE ON
                                                            CXX_VISIBILITY_PRESET hidden)
    endif()
endfunction()

# ksv80_write_exports(FILE LIBRARY [EXTRA...]): the linker's list of what a
# module file exports, its two records Linkage and ImportTable (and EXTRA,
# for the validator's fixtures): for Windows a .def naming the file LIBRARY,
# natively a version script that keeps every other symbol local.
function(ksv80_write_exports file library)
    if(WIN32)
        set(text "LIBRARY \"${library}\"\nEXPORTS\n    Linkage DATA\n    ImportTable DATA\n")
        foreach(name ${ARGN})
            string(APPEND text "    ${name}\n")
        endforeach()
    else()
        set(text "{ global: Linkage; ImportTable;")
        foreach(name ${ARGN})
            string(APPEND text " ${name};")
        endforeach()
        string(APPEND text " local: *; };\n")
    endif()
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()

function(add_gauge module)
    cmake_parse_arguments(G "" "RESOURCES;SUBDIR;TARGET;PAINTER" "SOURCES;DEFINES;LIBRARIES" ${ARGN})
    if(G_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "add_gauge(${module}): unknown arguments ${G_UNPARSED_ARGUMENTS} "
                            "(name, version and description are in resources/<Module>/gauge.txt)")
    endif()
    if(NOT G_TARGET)
        set(G_TARGET ${module})
    endif()
    if(NOT G_RESOURCES)
        set(G_RESOURCES ${module})
    endif()
    set(out ${KSV80_GAUGE_DIR})
    if(G_SUBDIR)
        set(out ${out}/${G_SUBDIR})
    endif()

    # One resource source, one resource compiler for both targets.
    set(res_dir ${CMAKE_CURRENT_LIST_DIR}/resources/${G_RESOURCES})
    # The pictures: described once in resources/<RESOURCES>/pictures.txt.
    set(pictures_rc ${CMAKE_CURRENT_BINARY_DIR}/${G_TARGET}.pictures.rc)
    ksv80_pictures(${G_RESOURCES} ${res_dir} ${CMAKE_CURRENT_LIST_DIR}/${G_TARGET}.expect
                   ${pictures_rc} ${KSV80_EXPECT_DIR}/${G_TARGET}.expect)
    # The gauge: described once in resources/<RESOURCES>/gauge.txt (GAUGE_NAME,
    # GAUGE_VERSION, GAUGE_DESCRIPTION for the version resource, ...).
    ksv80_gauge_metadata(${G_RESOURCES} ${res_dir})
    string(REPLACE "." ";" v "${GAUGE_VERSION}")
    list(GET v 0 V_MAJOR)
    list(GET v 1 V_MINOR)
    list(GET v 2 V_PATCH)
    set(GAUGE_FILE ${module}.gau)
    set(GAUGE_RESOURCES ${pictures_rc})
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${G_TARGET}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    file(GLOB res_inputs CONFIGURE_DEPENDS ${res_dir}/*)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${G_TARGET}.res)
    add_custom_command(OUTPUT ${res}
        COMMAND ${KSV80_WINDRES} --include-dir ${res_dir} -O res -i ${rc} -o ${res}
        DEPENDS ${rc} ${pictures_rc} ${res_inputs}
        COMMENT "Compiling the resources of ${G_TARGET}")

    list(TRANSFORM G_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
    ksv80_module_frame()
    add_library(${G_TARGET} SHARED ${G_SOURCES} $<TARGET_OBJECTS:ksv80-module-frame>)
    target_include_directories(${G_TARGET} PRIVATE ${CMAKE_SOURCE_DIR} ${KSV80_PICTURES_DIR})
    target_compile_definitions(${G_TARGET} PRIVATE ${G_DEFINES})
    ksv80_flags(gauge_files ${G_TARGET})
    target_link_libraries(${G_TARGET} PRIVATE ${G_LIBRARIES})
    # File by file, whatever the build's default: compiled together, the
    # module's code would be laid out otherwise.
    set_target_properties(${G_TARGET} PROPERTIES
        UNITY_BUILD OFF
        PREFIX "" OUTPUT_NAME ${module}
        LIBRARY_OUTPUT_DIRECTORY ${out} RUNTIME_OUTPUT_DIRECTORY ${out})

    if(WIN32)
        set(def ${CMAKE_CURRENT_BINARY_DIR}/${G_TARGET}.def)
        ksv80_write_exports(${def} ${module}.gau)
        set(res_obj ${CMAKE_CURRENT_BINARY_DIR}/${G_TARGET}.res.o)
        add_custom_command(OUTPUT ${res_obj}
            COMMAND ${KSV80_WINDRES} -J res -O coff -i ${res} -o ${res_obj}
            DEPENDS ${res})
        target_sources(${G_TARGET} PRIVATE ${def} ${res_obj})
        # Small files: no unwind tables (no exceptions pass through a gauge),
        # sqrt as the x87 instruction, and no C runtime start-up: every record
        # is constant-initialised and nothing is thread-local, so the frame's
        # own DllMain is the entry point. Auto-imported data would need the
        # start-up's relocation pass, so it is refused at link time.
        ksv80_flags(gauge_files_windows ${G_TARGET})
        set_target_properties(${G_TARGET} PROPERTIES KSV80_PENTIUM ON)
        # (Nothing links a module's import library; each target writes its
        # own, where two builds of one module file do not meet.)
        set_target_properties(${G_TARGET} PROPERTIES SUFFIX ".gau"
            ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/import-libraries/${G_TARGET})
        target_link_options(${G_TARGET} PRIVATE
            -static-libgcc -s -Wl,--no-insert-timestamp -Wl,--gc-sections
            -nostartfiles -Wl,--entry=_DllMain@12 -Wl,--disable-runtime-pseudo-reloc)
    else()
        set(map ${CMAKE_CURRENT_BINARY_DIR}/${G_TARGET}.map)
        ksv80_write_exports(${map} ${module}.so)
        set_target_properties(${G_TARGET} PROPERTIES SUFFIX ".so"
            CXX_VISIBILITY_PRESET hidden LINK_DEPENDS ${map})
        target_link_options(${G_TARGET} PRIVATE -Wl,-z,defs -Wl,--version-script=${map})
        # The native module finds its resources beside it, copied whenever
        # they are compiled anew.
        add_custom_command(OUTPUT ${out}/${module}.res
            COMMAND ${CMAKE_COMMAND} -E copy ${res} ${out}/${module}.res
            DEPENDS ${res})
        add_custom_target(${G_TARGET}_res DEPENDS ${out}/${module}.res)
        add_dependencies(${G_TARGET} ${G_TARGET}_res)
    endif()

    # The module's own sources, for copies of it built otherwise (bench/benchmarks/).
    set_target_properties(${G_TARGET} PROPERTIES KSV80_MODULE_SOURCES "${G_SOURCES}")
    set(file ${module})
    if(G_SUBDIR)
        set(file ${G_SUBDIR}/${module})
    endif()
    set_target_properties(${G_TARGET} PROPERTIES KSV80_MODULE_FILE ${file} KSV80_MODULE_NAME ${module})
    list(GET GAUGE_BACKGROUND 0 background_width)
    list(GET GAUGE_BACKGROUND 1 background_height)
    set(entry "${G_TARGET}|${module}|${G_SUBDIR}|${GAUGE_NAME}|${GAUGE_VERSION}|${GAUGE_DESCRIPTION}")
    string(APPEND entry "|${G_RESOURCES}|${CMAKE_CURRENT_LIST_DIR}|${GAUGE_WIDTH_MM}")
    string(APPEND entry "|${background_width}|${background_height}")
    set_property(GLOBAL APPEND PROPERTY KSV80_GAUGE_LIST "${entry}")
    set_property(GLOBAL APPEND PROPERTY KSV80_GAUGE_TARGETS ${G_TARGET})
    set_property(GLOBAL APPEND_STRING PROPERTY KSV80_HELP_TEXTS "${GAUGE_HELP_TEXTS}")
    if(G_PAINTER)
        # target|painter source|resource folder relative to the project
        file(RELATIVE_PATH rel_res ${CMAKE_SOURCE_DIR} ${res_dir})
        set_property(GLOBAL APPEND PROPERTY KSV80_PAINTERS
            "${G_TARGET}|${CMAKE_CURRENT_LIST_DIR}/${G_PAINTER}|${rel_res}")
    endif()
endfunction()

# Writes the module list, gauges.txt: one line a module file, fields
# separated by '|' in the order of KSV80_GAUGE_LIST's entries above (its one
# reader, host/module_list.h, names them), and the tooltip table's rows,
# help_texts.inc beside the generated picture headers (gauges/help_texts.h
# includes it).
function(write_gauge_list)
    get_property(list GLOBAL PROPERTY KSV80_GAUGE_LIST)
    string(REPLACE ";" "\n" text "${list}")
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/gauges.txt CONTENT "${text}\n" @ONLY)
    get_property(rows GLOBAL PROPERTY KSV80_HELP_TEXTS)
    file(CONFIGURE OUTPUT ${KSV80_PICTURES_DIR}/help_texts.inc
         CONTENT "// The tooltip table's rows, generated by the build from every resources/<Module>/gauge.txt.\n${rows}"
         @ONLY)
endfunction()

# ksv80_gauge_fields(TARGET PREFIX): what the tests and the benchmarks take of
# a module target (an entry of KSV80_GAUGE_TARGETS): PREFIX_TARGET,
# PREFIX_MODULE and PREFIX_FILE, the module's file below the gauge folder
# without its extension (KSV80_Engine; lamps-only/KSV80_Annunciator for
# KSV80_Annunciator_2).
function(ksv80_gauge_fields target prefix)
    get_target_property(module ${target} KSV80_MODULE_NAME)
    get_target_property(file ${target} KSV80_MODULE_FILE)
    set(${prefix}_TARGET ${target} PARENT_SCOPE)
    set(${prefix}_MODULE ${module} PARENT_SCOPE)
    set(${prefix}_FILE ${file} PARENT_SCOPE)
endfunction()
