# Unit test programs on GoogleTest.


# The temporary folder of the unit tests' files (TMPDIR, which GoogleTest's
# TempDir() and the C++ library's temp_directory_path() both read): the
# build's own, so that two builds testing at once on one machine write
# nothing in the same place.
# Every program's discovered tests carry it (KSV80_GTEST_PROPERTIES).
set(KSV80_TEST_TMPDIR ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${KSV80_TEST_TMPDIR})
set(KSV80_GTEST_PROPERTIES ENVIRONMENT TMPDIR=${KSV80_TEST_TMPDIR})

# ksv80_add_gtest(TARGET [gtest_discover_tests options...]): links GoogleTest's
# main and discovers the program's tests. The program's own files build
# unoptimised and, in the sanitised build, with the address checks but not
# the undefined-behaviour checks: on the tests' own files, which are mostly
# GoogleTest's templates, those doubled the compile time, and what a test
# calls (the host, the bench, the tools, the modules) keeps its own flags
# and all its checks. A test file that compiles the code it tests into
# itself turns them back on (tests/host/format_pair.cpp).
#
# GoogleTest's header is compiled once, for all the programs: a precompiled
# header that each program's files reuse. A file built with other flags
# cannot use it and is marked SKIP_PRECOMPILE_HEADERS (GCC warns of one that
# is not: CMake adds -Winvalid-pch).
function(ksv80_add_gtest target)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    if(NOT TARGET ksv80-gtest-header)
        # (A target builds its precompiled header only if it has a file.)
        set(unit ${CMAKE_BINARY_DIR}/ksv80-gtest-header.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT "// GoogleTest's header, precompiled for the unit test programs.\n" @ONLY)
        add_library(ksv80-gtest-header OBJECT ${unit})
        target_link_libraries(ksv80-gtest-header PRIVATE GTest::gtest)
        ksv80_flags(test_programs ksv80-gtest-header)
        target_precompile_headers(ksv80-gtest-header PRIVATE <gtest/gtest.h>)
    endif()
    ksv80_flags(test_programs ${target})
    target_precompile_headers(${target} REUSE_FROM ksv80-gtest-header)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${target} ${ARGN} PROPERTIES ${KSV80_GTEST_PROPERTIES})
endfunction()
