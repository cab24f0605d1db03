# Every compiler flag of the project, in named sets, and the two ways a set is
# applied: ksv80_flags(SET TARGET...) for targets, ksv80_folder_flags(SET) for
# every target a folder defines after it. No other CMake file names an
# optimisation level.
#
# The build's mode comes first and holds for every target of the build:
#   native   the test build: the address and undefined-behaviour sanitisers
#            (KSV80_SANITIZE), line tables only (what their reports print), and
#            what the build type optimises at -Og (the sanitised build is for
#            tests; speed is measured in the optimised copies below)
#   Windows  what the build type optimises at -Og as well (under Wine the run
#            time is mostly Wine's); SSE2 arithmetic for every target that is
#            not made for the Pentium (KSV80_PENTIUM)

if(NOT WIN32)
    option(KSV80_SANITIZE "Build the native host, bench, tests and modules with ASan and UBSan" ON)
    if(KSV80_SANITIZE)
        add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                            -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined)
        add_compile_options($<$<CONFIG:RelWithDebInfo>:-Og> $<$<CONFIG:RelWithDebInfo>:-g1>)
    endif()
    # A clang build for the fuzz targets (tools/fuzz): everything carries
    # the fuzzer's coverage instrumentation.
    option(KSV80_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
    if(KSV80_FUZZ)
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
else()
    add_compile_options($<$<CONFIG:Release>:-Og>)
    # Our own Windows programs (host, bench, validator, server) compute
    # doubles in SSE2 registers, rounding as the native build does; the
    # module files keep to the Pentium's x87 unit (gauge_files_windows).
    add_compile_options($<$<NOT:$<BOOL:$<TARGET_PROPERTY:KSV80_PENTIUM>>>:-msse2>
                        $<$<NOT:$<BOOL:$<TARGET_PROPERTY:KSV80_PENTIUM>>>:-mfpmath=sse>)
endif()

# ---- The sets.

# warnings: every target of ours.
set(KSV80_FLAGS_warnings -Wall -Wextra)

# gauge_files: the module files, both targets. No exceptions or RTTI: a
# module uses no C++ runtime.
set(KSV80_FLAGS_gauge_files -fno-exceptions -fno-rtti ${KSV80_FLAGS_warnings})
# gauge_files_windows: the .gau files on top of gauge_files. Small files with
# no unwind tables (no exceptions pass through a gauge), sqrt as the x87
# instruction, and only what a Pentium executes: no MMX, SSE, CMOV or FCOMI.
set(KSV80_FLAGS_gauge_files_windows -Os -ffunction-sections -fdata-sections
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-math-errno
    -march=i586 -mfpmath=387 -mno-mmx -mno-sse)
# fixture_files_windows: the validator's known-bad Windows modules, made for
# the Pentium like the gauge files but with the C runtime.
set(KSV80_FLAGS_fixture_files_windows -Os -march=i586 -mfpmath=387 -mno-mmx -mno-sse)
# sound_library: the FSSound stand-in, a library that the overhead's module
# links; fully optimised for Windows, whatever the rest of that build is.
set(KSV80_FLAGS_sound_library -fno-exceptions -fno-rtti -fno-threadsafe-statics
    ${KSV80_FLAGS_warnings} $<$<BOOL:${WIN32}>:-O3>)

# libraries: the layers' libraries (base, host, layout, model, panel, the
# bench's and the server's), at the build mode's level.
set(KSV80_FLAGS_libraries ${KSV80_FLAGS_warnings})
# tools: the programs that check, paint and make sounds, and the bench's
# reader of scenarios and command lines: lightly optimised, quick to compile
# and quick enough to run.
set(KSV80_FLAGS_tools -Og ${KSV80_FLAGS_warnings})
# requests: the server's HTTP and JSON handling, mostly the libraries'
# templates: lightly optimised, with the address checks but without the
# undefined-behaviour checks, which would double their compile time.
set(KSV80_FLAGS_requests -Og ${KSV80_FLAGS_warnings}
    $<$<BOOL:${KSV80_SANITIZE}>:-fno-sanitize=undefined>)

# tests: what the tests build (fixture modules, helpers): unoptimised, which
# compiles several times faster; what they test keeps its own flags.
set(KSV80_FLAGS_tests -O0)
# test_programs: the unit test programs' own files, mostly GoogleTest's
# templates: unoptimised and without the undefined-behaviour checks.
set(KSV80_FLAGS_test_programs -O0 $<$<BOOL:${KSV80_SANITIZE}>:-fno-sanitize=undefined>)
# sweeps: test code that runs over millions of values or pixels (the
# formatter's sweep, the redraw comparison): optimised, or it takes half a
# minute; with every sanitiser check.
set(KSV80_FLAGS_sweeps -O1)

# benchmarks: the optimised copies of our libraries, modules and server that
# the frame benchmarks, the allocation test and the server's CPU test run
# (ksv80_optimised_copy); line tables for a profiler.
set(KSV80_FLAGS_benchmarks -O2 -g1 -DNDEBUG)
# benchmarks_light: the copies of what builds with the requests set, which
# is not where the time goes.
set(KSV80_FLAGS_benchmarks_light -Og -g1 -DNDEBUG)

# ---- Applying them.

function(ksv80_flags set)
    if(NOT DEFINED KSV80_FLAGS_${set})
        message(FATAL_ERROR "ksv80_flags: no flag set '${set}' (cmake/Flags.cmake)")
    endif()
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE ${KSV80_FLAGS_${set}})
        set_property(TARGET ${target} APPEND PROPERTY KSV80_FLAG_SETS ${set})
    endforeach()
endfunction()

macro(ksv80_folder_flags set)
    if(NOT DEFINED KSV80_FLAGS_${set})
        message(FATAL_ERROR "ksv80_folder_flags: no flag set '${set}' (cmake/Flags.cmake)")
    endif()
    add_compile_options(${KSV80_FLAGS_${set}})
endmacro()

# ksv80_optimised_copy(TARGET [NAME COPY]): the same target built again from
# its own definition (sources, include folders, definitions, link options,
# output properties) with the benchmarks' flags and without the build mode's
# sanitisers, linking the optimised copies of the libraries of ours it links.
# The copy of TARGET is TARGET-optimised unless NAME says otherwise. Call it
# from a folder that drops the build mode's options (bench/benchmarks/).
function(ksv80_optimised_copy target)
    cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
    cmake_parse_arguments(C "" "NAME" "" ${ARGN})
    set(copy ${target}-optimised)
    if(C_NAME)
        set(copy ${C_NAME})
    endif()
    if(TARGET ${copy})
        return()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files "")
    foreach(s ${sources})
        if(s MATCHES "^\\$<TARGET_OBJECTS:(.+)>$")
            ksv80_optimised_copy(${CMAKE_MATCH_1})
            list(APPEND files "$<TARGET_OBJECTS:${CMAKE_MATCH_1}-optimised>")
        elseif(s MATCHES "^\\$<" OR IS_ABSOLUTE "${s}")
            list(APPEND files "${s}")
        else()
            list(APPEND files "${source_dir}/${s}")
        endif()
    endforeach()
    if(type STREQUAL "EXECUTABLE")
        add_executable(${copy} ${files})
    elseif(type STREQUAL "STATIC_LIBRARY")
        add_library(${copy} STATIC ${files})
    elseif(type STREQUAL "SHARED_LIBRARY")
        add_library(${copy} SHARED ${files})
    elseif(type STREQUAL "OBJECT_LIBRARY")
        add_library(${copy} OBJECT ${files})
    else()
        message(FATAL_ERROR "ksv80_optimised_copy: ${target} is a ${type}")
    endif()
    # What the target's own definition says, without what the build mode
    # adds: optimisation, debugging information and the sanitisers.
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES LINK_OPTIONS
                     INTERFACE_COMPILE_DEFINITIONS INTERFACE_INCLUDE_DIRECTORIES
                     INTERFACE_LINK_OPTIONS)
        get_target_property(values ${target} ${property})
        if(values)
            list(FILTER values EXCLUDE REGEX "(^-O|^-g|sanitize|^\\$<\\$<CONFIG)")
            set_property(TARGET ${copy} PROPERTY ${property} "${values}")
        endif()
    endforeach()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(values ${target} ${property})
        if(NOT values)
            continue()
        endif()
        set(mapped "")
        foreach(l ${values})
            set(wrapped "${l}")
            if(l MATCHES "^\\$<LINK_ONLY:(.+)>$")
                set(l ${CMAKE_MATCH_1})
            endif()
            if(TARGET ${l})
                get_target_property(imported ${l} IMPORTED)
                get_target_property(l_type ${l} TYPE)
                if(NOT imported AND NOT l_type STREQUAL "INTERFACE_LIBRARY")
                    ksv80_optimised_copy(${l})
                    string(REPLACE "${l}" "${l}-optimised" wrapped "${wrapped}")
                endif()
            endif()
            list(APPEND mapped "${wrapped}")
        endforeach()
        set_property(TARGET ${copy} PROPERTY ${property} "${mapped}")
    endforeach()
    foreach(property PREFIX OUTPUT_NAME SUFFIX CXX_VISIBILITY_PRESET POSITION_INDEPENDENT_CODE
                     UNITY_BUILD BUILD_RPATH)
        get_target_property(value ${target} ${property})
        if(NOT value STREQUAL "value-NOTFOUND")
            set_property(TARGET ${copy} PROPERTY ${property} "${value}")
        endif()
    endforeach()
    # What is built lightly optimised for its compile time stays so.
    get_target_property(sets ${target} KSV80_FLAG_SETS)
    if("requests" IN_LIST sets)
        target_compile_options(${copy} PRIVATE ${KSV80_FLAGS_benchmarks_light})
    else()
        target_compile_options(${copy} PRIVATE ${KSV80_FLAGS_benchmarks})
    endif()
endfunction()
