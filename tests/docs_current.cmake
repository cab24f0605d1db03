# The README's cockpit pictures (docs/) are what the bench draws today: each is
# drawn anew and compared byte for byte (the PNG writer is deterministic).
#   cmake -DBENCH=<ksv80-bench> -DMODULES=<dir> -DROOT=<project> -DOUT=<dir> -P docs_current.cmake
file(MAKE_DIRECTORY ${OUT})
set(views "cockpit-cruise|--frames|18"
          "cockpit-overhead|--frames|18|--window|1")
set(failures "")
foreach(view ${views})
    string(REPLACE "|" ";" fields "${view}")
    list(GET fields 0 name)
    list(SUBLIST fields 1 -1 options)
    execute_process(COMMAND ${BENCH} render --modules ${MODULES} --panel ${ROOT}/aircraft/panel.cfg
                            --state cruise ${options} -o ${OUT}/${name}.png
                    RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "ksv80-bench render --panel for ${name} failed (${rc})")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name}.png ${ROOT}/docs/${name}.png
                    RESULT_VARIABLE differ)
    if(differ)
        list(APPEND failures "docs/${name}.png")
    endif()
endforeach()
if(failures)
    list(JOIN failures " " text)
    message(FATAL_ERROR "out of date: ${text} (./run, then copy them from dist/previews/)")
endif()
