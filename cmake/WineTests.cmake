# Windows tests run under Wine through CTest, in one prefix per build tree
# that a setup fixture creates once and every later run reuses.
set(VEL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)

# The prefix's server is started before the first test and stopped after
# the last, so no test ever starts or meets the end of Wine itself.
add_test(NAME wine_prefix COMMAND ${CMAKE_SOURCE_DIR}/tools/ensure-wineprefix.sh ${VEL_WINEPREFIX} forever)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
add_test(NAME wine_prefix_stop COMMAND ${CMAKE_SOURCE_DIR}/tools/stop-wineprefix.sh ${VEL_WINEPREFIX})
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 120)

# vel_add_wine_test(NAME name [GUI] COMMAND target-or-program [args...])
# A target as the command runs through Wine (the toolchain's emulator); a
# script runs directly and finds WINEPREFIX in its environment.
# GUI: the test opens windows, looks for message boxes or takes screenshots.
# Such tests hold the shared display one at a time, so none of them sees
# another's windows; tests without windows still run beside them.
function(vel_add_wine_test)
    cmake_parse_arguments(ARG "GUI" "NAME;TIMEOUT" "COMMAND" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_COMMAND})
    set_tests_properties(${ARG_NAME} PROPERTIES
        FIXTURES_REQUIRED wine
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "WINEPREFIX=${VEL_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree=\;mshtml=")
    if(ARG_GUI)
        set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_LOCK test_display)
    endif()
endfunction()

# vel_add_wine_gtest(NAME name [GUI] SOURCES ... [LIBS ...] [DEFINITIONS ...])
# A GoogleTest program cross-built for this toolchain and run under Wine.
function(vel_add_wine_gtest)
    cmake_parse_arguments(ARG "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main GTest::gmock ${ARG_LIBS})
    target_compile_definitions(${ARG_NAME} PRIVATE ${ARG_DEFINITIONS})
    set(timeout_arg)
    if(ARG_TIMEOUT)
        set(timeout_arg TIMEOUT ${ARG_TIMEOUT})
    endif()
    set(gui_arg)
    if(ARG_GUI)
        set(gui_arg GUI)
    endif()
    vel_add_wine_test(NAME ${ARG_NAME} ${gui_arg} COMMAND ${ARG_NAME} ${timeout_arg})
endfunction()

# Wine sees the build tree through drive Z:. Tests that load the filter
# module find it here (the target is defined before the tests directory).
set(VEL_FILTER_MODULE_WINPATH "Z:$<TARGET_FILE:velutine_module>")
