/*
 * Turns the hue of a colour by way of HSV and packs the result into a pixel word, for the
 * generators of the data files.
 */
#include "menu/tools/menu_tools.h"

color4f_t menu_tool_rotate_hue(float r, float g, float b, int32_t step)
{
    color4f_t hsv = color_rgb_to_hsv(r, g, b, 0.0f);
    float hue = hsv.x + (float)step / (float)MENU_TOOL_HUE_STEPS;
    // One turn at most is taken off: hue 0.9 with step 180 gives 1.4, which becomes 0.4.
    if (hue > 1.0f)
        hue -= 1.0f;
    return color_hsv_to_rgb(hue, hsv.y, hsv.z, 0.0f);
}

static uint32_t menu_tool_byte(float channel)
{
    // Cuts instead of rounding, so 0.5 gives 127; the mask keeps a channel out of its neighbours'
    // bits.
    return (uint32_t)(int32_t)(channel * 255.0f) & 0xFF;
}

uint32_t menu_tool_colour_to_pixel(color4f_t colour)
{
    return 0xFF000000u | menu_tool_byte(colour.z) << 16 | menu_tool_byte(colour.y) << 8 | menu_tool_byte(colour.x);
}

uint32_t menu_tool_rotate_pixel(uint32_t pixel, int32_t step)
{
    return menu_tool_colour_to_pixel(menu_tool_rotate_hue((float)(pixel & 0xFF) / 255.0f,
                                                          (float)((pixel >> 8) & 0xFF) / 255.0f,
                                                          (float)((pixel >> 16) & 0xFF) / 255.0f, step));
}
