/*
 * Builds a table of the base colours at every hue step and writes it as raw bytes, with a PNG of
 * the same colours to look at. One double loop fills both, so they cannot differ in order, only in
 * depth: six bits a channel in the table, eight in the picture.
 */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <stb_image_write.h>

#include "host/host.h"
#include "menu/tools/menu_tools.h"

// The LEDs' base colours as 0xRRGGBB: black, then dark blue growing brighter
// and redder.
static const uint32_t menu_tool_led_colours[MENU_TOOL_LED_COLOURS] = {
    0x000000, 0x000040, 0x000040, 0x000060, 0x200080, 0x4020A0, 0x6020C0, 0x8020E0,
};

static uint8_t menu_tool_six_bits(float channel)
{
    // Full brightness gives 63 and 0.5 gives 31, as the fraction is cut off.
    return (uint8_t)(int32_t)(channel * 63.0f);
}

static bool menu_tool_write_file(const char* path, const uint8_t* bytes, size_t size)
{
    FILE* file = fopen(path, "wb");
    bool ok = file != nullptr && fwrite(bytes, 1, size, file) == size;
    // Closing is checked too, because buffered bytes may reach the disk only then.
    if (file && fclose(file) != 0)
        ok = false;
    if (!ok)
        host_logf(HOST_LOG_ERROR, "Can't write \"%s\": %s", path, strerror(errno));
    return ok;
}

bool menu_tool_led_palette(void)
{
    // The table is written twice in a row.
    static uint8_t table[2 * MENU_TOOL_LED_TABLE_BYTES];
    static uint32_t preview[MENU_TOOL_HUE_STEPS * MENU_TOOL_LED_COLOURS];
    size_t at = 0;
    for (int32_t step = 0; step < MENU_TOOL_HUE_STEPS; step++) {
        for (int32_t j = 0; j < MENU_TOOL_LED_COLOURS; j++) {
            const uint32_t word = menu_tool_led_colours[j];
            // Red comes from the top byte here, whereas pixel words hold it in the lowest.
            const color4f_t c =
                menu_tool_rotate_hue((float)((word >> 16) & 0xFF) / 255.0f, (float)((word >> 8) & 0xFF) / 255.0f,
                                     (float)(word & 0xFF) / 255.0f, step);
            // One row per step: step 2, colour 3 is pixel 19, and its table bytes are 57 to 59.
            preview[step * MENU_TOOL_LED_COLOURS + j] = menu_tool_colour_to_pixel(c);
            table[at++] = menu_tool_six_bits(c.x);
            table[at++] = menu_tool_six_bits(c.y);
            table[at++] = menu_tool_six_bits(c.z);
        }
    }
    memcpy(table + MENU_TOOL_LED_TABLE_BYTES, table, MENU_TOOL_LED_TABLE_BYTES);
    bool ok = menu_tool_write_file("ledpal.dat", table, sizeof table);
    // Tried even if the table failed, so each file gets its own log line.
    if (!stbi_write_png("ledpal.png", MENU_TOOL_LED_COLOURS, MENU_TOOL_HUE_STEPS, 4, preview,
                        MENU_TOOL_LED_COLOURS * 4)) {
        host_log(HOST_LOG_ERROR, "Can't write \"ledpal.png\"");
        ok = false;
    }
    return ok;
}
