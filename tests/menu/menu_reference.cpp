/*
 * Computes the pictures of the menu and the intro pixel by pixel in integer arithmetic, with red
 * in the lowest byte of a pixel, then green, then blue. menu_reference_clouds makes repeatable
 * textures from a seed, and cloud_colour turns them into the moving clouds behind both screens.
 * menu_reference_main_frame builds a whole menu frame in a fixed order: scroller, blob trail,
 * clouds, logo, previews and titles, and last the reduction to few colours. The order matters,
 * because the clouds fill only pixels that are still black. It also moves the menu's phases and
 * scroll position on, so one call is one frame.
 */
#include "tests/menu/menu_reference.h"

#include <stdlib.h>
#include <string.h>

#include "menu/main/menu_main.h"

// A xorshift generator: a state of 0 would stay 0 for good, so callers start it with a nonzero
// value. From 1 the steps give 8193, 8193 again and then 270369.
uint32_t menu_reference_random(uint32_t* state)
{
    *state ^= *state << 13;
    *state ^= *state >> 17;
    *state ^= *state << 5;
    return *state;
}

// The pixels are allocated here and pass to the caller. The state moves on by size * size steps,
// so the next picture continues the sequence.
static image_t menu_reference_picture(int32_t size, uint32_t* state)
{
    image_t image = {(uint32_t*)malloc(sizeof(uint32_t) * (size_t)(size * size)), size, size};
    for (int32_t i = 0; i < size * size; i++)
        image.pixels[i] = menu_reference_random(state);
    return image;
}

// Overwrites the struct without freeing what it held, so pass one that owns no pictures. The same
// seed gives the same four pictures.
void menu_reference_clouds(menu_clouds_t* clouds, uint32_t seed)
{
    *clouds = {};
    // Setting the lowest bit keeps the state from being 0; seeds 6 and 7 therefore give the same
    // pictures.
    uint32_t state = seed | 1;
    for (int32_t i = 0; i < 3; i++)
        clouds->clouds[i] = menu_reference_picture(256, &state);
    clouds->palette = menu_reference_picture(512, &state);
    menu_clouds_prepare(clouds);
}

static uint32_t red(uint32_t p)
{
    return p & 0xFF;
}
static uint32_t green(uint32_t p)
{
    return (p >> 8) & 0xFF;
}

// texture[(u & 255) + 256 (v & 255)], palette[(u & 511) + 512 (v & 511)].
static uint32_t texel(const image_t* image, int32_t u, int32_t v)
{
    // The masks wrap negative coordinates as well, -1 becoming 255, so the texture repeats in all
    // directions. It has to be 256 by 256.
    return image->pixels[(u & 255) + 256 * (v & 255)];
}

static uint32_t cloud_colour(const menu_clouds_t* clouds, int32_t f, int32_t x, int32_t y)
{
    const int32_t c1 = (int32_t)red(texel(&clouds->clouds[1], f + x, f + y));
    const int32_t c2 = (int32_t)red(texel(&clouds->clouds[0], f + x, f + y));
    const int32_t c3 = (int32_t)green(texel(&clouds->clouds[2], x - f, f + y));
    const int32_t c4 = (int32_t)green(texel(&clouds->clouds[1], x - f, y - f));
    // The products are at most 65025, so after the shift they move the palette position by 0 to
    // 63. With f = 30, x = 4, y = 2 and all four values 128, u is 10 - 16 + 2 = -4, which wraps to
    // 508, and v is 15 + 16 - 4 = 27.
    const int32_t u = f / 3 - (c1 * c3 >> 10) + y;
    const int32_t v = f / 2 + (c2 * c4 >> 10) - x;
    return clouds->palette.pixels[(u & 511) + 512 * (v & 511)];
}

void menu_reference_background(uint32_t* pixels, const uint8_t* trail, const menu_clouds_t* clouds, int32_t phase,
                               int32_t level)
{
    // Rises quickly and then flattens: level 0 gives 1, level 128 gives 192 and level 255 gives
    // 255.
    const int32_t k = 255 - ((255 - level) * (255 - level) >> 8);
    for (int32_t y = 0; y < MENU_HEIGHT; y++)
        for (int32_t x = 0; x < MENU_WIDTH; x++) {
            uint32_t* p = &pixels[y * MENU_WIDTH + x];
            if ((*p & 0xFFFFFF) != 0)
                continue;
            // Sampled at twice the screen position, so the clouds appear at half the size they
            // have in the intro.
            const uint32_t c = cloud_colour(clouds, phase, 2 * x, 2 * y);
            const uint32_t bright = (uint32_t)(trail[y * MENU_WIDTH + x] * k >> 8);
            *p = (red(c) * bright >> 8) | ((green(c) * bright >> 8) << 8) | ((((c >> 16) & 0xFF) * bright >> 8) << 16);
        }
}

void menu_reference_intro_clouds(uint32_t* pixels, const menu_clouds_t* clouds, int32_t frame, int32_t fade_in)
{
    const int32_t l = fade_in;
    for (int32_t y = 0; y < MENU_HEIGHT; y++)
        for (int32_t x = 0; x < MENU_WIDTH; x++) {
            const uint32_t c = cloud_colour(clouds, frame, x, y);
            // At 0 the colour passes through whole, top byte included; the faded paths below leave
            // the top byte 0.
            if (l == 0) {
                pixels[y * MENU_WIDTH + x] = c;
                continue;
            }
            uint32_t out = 0;
            for (int32_t shift = 0; shift < 24; shift += 8) {
                int32_t v = (int32_t)((c >> shift) & 0xFF);
                // From 255 down to 128 the picture rises from black to brighter than normal: at
                // 255 k is 0, and at 128 a value of 100 becomes (100 + 50 + 31) * 254 >> 8 = 179.
                if (l > 127) {
                    const int32_t k = 2 * (255 - l);
                    v = (v + (v >> 1) + (k >> 3)) * k >> 8;
                } else {
                    // From 127 down to 1 the extra brightness goes away: 100 becomes 180 at 127,
                    // close to the 179 of the other branch, and is back to 100 at 1.
                    const int32_t k = 2 * (127 - l);
                    v = (v * k + (v + (v >> 1) + 31) * (255 - k)) >> 8;
                }
                // Brightening can pass 255, up to 409 for a value of 255, and would spill into the
                // next channel without the limit.
                out |= (uint32_t)(v > 255 ? 255 : v) << shift;
            }
            pixels[y * MENU_WIDTH + x] = out;
        }
}

void menu_reference_intro_frame(uint32_t* pixels, const menu_clouds_t* clouds, const image_t* logo, int32_t frame,
                                int32_t fade_in, int32_t fade_out)
{
    // Without ready clouds the pixels stay as the caller left them, and the logo goes on top of
    // those.
    if (menu_clouds_ready(clouds))
        menu_reference_intro_clouds(pixels, clouds, frame, fade_in);
    const int32_t l = fade_in;
    for (int32_t y = 0; y < logo->height; y++)
        for (int32_t x = 0; x < logo->width; x++) {
            const int32_t tx = 72 + x, ty = 100 + y;
            const uint32_t p = logo->pixels[y * logo->width + x];
            const uint32_t a = p >> 24;
            if (a == 0 || tx >= MENU_WIDTH || ty >= MENU_HEIGHT)
                continue;
            uint32_t* target = &pixels[ty * MENU_WIDTH + tx];
            uint32_t out = 0;
            for (int32_t shift = 0; shift < 24; shift += 8) {
                int32_t u = (int32_t)((p >> shift) & 0xFF);
                if (l > 127) {
                    // The logo's own colours are ignored here: its shape appears in grey, from 0
                    // at 255 up to 253 at 128.
                    u = (2 * (255 - l) * 255) >> 8;
                } else if (l > 0) {
                    // White now gives way to the logo's own colour: a value of 100 is drawn as 254
                    // at 127 and as 101 at 1.
                    const int32_t k = 2 * (127 - l);
                    u = (u * k + (255 - k) * 255) >> 8;
                }
                const int32_t t = (int32_t)((*target >> shift) & 0xFF);
                out |= (uint32_t)((u * (int32_t)a + t * (255 - (int32_t)a)) >> 8) << shift;
            }
            *target = out;
        }
    // No fade from 255 on. Scaling by 255 with a shift of 8 would still darken the picture,
    // turning 255 into 254.
    if (fade_out >= 255)
        return;
    const uint32_t o = (uint32_t)(fade_out > 0 ? fade_out : 0);
    for (int32_t i = 0; i < MENU_WIDTH * MENU_HEIGHT; i++) {
        uint32_t out = pixels[i] & 0xFF000000u;
        for (int32_t shift = 0; shift < 24; shift += 8)
            out |= ((((pixels[i] >> shift) & 0xFF) * o) >> 8) << shift;
        pixels[i] = out;
    }
}

// Adds k to a row of pixels, clipped to the layer and held at 255. A count of 0 or less adds
// nothing.
static void span_add(uint8_t* layer, int32_t w, int32_t h, int32_t y, int32_t x0, int32_t count, int32_t k)
{
    for (int32_t x = x0; x < x0 + count; x++)
        if (x >= 0 && x < w && y >= 0 && y < h)
            layer[y * w + x] = (uint8_t)(layer[y * w + x] + k > 255 ? 255 : layer[y * w + x] + k);
}

// A midpoint ellipse in two passes, which avoids both multiplying and square roots for each row.
// Spans are 2 * x wide from cx - x, so column cx + x stays outside. With rx = ry = 2 the upper
// part draws rows -2 and 2 two pixels wide, and the middle and side parts draw rows -1 to 1 four
// wide.
void menu_reference_ellipse_add(uint8_t* layer, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                                int32_t k)
{
    if ((rx == 0 && ry == 0) || k <= 0)
        return;
    // 64 bits, because the terms grow with the cube of the radius: 2 * 1100 * 1100 * 1100 is
    // already too large for 32.
    const int64_t a = (int64_t)rx * rx, b = (int64_t)ry * ry;
    // Upper part: x steps, y follows.
    int32_t x = 0, y = ry;
    // px and py stay equal to 2 * b * x and 2 * a * y through additions alone; p is the decision
    // value that tells when y has to step.
    int64_t px = 0, py = 2 * a * ry, p = a / 4 - a * ry;
    do {
        p += px + b;
        if (p >= 0) {
            py -= 2 * a;
            p -= py;
            span_add(layer, w, h, cy - y, cx - x, 2 * x, k);
            span_add(layer, w, h, cy + y, cx - x, 2 * x, k);
            y -= 1;
        }
        px += 2 * b;
        x += 1;
    } while (px < py);
    // Drawn apart from the loops, because at y = 0 the rows cy - y and cy + y are the same and
    // would get k twice.
    span_add(layer, w, h, cy, cx - rx, 2 * rx, k);
    // Side parts: y steps, x follows.
    x = rx;
    y = 0;
    px = 2 * b * rx;
    py = 0;
    p = b / 4 - b * rx;
    for (;;) {
        p += py + a;
        if (p >= 0) {
            px -= 2 * b;
            p -= px;
            x -= 1;
        }
        py += 2 * a;
        y += 1;
        // Tested before drawing, since rows beyond this point belong to the upper part; in the
        // example with radius 2, row 2 has already been drawn there.
        if (py > px)
            break;
        span_add(layer, w, h, cy - y, cx - x, 2 * x, k);
        span_add(layer, w, h, cy + y, cx - x, 2 * x, k);
    }
}

void menu_reference_trail(uint8_t* trail, const uint8_t* blobs, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        // The trail loses 1 per call and gains up to 18 from a blob: with a blob of 255, 100 goes
        // to 99 and then 117. Blobs below 15 add nothing, and 15 adds 1, just enough to balance
        // the loss.
        int32_t t = trail[i] > 1 ? trail[i] - 1 : 0;
        if (blobs[i] > 0) {
            const int32_t e = blobs[i] * 18 / 255;
            t = t < 255 - e ? t + e : 255;
        }
        trail[i] = (uint8_t)t;
    }
}

void menu_reference_reduce(uint32_t* pixels, int32_t width, int32_t height)
{
    // Dither patterns by remainder, row and column, repeating every 4 by 4 pixels. A 1 raises the
    // pixel to the next level; from first to last, 0, 2, 6, 8, 10, 14 and 16 of the 16 pixels are
    // raised.
    static const char* const rows[7][4] = {
        {"0000", "0000", "0000", "0000"}, {"1000", "0000", "0010", "0000"}, {"1010", "0100", "1010", "0001"},
        {"1010", "0101", "1010", "0101"}, {"1010", "1101", "1010", "0111"}, {"1111", "1101", "1111", "0111"},
        {"1111", "1111", "1111", "1111"},
    };
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint32_t* p = &pixels[y * width + x];
            uint32_t out = 0;
            for (int32_t shift = 0; shift < 24; shift += 8) {
                const int32_t u = (int32_t)((*p >> shift) & 0xFF);
                int32_t q = u >> 5;
                // The remainder 0 to 31 becomes a pattern number 0 to 6. For 110, q is 3, the
                // remainder 14 gives pattern 3, and half the pixels become 144 and the others 108.
                const int32_t f = ((u - 32 * q) * 7) >> 5;
                if (rows[f][y % 4][x % 4] == '1')
                    q = q + 1 > 7 ? 7 : q + 1;
                out |= (uint32_t)(36 * q) << shift;
            }
            *p = out;
        }
}

static uint32_t shine_pixel(const uint32_t* shine, int32_t w, int32_t t, int32_t x, int32_t y, int32_t level)
{
    // The second modulo keeps the index in range when the first one is negative. Two columns to
    // the right and one row down give the same index, so the bands run at a slant.
    const uint32_t s = shine[((t + x / 2 - y + 1330) % w + w) % w];
    if (level >= 255)
        return s;
    return 0xFF000000u | (red(s) * (uint32_t)level >> 8) | ((green(s) * (uint32_t)level >> 8) << 8) |
           ((((s >> 16) & 0xFF) * (uint32_t)level >> 8) << 16);
}

void menu_reference_preview(const uint16_t* frame, int32_t x, uint32_t* pixels, const uint32_t* shine,
                            int32_t shine_width, int32_t t)
{
    // A preview that starts left of the screen loses its left columns: x = -50 gives skip 50, n
    // 150 and x 0.
    int32_t skip = 0, n = 200;
    if (x < 0) {
        skip = -x;
        n = 200 - skip;
        x = 0;
    }
    // Ends the picture at column 418, so that 419 is free for the right border: x = 300 leaves 119
    // columns.
    if (x + n > 419)
        n = 419 - x;
    // Brightness of the border by column: 0 at column 0, 252 at 63, full in the middle, 252 at 356
    // and 0 again at 419.
    auto level_of = [](int32_t e) { return e <= 63 ? 4 * e : e >= 356 ? 4 * (419 - e) : 255; };
    for (int32_t i = 0; i <= 129; i++)
        for (int32_t j = 0; j < n; j++) {
            // The frame is stored in rows of 210 pixels, and reading starts at row 5, column 8.
            const uint16_t v = frame[(i + 5) * 210 + j + skip + 8];
            uint32_t r = ((v >> 6) & 7u) << 5, g = ((v >> 3) & 7u) << 5, b = (v & 7u) << 5;
            const int32_t e = x + j;
            if (e <= 63 || e >= 356) {
                const uint32_t m = (uint32_t)(e <= 63 ? 4 * e : 4 * (419 - e));
                r = r * m >> 8;
                g = g * m >> 8;
                b = b * m >> 8;
            }
            pixels[(90 + i) * MENU_WIDTH + e] = 0xFF000000u | r | (g << 8) | (b << 16);
        }
    // The top and bottom borders include the corners: k = n is the right one, and k = -1 the left
    // one, drawn only if a column exists there.
    for (int32_t k = x > 0 ? -1 : 0; k <= n; k++) {
        const int32_t e = x + k;
        pixels[89 * MENU_WIDTH + e] = shine_pixel(shine, shine_width, t, e, 89, level_of(e));
        pixels[220 * MENU_WIDTH + e] = shine_pixel(shine, shine_width, t, e, 220, level_of(e));
    }
    // With the left part cut off, or the preview starting at column 0, there is no column for a
    // left side.
    if (skip == 0 && x > 0 && x <= 419)
        for (int32_t row = 90; row <= 219; row++)
            pixels[row * MENU_WIDTH + x - 1] =
                shine_pixel(shine, shine_width, t, x - 1, row, x - 1 <= 63 ? 4 * (x - 1) : 255);
    const int32_t xr = x + n;
    // A preview wholly off the left has a negative xr: x = -250 gives n = -50 and xr = -50, so no
    // side is drawn.
    if (xr >= 0 && xr <= 419)
        for (int32_t row = 90; row <= 219; row++)
            pixels[row * MENU_WIDTH + xr] =
                shine_pixel(shine, shine_width, t, xr, row, xr >= 356 ? 4 * (419 - xr) : 255);
}

void menu_reference_darken(const menu_logo_t* logo, const uint32_t* saved, uint32_t* pixels, int32_t x0, int32_t y0,
                           bool outline, int32_t shadow)
{
    for (int32_t y = 0; y < logo->height; y++)
        for (int32_t x = 0; x < logo->width; x++) {
            const uint32_t a = logo->pixels[y * logo->width + x] >> 24;
            if (a == 0)
                continue;
            uint32_t dark = 0;
            const int32_t sx = x0 + x, sy = y0 + y;
            // The colour comes from the logo pixel's own place in saved, which can lie off the
            // screen while a shifted target lies on it; dark then stays black, as it does for
            // opaque pixels.
            if (a != 255 && sx >= 0 && sx < MENU_WIDTH && sy >= 0 && sy < MENU_HEIGHT) {
                const uint32_t s = saved[sy * MENU_WIDTH + sx];
                dark = (red(s) * (255 - a) >> 8) | ((green(s) * (255 - a) >> 8) << 8) |
                       ((((s >> 16) & 0xFF) * (255 - a) >> 8) << 16);
            }
            // An outline covers the 3 by 3 pixels around the logo pixel. Otherwise both loops run
            // once, moving it right and down by shadow.
            const int32_t from = outline ? -1 : shadow, to = outline ? 1 : shadow;
            for (int32_t dy = from; dy <= to; dy++)
                for (int32_t dx = from; dx <= to; dx++) {
                    const int32_t tx = sx + dx, ty = sy + dy;
                    // Neighbouring logo pixels write to the same targets and the last one wins, so
                    // the scan order is part of the result.
                    if (tx >= 0 && tx < MENU_WIDTH && ty >= 0 && ty < MENU_HEIGHT)
                        pixels[ty * MENU_WIDTH + tx] = dark;
                }
        }
}

void menu_reference_paint(const menu_logo_t* logo, const uint32_t* saved, uint32_t* pixels, int32_t x0, int32_t y0)
{
    for (int32_t y = 0; y < logo->height; y++)
        for (int32_t x = 0; x < logo->width; x++) {
            const int32_t tx = x0 + x, ty = y0 + y;
            const uint32_t p = logo->pixels[y * logo->width + x];
            const uint32_t a = p >> 24;
            if (tx < 0 || ty < 0 || tx >= MENU_WIDTH || ty >= MENU_HEIGHT || a == 0)
                continue;
            // The key colour 0xFF00FF is painted as white.
            const uint32_t colour = (p & 0xFFFFFF) == 0xFF00FF ? 0xFFFFFF : p & 0xFFFFFF;
            uint32_t out = 0;
            for (int32_t shift = 0; shift < 24; shift += 8) {
                const uint32_t c = (colour >> shift) & 0xFF;
                // Blends with saved and not with pixels, so what menu_reference_darken wrote there
                // doesn't show through the logo.
                const uint32_t u = (saved[ty * MENU_WIDTH + tx] >> shift) & 0xFF;
                // Opaque pixels keep only the top three bits, 255 becoming 224. Others are mixed:
                // 200 over 100 with alpha 128 gives 149.
                out |= (a == 255 ? c & 0xE0 : (c * a + u * (255 - a)) >> 8) << shift;
            }
            pixels[ty * MENU_WIDTH + tx] = out;
        }
}

void menu_reference_main_frame(menu_main_t* menu)
{
    menu_world_t* world = menu->world;
    menu_main_assets_t* assets = &menu->assets;
    // Anything left from the last frame would count as foreground and keep the clouds out.
    memset(menu->pixels, 0, sizeof menu->pixels);

    font_scroller_step(&menu->scroller, world->strip, &assets->font);
    for (int32_t y = 0; y < FONT_STRIP_HEIGHT; y++)
        for (int32_t x = 0; x < FONT_STRIP_WIDTH; x++) {
            const uint32_t p = world->strip[y * FONT_STRIP_WIDTH + x];
            // The backdrop shows where the strip holds the key colour. Without a backdrop the
            // pixel is 0 and is left for the clouds to fill.
            const uint32_t back = assets->backdrop.pixels ? assets->backdrop.pixels[y * assets->backdrop.width + x] : 0;
            menu->pixels[(MENU_SCROLLER_ROW + y) * MENU_WIDTH + x] = (p & 0xFFFFFF) == MENU_LOGO_KEY ? back : p;
        }

    menu_blobs_draw(world->background.blobs, MENU_WIDTH, MENU_HEIGHT, MENU_BLOB_CENTRE_X, MENU_BLOB_CENTRE_Y,
                    menu->bg_phase);
    menu_reference_trail(world->background.trail, world->background.blobs, MENU_WIDTH * MENU_HEIGHT);
    // The blobs use the phase before this step and the clouds the phase after it; moving the line
    // shifts one against the other.
    menu->bg_phase += 1;
    menu_reference_background(menu->pixels, world->background.trail, &assets->clouds, menu->bg_phase,
                              world->background.level);

    const uint32_t* shine = assets->shine.pixels;
    // Takes the level by pointer after the background has been drawn, so a change to it shows from
    // the next frame on.
    if (shine)
        menu_logo_step(&world->logo, assets->logos, menu->pixels, shine, &world->background.level);

    // Visibility is judged here at the old scroll position, while the drawing loop below uses the
    // eased one.
    for (int32_t d = 0; d < PRODUCTION_COUNT; d++)
        if (menu_entry_visible(menu_entry_x(menu->scroll, d)))
            anim_next_frame(&production_table[d].preview);
    menu->scroll = menu_scroll_ease(menu->scroll, menu->selection);
    menu->shine_phase += 1;

    for (int32_t d = 0; d < PRODUCTION_COUNT; d++) {
        const int32_t x = menu_entry_x(menu->scroll, d);
        const production_entry* entry = &production_table[d];
        if (menu_entry_visible(x) && shine && entry->preview.frame)
            menu_reference_preview(entry->preview.frame, x, menu->pixels, shine, assets->shine.width,
                                   4 * menu->shine_phase);
        const char* title = entry->title ? entry->title : "";
        // Centred on column x + 100, the middle of the 200 wide preview, at 8 pixels a letter: a
        // title of 5 letters starts at x + 80.
        font_draw_text8(menu->pixels, MENU_WIDTH, MENU_HEIGHT, x + 100 - 4 * (int32_t)strlen(title), MENU_TITLE_ROW,
                        title, &assets->titles, 0xFFFFFFFF);
    }
    // Runs last so that the whole frame, titles included, ends up in the same few colours.
    menu_reference_reduce(menu->pixels, MENU_WIDTH, MENU_HEIGHT);
}
