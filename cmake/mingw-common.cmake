# Cross-building the Windows programs with Debian's mingw-w64; included by
# mingw-i686.cmake (the programs as shipped, 32-bit x86) and
# mingw-x86_64.cmake (the same sources as 64-bit programs, for machines whose
# Wine cannot run 32-bit ones).
# The posix thread model gives the C++ runtime its std::thread and std::mutex;
# everything is linked statically so that no runtime DLL travels with the
# programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${MORVANE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVANE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVANE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MORVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Header-only libraries (stb) come from the build machine's include tree.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

# The C library keeps M_PI and friends behind this switch in strict modes.
set(CMAKE_C_FLAGS_INIT "-D_USE_MATH_DEFINES")
set(CMAKE_CXX_FLAGS_INIT "-D_USE_MATH_DEFINES")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine when it is there (tests, build-time tools).
find_program(MORVANE_WINE NAMES ${MORVANE_WINE_NAMES})
if(MORVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVANE_WINE})
endif()
