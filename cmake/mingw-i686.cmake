# The Windows programs as shipped: 32-bit x86, run by wine (wine32).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MORVANE_MINGW_PREFIX i686-w64-mingw32)
set(MORVANE_WINE_NAMES wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
