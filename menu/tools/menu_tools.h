#pragma once
// Generators of data files that belong to the menu's build rather than to
// its screens: a hue-rotated LED colour table and hue-rotated frames of the
// instructions picture. A developer runs them (the menu_tools program) in
// the folder the files should go to; the menu program never calls them.
#include <stdint.h>

#include "media/color.h"

enum {
    MENU_TOOL_HUE_STEPS = 360, // one step is 1/360 of a turn
    MENU_TOOL_LED_COLOURS = 8,
    MENU_TOOL_LED_TABLE_BYTES = MENU_TOOL_HUE_STEPS * MENU_TOOL_LED_COLOURS * 3,
};

#define MENU_TOOL_INSTRUCTIONS_PICTURE "data/instructions.png"

// Turns the hue of an RGB colour (channels 0..1) on by `step` steps,
// wrapping past a full turn. The fourth value is 0.
color4f_t menu_tool_rotate_hue(float r, float g, float b, int32_t step);
// An RGB colour as a pixel word (R, G, B, A bytes in memory): each channel
// x 255 cut to an integer, alpha 255.
uint32_t menu_tool_colour_to_pixel(color4f_t colour);
// A pixel word rotated by `step` steps; its alpha becomes 255.
uint32_t menu_tool_rotate_pixel(uint32_t pixel, int32_t step);

// Writes "ledpal.dat" (17,280 bytes: the 8,640-byte table of 360 steps x 8
// colours x red, green, blue at 0..63, twice) and "ledpal.png" (8 x 360, the
// same colours at 0..255) into the working folder. A file that cannot be
// written logs one line naming it; returns false then.
bool menu_tool_led_palette(void);
// Writes "instructions_00000.bmp" to "instructions_00359.bmp" into the
// working folder, each the instructions picture rotated by its number of
// steps. A picture that cannot be loaded logs one line and nothing is
// written; a file that cannot be written logs one line and ends the run.
// Returns false in both cases.
bool menu_tool_instruction_frames(void);
