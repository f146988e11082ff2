/*
 * Writes one BMP for each hue step of a picture. A single frame buffer is refilled for every step,
 * and the first failed write ends the loop, after which buffer and picture are freed on the common
 * way out.
 */
#include <stdio.h>
#include <stdlib.h>

#include <stb_image_write.h>

#include "host/host.h"
#include "media/image.h"
#include "menu/tools/menu_tools.h"

bool menu_tool_instruction_frames(void)
{
    image_t picture = image_load(MENU_TOOL_INSTRUCTIONS_PICTURE);
    if (image_is_empty(&picture))
        return false;
    const size_t count = (size_t)picture.width * (size_t)picture.height;
    uint32_t* frame = (uint32_t*)malloc(count * sizeof(uint32_t));
    if (!frame) {
        host_logf(HOST_LOG_ERROR, "\"%s\": out of memory for a %dx%d frame", MENU_TOOL_INSTRUCTIONS_PICTURE,
                  (int)picture.width, (int)picture.height);
        image_free(&picture);
        return false;
    }
    // Every frame is rotated from the picture as loaded, never from the
    // frame before, so rounding does not pile up from step to step.
    bool ok = true;
    // Step 0 turns nothing but still passes through HSV and back, so its pixels may differ
    // slightly from the picture's.
    for (int32_t step = 0; step < MENU_TOOL_HUE_STEPS && ok; step++) {
        for (size_t i = 0; i < count; i++)
            frame[i] = menu_tool_rotate_pixel(picture.pixels[i], step);
        char name[32];
        // Padding with zeros keeps the names in step order; step 7 gives instructions_00007.bmp,
        // whose 22 characters fit the buffer.
        snprintf(name, sizeof name, "instructions_%05d.bmp", (int)step);
        if (!stbi_write_bmp(name, picture.width, picture.height, 4, frame)) {
            host_logf(HOST_LOG_ERROR, "Can't write \"%s\"", name);
            ok = false;
        }
    }
    free(frame);
    image_free(&picture);
    return ok;
}
