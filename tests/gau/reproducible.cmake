# Builds the windows target of one module twice, each time in a fresh folder
# of its own name, and compares the two .gau files byte for byte.
#   cmake -DSOURCE=... -DWORK=... -DTOOLCHAIN=... -DTARGET=... -DFILE=...
#         [-DGENERATOR=...] -P reproducible.cmake
# FILE is the module's file below the gauge folder, without its extension;
# GENERATOR is the build system to generate (the calling build's own).
foreach(var SOURCE WORK TOOLCHAIN TARGET FILE)
    if(NOT ${var})
        message(FATAL_ERROR "reproducible.cmake needs -D${var}=...")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
set(generator "")
if(GENERATOR)
    set(generator -G ${GENERATOR})
endif()
set(files "")
foreach(run first second-build)
    set(dir ${WORK}/${run})
    execute_process(COMMAND ${CMAKE_COMMAND} ${generator} -S ${SOURCE} -B ${dir}
                            -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "configuring ${dir} failed:\n${out}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir} --target ${TARGET}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "building ${TARGET} in ${dir} failed:\n${out}")
    endif()
    set(gau ${dir}/gauges/${FILE}.gau)
    if(NOT EXISTS ${gau})
        message(FATAL_ERROR "the build of ${TARGET} made no ${gau}")
    endif()
    list(APPEND files ${gau})
endforeach()

list(GET files 0 a)
list(GET files 1 b)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${a} ${b} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "two builds of ${FILE}.gau differ:\n  ${a}\n  ${b}")
endif()
file(SIZE ${a} size)
message(STATUS "${FILE}.gau: two fresh builds give the same ${size} bytes")
file(REMOVE_RECURSE ${WORK})
