# vel_add_native_gtest(NAME name SOURCES ... [LIBS ...] [DEFINITIONS ...])
# A GoogleTest program for portable code, built and run on Linux. In a
# Windows tree the same program is cross-built and runs under Wine, so the
# portable code is held to the same results by every toolchain.
function(vel_add_native_gtest)
    if(WIN32)
        vel_add_wine_gtest(${ARGN})
        return()
    endif()
    cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main GTest::gmock ${ARG_LIBS})
    target_compile_definitions(${ARG_NAME} PRIVATE ${ARG_DEFINITIONS})
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()
