#include <stdlib.h>

#include "demo/demo.h"

#define STBI_ONLY_PNG
#include <stb_image.h>

demo_image_t demo_load_image(int32_t id)
{
    demo_image_t image = {nullptr, 0, 0, -1};
    uint32_t size = 0;
    const uint8_t* bytes = demo_resource(id, &size);
    if (!bytes || size == 0 || size > 0x7FFFFFFF)
        return image;
    int w, h, channels;
    stbi_uc* pixels = stbi_load_from_memory(bytes, (int)size, &w, &h, &channels, 4);
    if (!pixels)
        return image;
    image.pixels = (uint32_t*)pixels;
    image.width = w;
    image.height = h;
    return image;
}

void demo_free_image(demo_image_t* image)
{
    stbi_image_free(image->pixels);
    image->pixels = nullptr;
    image->width = image->height = 0;
}

void demo_blit(int32_t x0, int32_t y0, demo_image_t src, int32_t x1, int32_t y1, demo_image_t* dst, int32_t dx,
               int32_t dy)
{
    const int32_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w <= 0 || h <= 0 || !src.pixels)
        return;
    for (int32_t i = 0; i < h; ++i) {
        const int32_t y = dy + i;
        if (y < 0 || y >= dst->height)
            continue;
        const uint32_t* from = src.pixels + (size_t)(y0 + i) * src.width + x0;
        uint32_t* to = dst->pixels + (size_t)y * dst->width;
        for (int32_t j = 0; j < w; ++j) {
            const int32_t x = dx + j;
            if (x < 0 || x >= dst->width)
                continue;
            const uint32_t p = from[j];
            if (src.key < 0 || (int32_t)(p & 0xFFFFFF) != src.key)
                to[x] = p;
        }
    }
}

void demo_blend_blit(demo_image_t src, int32_t x1, int32_t y1, int32_t dx, int32_t dy, int32_t alpha)
{
    const int32_t w = x1 + 1, h = y1 + 1;
    if (w <= 0 || h <= 0 || !src.pixels)
        return;
    const uint32_t a = (uint32_t)alpha & 0xFF, keep = 255 - a;
    for (int32_t i = 0; i < h; ++i) {
        const int32_t y = dy + i;
        if (y < 0 || y >= demo_screen.height)
            continue;
        for (int32_t j = 0; j < w; ++j) {
            const int32_t x = dx + j;
            if (x < 0 || x >= demo_screen.width)
                continue;
            const uint32_t s = src.pixels[(size_t)i * src.width + j];
            if (src.key >= 0 && (int32_t)(s & 0xFFFFFF) == src.key)
                continue;
            uint32_t* d = &demo_screen.pixels[(size_t)y * demo_screen.width + x];
            uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t dc = (*d >> shift) & 0xFF, sc = (s >> shift) & 0xFF;
                out |= (((dc * keep + sc * a) >> 8) & 0xFF) << shift;
            }
            *d = out;
        }
    }
}
