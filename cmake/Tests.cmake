# Unit test programs on GoogleTest.

# ksv80_add_gtest(TARGET [gtest_discover_tests options...]): links GoogleTest's
# main and discovers the program's tests. The program's own files build
# unoptimised and, in the sanitised build, with the address checks but not
# the undefined-behaviour checks: on the tests' own files, which are mostly
# GoogleTest's templates, those doubled the compile time, and what a test
# calls (the host, the bench, the tools, the modules) keeps its own flags
# and all its checks. A test file that compiles the code it tests into
# itself turns them back on (tests/host/format_test.cpp).
function(ksv80_add_gtest target)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    target_compile_options(${target} PRIVATE -O0 ${KSV80_TEST_NO_UB_CHECKS})
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${target} ${ARGN})
endfunction()

if(KSV80_SANITIZE)
    set(KSV80_TEST_NO_UB_CHECKS -fno-sanitize=undefined)
else()
    set(KSV80_TEST_NO_UB_CHECKS "")
endif()
