#pragma once
// A check of a PNG's chunk list made before stb_image sees the bytes, shared
// by the menu's loader and the demo's (which has no other media code).
#include <stddef.h>
#include <stdint.h>
#include <string.h>

static inline uint32_t image_png_be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// Walks the chunks of a PNG (`size` bytes from the signature on) up to IEND:
// each must lie inside the file, and the picture data may not begin with an
// empty IDAT chunk (the decoder would then offset a null pointer). Returns
// why the file is refused, or NULL.
static inline const char* image_png_problem(const uint8_t* bytes, size_t size)
{
    bool data_seen = false;
    for (size_t at = 8;;) {
        if (size < at || size - at < 12 || image_png_be32(bytes + at) > size - at - 12)
            return "the file ends before its picture";
        const uint32_t length = image_png_be32(bytes + at);
        const uint8_t* type = bytes + at + 4;
        if (memcmp(type, "IEND", 4) == 0)
            return NULL;
        if (memcmp(type, "IDAT", 4) == 0) {
            if (!data_seen && length == 0)
                return "empty first picture data chunk";
            data_seen = true;
        }
        at += 12 + (size_t)length;
    }
}
