/*
 * Turns PNG bytes into 32-bit pixel buffers and copies them, clipped, into other pictures. Loading
 * goes from id to bytes to checks to decoder, and every refusal ends in demo_refuse_image, whose
 * empty picture the drawing routines skip, so callers need no error path.
 */
#include <stdlib.h>
#include <string.h>
#include <stb_image.h>

#include "demo/demo.h"
#include "media/image_png.h"

static demo_image_t demo_refuse_image(int32_t id, const char* reason)
{
    host_logf(HOST_LOG_ERROR, "Demo picture %d: %s", (int)id, reason ? reason : "undecodable");
    return demo_image_t {nullptr, 0, 0, -1};
}

demo_image_t demo_decode_image(const uint8_t* bytes, uint32_t size, int32_t id)
{
    static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!bytes || size == 0)
        return demo_refuse_image(id, "missing");
    // The decoder takes its length as an int, hence the upper limit; the signature is compared
    // only once eight bytes are known to exist.
    if (size < sizeof png_signature || size > 0x7FFFFFFF || memcmp(bytes, png_signature, sizeof png_signature) != 0)
        return demo_refuse_image(id, "not a PNG picture");
    if (const char* problem = image_png_problem(bytes, size))
        return demo_refuse_image(id, problem);
    int w = 0, h = 0, channels = 0;
    // The size is checked before decoding: the logo zoom walks a picture in
    // 16.16 fixed point, which holds sides up to DEMO_IMAGE_MAX_SIDE.
    if (!stbi_info_from_memory(bytes, (int)size, &w, &h, &channels))
        return demo_refuse_image(id, stbi_failure_reason());
    if (w > DEMO_IMAGE_MAX_SIDE || h > DEMO_IMAGE_MAX_SIDE)
        return demo_refuse_image(id, "larger than 1024 x 1024");
    // The final 4 forces four channels whatever the file holds, so each pixel fills one uint32_t.
    stbi_uc* pixels = stbi_load_from_memory(bytes, (int)size, &w, &h, &channels, 4);
    if (!pixels)
        return demo_refuse_image(id, stbi_failure_reason());
    // The caller owns the pixels and gives them back through demo_free_image.
    return demo_image_t {(uint32_t*)pixels, w, h, -1};
}

demo_image_t demo_load_image(int32_t id)
{
    uint32_t size = 0;
    const uint8_t* bytes = demo_resource(id, &size);
    return demo_decode_image(bytes, size, id);
}

demo_image_t demo_load_picture(int32_t id, int32_t width, int32_t height)
{
    const demo_image_t image = demo_load_image(id);
    if (image.pixels && (image.width != width || image.height != height))
        host_logf(HOST_LOG_WARNING, "Demo picture %d: %d x %d, made for %d x %d", (int)id, (int)image.width,
                  (int)image.height, (int)width, (int)height);
    return image;
}

void demo_free_image(demo_image_t* image)
{
    // Accepts an empty picture, and clearing the fields makes a repeated call do nothing.
    stbi_image_free(image->pixels);
    image->pixels = nullptr;
    image->width = image->height = 0;
}

void demo_blit(int32_t x0, int32_t y0, demo_image_t src, int32_t x1, int32_t y1, demo_image_t* dst, int32_t dx,
               int32_t dy)
{
    // x1 and y1 are inclusive. An empty picture passed with width - 1 gives x1 = -1, so w is 0 and
    // nothing is drawn.
    const int32_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w <= 0 || h <= 0 || !src.pixels)
        return;
    // Clipping covers the destination only; the source rectangle must lie inside src.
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

// Draws onto demo_screen from the source's top left corner, with x1 and y1 inclusive. Only the low
// 8 bits of alpha count, so callers clamp it first.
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
                // Divides by 256 with a shift: 100 under 200 at alpha 128 gives (100 * 127 + 200 *
                // 128) >> 8 = 149. The top byte of the result stays 0.
                out |= (((dc * keep + sc * a) >> 8) & 0xFF) << shift;
            }
            *d = out;
        }
    }
}
