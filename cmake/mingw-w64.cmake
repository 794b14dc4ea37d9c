# Cross-building the Windows programs with Debian's mingw-w64 (the posix thread model, which
# std::thread needs): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KIRUNE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KIRUNE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KIRUNE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KIRUNE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KIRUNE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry the C++ runtime in them, so an installed folder needs no mingw DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# libsndfile and its codecs as static libraries (scripts/windows-deps): pkg-config looks
# there alone, and names what each needs in turn.
if(KIRUNE_WINDOWS_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH ${KIRUNE_WINDOWS_DEPS})
    set(ENV{PKG_CONFIG_LIBDIR} ${KIRUNE_WINDOWS_DEPS}/lib/pkgconfig)
endif()
set(PKG_CONFIG_ARGN --static)
