/*
 * Draws the glow behind the main menu, with each frame passing through three steps.
 * menu_blobs_draw adds soft ellipses into a byte layer, menu_trail_update folds that layer into a
 * slowly fading trail, and menu_background_draw uses the trail as the light on the cloud colours.
 * The last step paints only where the buffer is still black, so the foreground has to be drawn
 * before it. Blob positions follow from the frame number alone, while the trail carries its values
 * from one frame to the next.
 */
#include "menu/menu_background.h"

#include <math.h>
#include <string.h>

#include "menu/menu_image.h"

static const char* const menu_cloud_paths[3] = {"data/clouds1.tga", "data/clouds2.tga", "data/clouds3.tga"};

bool menu_clouds_load(menu_clouds_t* clouds)
{
    bool ok = true;
    for (int32_t i = 0; i < 3; i++)
        ok &= menu_image_load(&clouds->clouds[i], menu_cloud_paths[i], MENU_CLOUD_SIZE, MENU_CLOUD_SIZE);
    ok &= menu_image_load(&clouds->palette, "data/palette.tga", MENU_PALETTE_SIZE, MENU_PALETTE_SIZE);
    return ok;
}

void menu_clouds_free(menu_clouds_t* clouds)
{
    for (int32_t i = 0; i < 3; i++)
        image_free(&clouds->clouds[i]);
    image_free(&clouds->palette);
}

bool menu_clouds_ready(const menu_clouds_t* clouds)
{
    return clouds->clouds[0].pixels && clouds->clouds[1].pixels && clouds->clouds[2].pixels &&
           clouds->palette.pixels;
}

// Single precision throughout; the sines and cosines are taken in double of
// the float argument and brought back to float.
static float menu_sin(float p)
{
    return (float)sin((double)p);
}

static float menu_cos(float p)
{
    return (float)cos((double)p);
}

// The sine-cosine product stays within -1 to 1, so the result swings around the middle of lo and
// hi without leaving them: 20 and 40 give 30 plus or minus at most 10.
float menu_wave_a(float p, float lo, float hi)
{
    const float h = (hi - lo) / 2.0f;
    return lo + h + h * menu_sin(p) * menu_cos(1.93f * p + 3.0f);
}

float menu_wave_b(float p, float lo, float hi)
{
    const float h = (hi - lo) / 2.0f;
    return lo + h + h * menu_cos(p) * menu_cos(1.34f * p + 2.0f);
}

void menu_blobs_draw(uint8_t* layer, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t frame)
{
    memset(layer, 0, (size_t)w * (size_t)h);
    const float two_pi = 6.2831855f;
    const float t = 0.15f * (float)frame;
    const float a = 0.1f * t;
    const float b = 0.173f * (t + 32.0f);
    const float wv = 0.0871f * (t + 48.0f);
    const float rx = menu_wave_a(a, 40.0f, 210.0f);
    const float ry = menu_wave_b(a, 16.0f, 50.0f);
    for (int32_t i = 0; i < MENU_BLOB_COUNT; i++) {
        // v shifts the phase of every wave below, so blobs sharing the same formulas still differ
        // in place, size and brightness.
        const float v = (float)i * 2.9224117f;
        const float x = (float)cx + rx * menu_sin(0.07f * wv + menu_wave_a(0.1f * a + 0.1f * v, -two_pi, two_pi) + v) +
                        menu_wave_a(v + b, -30.0f, 30.0f);
        const float y = (float)cy + ry * menu_cos(0.07f * wv + menu_wave_b(0.1f * a + 0.1f * v, -two_pi, two_pi) + v) +
                        menu_wave_b(v + b, -20.0f, 20.0f);
        const float radius_x = menu_wave_a(0.3f * b + 1.25f * v, 20.0f, 40.0f);
        const float radius_y = menu_wave_b(0.3f * b + 1.25f * v, 17.0f, 35.0f);
        float bright = menu_wave_b(3.0f * a + 2.5f * v, -22.0f, 30.0f);
        // The wave dips to -22, and a blob clamped to 0 there is skipped by menu_fill_ellipse_add,
        // so blobs go dark and come back.
        bright = bright < 0.0f ? 0.0f : bright > 255.0f ? 255.0f : bright;
        menu_fill_ellipse_add(layer, w, h, (int32_t)x, (int32_t)y, (int32_t)radius_x, (int32_t)radius_y,
                              (int32_t)bright);
    }
}

static void menu_span_add(uint8_t* layer, int32_t w, int32_t h, int32_t row, int32_t start, int32_t count, int32_t k)
{
    if (row < 0 || row >= h)
        return;
    // Taken before start is clipped, so a span cut at the left edge gets shorter instead of moving
    // right: start -3 with count 10 fills columns 0 to 6.
    int32_t end = start + count; // exclusive
    if (start < 0)
        start = 0;
    if (end > w)
        end = w;
    uint8_t* p = layer + (size_t)row * (size_t)w;
    for (int32_t x = start; x < end; x++) {
        const int32_t v = p[x] + k;
        p[x] = (uint8_t)(v > 255 ? 255 : v);
    }
}

void menu_fill_ellipse_add(uint8_t* layer, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                           int32_t k)
{
    // Two zero radii would keep the second part from ever ending; such an
    // ellipse covers nothing anyway.
    if ((rx == 0 && ry == 0) || k <= 0)
        return;
    const int64_t A = (int64_t)rx * rx;
    const int64_t B = (int64_t)ry * ry;

    // This part steps x along the flat top and bottom arcs. px and py track 2Bx and 2Ay, and it
    // ends once px reaches py. Spans are drawn only when y changes, because drawing at every x
    // step would add k to the same row repeatedly.
    int32_t x = 0, y = ry;
    int64_t px = 0, py = 2 * A * ry;
    int64_t p = A / 4 - A * ry;
    do {
        p += px + B;
        if (p >= 0) {
            py -= 2 * A;
            p -= py;
            menu_span_add(layer, w, h, cy - y, cx - x, 2 * x, k);
            menu_span_add(layer, w, h, cy + y, cx - x, 2 * x, k);
            y -= 1;
        }
        px += 2 * B;
        x += 1;
    } while (px < py);

    menu_span_add(layer, w, h, cy, cx - rx, 2 * rx, k);

    // The steep sides step y outward from the middle row until they meet the first part. With both
    // radii 2, the first part draws the rows 2 away (2 pixels wide), the line above the middle row
    // (4 wide), and this loop the rows 1 away (4 wide).
    x = rx;
    y = 0;
    px = 2 * B * rx;
    py = 0;
    p = B / 4 - B * rx;
    for (;;) {
        p += py + A;
        if (p >= 0) {
            px -= 2 * B;
            p -= px;
            x -= 1;
        }
        py += 2 * A;
        y += 1;
        if (py > px)
            break;
        menu_span_add(layer, w, h, cy - y, cx - x, 2 * x, k);
        menu_span_add(layer, w, h, cy + y, cx - x, 2 * x, k);
    }
}

void menu_trail_update(uint8_t* trail, const uint8_t* blobs, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        int32_t t = trail[i] > 1 ? trail[i] - 1 : 0;
        if (blobs[i] > 0) {
            // Blob values below 15 add nothing, 15 adds 1 and just offsets the fade, and 30 adds
            // 2, a net gain of 1 per frame.
            const int32_t e = blobs[i] * 18 / 255;
            t = t < 255 - e ? t + e : 255;
        }
        trail[i] = (uint8_t)t;
    }
}

void menu_background_draw(uint32_t* pixels, const uint8_t* trail, const menu_clouds_t* clouds, int32_t phase,
                          int32_t level)
{
    if (!menu_clouds_ready(clouds))
        return;
    // Eases the level so that strength rises fast at first: level 0 gives 1, which the shift below
    // turns to black, 128 gives 192 and 255 gives 255.
    const int32_t k = 255 - (((255 - level) * (255 - level)) >> 8);
    for (int32_t y = 0; y < MENU_HEIGHT; y++) {
        for (int32_t x = 0; x < MENU_WIDTH; x++) {
            const int32_t i = y * MENU_WIDTH + x;
            // The mask ignores the top byte, so opaque black counts as unpainted too.
            if ((pixels[i] & 0xFFFFFF) != 0)
                continue;
            const uint32_t c = menu_cloud_colour(clouds, phase, 2 * x, 2 * y);
            const uint32_t bright = (uint32_t)((trail[i] * k) >> 8);
            const uint32_t r = ((c & 0xFF) * bright) >> 8;
            const uint32_t g = (((c >> 8) & 0xFF) * bright) >> 8;
            const uint32_t b = (((c >> 16) & 0xFF) * bright) >> 8;
            pixels[i] = r | (g << 8) | (b << 16);
        }
    }
}
