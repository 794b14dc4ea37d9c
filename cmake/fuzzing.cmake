# KIRUNE_FUZZ=ON builds the libFuzzer targets in fuzz/ (clang only). Every target, the core
# included, gets coverage instrumentation so that the fuzzer sees which branches an input
# reaches; only the fuzz targets link the fuzzer's own main.
if(KIRUNE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KIRUNE_FUZZ needs clang: configure with CXX=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
