/*
 * Turns a character drawing into 32-bit pixels, row by row from the top: '#' gives opaque black,
 * 'o' opaque white, anything else 0.
 */
#include "host/host_arrow.h"

// Each row needs exactly 11 characters, because the loop indexes columns without looking for the
// string's end.
static const char* const host_arrow_rows[HOST_ARROW_HEIGHT] = {
    "##.........", "#o#........", "#oo#.......", "#ooo#......", "#oooo#.....", "#ooooo#....",
    "#oooooo#...", "#ooooooo#..", "#oooooooo#.", "#ooooo#####", "#oo#oo#....", "#o#.#oo#...",
    "##..#oo#...", "#....#oo#..", ".....#oo#..", "......###..",
};

void host_arrow_pixels(uint32_t pixels[HOST_ARROW_WIDTH * HOST_ARROW_HEIGHT])
{
    for (int y = 0; y < HOST_ARROW_HEIGHT; ++y)
        for (int x = 0; x < HOST_ARROW_WIDTH; ++x) {
            const char c = host_arrow_rows[y][x];
            pixels[y * HOST_ARROW_WIDTH + x] = c == '#' ? 0xFF000000u : c == 'o' ? 0xFFFFFFFFu : 0u;
        }
}
