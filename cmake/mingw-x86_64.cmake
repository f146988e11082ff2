# The same programs for 64-bit Windows, run by wine64. Used for the Wine
# tests where the machine cannot execute 32-bit code at all.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MORVANE_MINGW_PREFIX x86_64-w64-mingw32)
set(MORVANE_WINE_NAMES wine64 wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
