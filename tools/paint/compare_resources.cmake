# Regenerates every module's pictures into OUT and compares them byte for
# byte with the committed files of the project ROOT (each module's resource
# folder, gauges/<group>/resources/<Module>/, and the window pictures in
# aircraft/), and that no committed picture is left that the painter no
# longer draws.
#   cmake -DPAINT=<ksv80-paint> -DROOT=<project> -DOUT=<dir> -P compare_resources.cmake
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${PAINT} --all ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ksv80-paint --all failed (${rc})")
endif()

set(failures "")
file(GLOB folders RELATIVE ${OUT} ${OUT}/gauges/*/resources/* ${OUT}/aircraft)
set(modules "")
foreach(folder ${folders})
    get_filename_component(module ${folder} NAME)
    list(APPEND modules ${module})
    file(GLOB pictures RELATIVE ${OUT}/${folder} ${OUT}/${folder}/*)
    foreach(picture ${pictures})
        set(committed ${ROOT}/${folder}/${picture})
        if(NOT EXISTS ${committed})
            list(APPEND failures "${module}/${picture} is not committed")
            continue()
        endif()
        # Hashed here rather than compared by a process per picture: the
        # test reads some 170 pictures.
        file(SHA256 ${OUT}/${folder}/${picture} drawn_hash)
        file(SHA256 ${committed} committed_hash)
        if(NOT drawn_hash STREQUAL committed_hash)
            list(APPEND failures "${module}/${picture} differs from what the painter draws")
        endif()
    endforeach()

    # Every committed picture is one the painter draws (ksv80-paint itself
    # refuses to draw anything but the module's described pictures).
    file(GLOB committed_pictures RELATIVE ${ROOT}/${folder} ${ROOT}/${folder}/*.bmp)
    foreach(picture ${committed_pictures})
        if(NOT picture IN_LIST pictures)
            list(APPEND failures "${module}/${picture} is committed but not drawn")
        endif()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "pictures out of date:\n  ${text}\n(regenerate with: build/bin/ksv80-paint --all .)")
endif()
list(LENGTH modules n)
message(STATUS "pictures of ${n} modules are current")
