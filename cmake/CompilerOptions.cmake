# Warnings and target-specific switches shared by every target of the tree.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(WIN32)
    # Windows headers: no min/max macros, the wide API only where we ask for it.
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(VEL_WIN32 ON)
    else()
        set(VEL_WIN64 ON)
    endif()
elseif(VEL_FUZZ)
    # Everything the fuzz targets link is instrumented for coverage; only the
    # targets themselves link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(VEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
