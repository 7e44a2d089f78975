# Windows tests run under Wine through CTest, in one prefix per build tree
# that a setup fixture creates once and every later run reuses.
set(VEL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)

add_test(NAME wine_prefix COMMAND ${CMAKE_SOURCE_DIR}/tools/ensure-wineprefix.sh ${VEL_WINEPREFIX})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)

# vel_add_wine_test(NAME name COMMAND target-or-program [args...])
# A target as the command runs through Wine (the toolchain's emulator); a
# script runs directly and finds WINEPREFIX in its environment.
function(vel_add_wine_test)
    cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "COMMAND" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_COMMAND})
    set_tests_properties(${ARG_NAME} PROPERTIES
        FIXTURES_REQUIRED wine
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "WINEPREFIX=${VEL_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree=\;mshtml=")
endfunction()
