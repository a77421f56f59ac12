# Included from the top-level CMakeLists.txt before any target is made. With VQMAP_FUZZ the whole
# build is instrumented for libFuzzer's coverage feedback and runs under AddressSanitizer and
# UndefinedBehaviorSanitizer, so that a fault deep inside a library stops the fuzzer at once.
option(VQMAP_FUZZ "Build the fuzz targets as libFuzzer programs (clang; instruments the whole build)" OFF)

if(VQMAP_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VQMAP_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
endif()
