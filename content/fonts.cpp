// The menu's scroller and title fonts, the More screen's font sheet and the
// demo's font sheet, all grown from the 8x8 house font.
#include <math.h>
#include <string.h>
#include <string>

#include "content/content_gen.h"
#include "catalog/catalog.h"
#include "content/font8.h"
#include "content/logo_style.h"
#include "content/quant.h"
#include "content/texts.h"

// Classic chrome: sky above the horizon line, warm ground below.
static const ramp_def_t fonts_scroller_face = {
    6, {0, 0.42f, 0.5f, 0.53f, 0.75f, 1}, {0x2040C0, 0xA0D0FF, 0xFFFFFF, 0x503010, 0xE09040, 0xFFE0A0}};

// One enlarged glyph in the scroller style; the top of the cell row is at y = 0.
static cimg_t fonts_big_glyph(int ch, float scale, const ramp_def_t* face, int extrude, float outline)
{
    char text[2] = {(char)ch, 0};
    logo_style_t s = logo_chrome(text, scale, scale, face, extrude, 0x4050A0, 0x101428);
    s.bevel = scale * 0.45f;
    s.outline = outline;
    s.outline_rgb = 0x080810;
    s.seed = (uint32_t)ch;
    return logo_render(&s);
}

// The chrome ramp is laid over the letter's own height, so lower case would
// get a different sky; a fixed band keeps all glyphs lit alike.
static void fonts_place_glyph(cimg_t* sheet, int cx, int cy, int cell, const cimg_t* g, int top, bool has_glyph)
{
    if (!has_glyph)
        return;
    int ox = cx + (cell - g->w) / 2;
    for (int y = 0; y < g->h; y++)
        for (int x = 0; x < g->w; x++) {
            const uint8_t* p = cimg_at(g, x, y);
            int tx = ox + x, ty = cy + top + y;
            if (p[3] < 110 || tx < cx || ty < cy || tx >= cx + cell || ty >= cy + cell)
                continue;
            // Un-premultiplied, opaque: soft edges would mix with the colour key.
            cimg_set(sheet, tx, ty, p[0], p[1], p[2], 255);
        }
}

static void fonts_gravesfont(content_ctx_t* c)
{
    cimg_t sheet = cimg_create(320, 832);
    cimg_fill(&sheet, 0xFFFF00FFu);
    for (int g = 0; g < 63; g++) {
        int ch = (unsigned char)texts_scroller_charmap[g];
        uint8_t rows[8];
        bool has = font8_rows(ch, rows) && ch != ' ';
        cimg_t glyph = fonts_big_glyph(ch, 6.4f, &fonts_scroller_face, 3, 2.5f);
        fonts_place_glyph(&sheet, 64 * (g % 5), 64 * (g / 5), 64, &glyph, 2, has);
        cimg_destroy(&glyph);
    }
    content_emit(c, c->tree + "/data/gravesfont.png", &sheet, 320);
    cimg_destroy(&sheet);
}

static void fonts_gravesback(content_ctx_t* c)
{
    // Dusk sky over a receding checkerboard, framed by two copper bars.
    cimg_t img = cimg_create(420, 64);
    static const ramp_def_t bar_def = {3, {0, 0.5f, 1}, {0x301000, 0xFFD080, 0x301000}};
    ramp_t bar = ramp_make(&bar_def);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 420; x++) {
            // Sky warms toward the horizon; the floor is supersampled so the
            // far squares blend instead of shimmering.
            col_t sky = col_lerp(col_hex(0x100830), col_hex(0xA03070), clampf((y - 4) / 26.0f, 0, 1));
            col_t c2 = sky;
            if (y >= 30) {
                col_t acc = col_make(0, 0, 0);
                for (int s2 = 0; s2 < 16; s2++) {
                    float fy = y + ((s2 >> 2) + 0.5f) / 4, fx = x + ((s2 & 3) + 0.5f) / 4;
                    float d = (fy - 29.5f) / 34.0f, z = 1.0f / d;
                    float u = (fx - 210) * z / 36.0f, v = z * 2.0f;
                    int k = ((int)floorf(u) + (int)floorf(v)) & 1;
                    col_t a = k ? col_hex(0x5030C0) : col_hex(0x180C50);
                    acc = col_add(acc, col_lerp(col_hex(0x602080), a, clampf(d * 2.5f, 0, 1)));
                }
                c2 = col_scale(acc, 1.0f / 16);
            }
            if (y < 5)
                c2 = ramp_at(&bar, y / 4.0f);
            if (y >= 28 && y < 31)
                c2 = col_lerp(c2, col_hex(0xFFC0E0), 0.7f - fabsf(y - 29.0f) * 0.3f);
            if (y >= 59)
                c2 = ramp_at(&bar, (y - 59) / 4.0f);
            cimg_put(&img, x, y, c2, 255);
        }
    rng_t r = rng_make(33);
    for (int i = 0; i < 40; i++) {
        int x = rng_range(&r, 420), y = 6 + rng_range(&r, 14);
        int b = 120 + rng_range(&r, 135);
        cimg_set(&img, x, y, b, b, b, 255);
    }
    content_emit(c, c->tree + "/data/gravesback.png", &img);
    cimg_destroy(&img);
}

// 8x8 glyphs in 16x16 cells, twenty per row, blank to "Z": red above 128 is ink.
static cimg_t fonts_small_sheet(col_t top, col_t bottom)
{
    cimg_t sheet = cimg_create(320, 48);
    cimg_fill(&sheet, 0xFF000000u);
    for (int ch = 32; ch <= 90; ch++) {
        int f = ch - 32;
        uint8_t rows[8];
        font8_rows(ch, rows);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                if (font8_pixel(rows, x, y)) {
                    col_t cc = col_lerp(top, bottom, y / 7.0f);
                    cimg_set(&sheet, 16 * (f % 20) + x, 16 * (f / 20) + y, 255, col_byte(cc.g), col_byte(cc.b), 255);
                }
    }
    return sheet;
}

static void fonts_small(content_ctx_t* c)
{
    cimg_t rave = fonts_small_sheet(col_hex(0xFFFFFF), col_hex(0xFFFFFF));
    content_emit(c, c->tree + "/data/ravesfnt.png", &rave, 320);
    cimg_destroy(&rave);
    cimg_t more = fonts_small_sheet(col_hex(0xFFFFFF), col_hex(0xFF8040));
    content_emit(c, c->tree + "/" + CATALOG_MORE_FONT_PATH, &more, 320);
    cimg_destroy(&more);
}

static void fonts_demo_sheet(content_ctx_t* c)
{
    cimg_t sheet = cimg_create(320, 192);
    cimg_fill(&sheet, 0xFF000000u);
    static const ramp_def_t face = {5, {0, 0.45f, 0.5f, 0.55f, 1}, {0xFFFFC0, 0xFFB030, 0x803000, 0xFF7020, 0xFFE080}};
    for (int i = 0; i < 59; i++) {
        int ch = (unsigned char)texts_demo_charmap[i];
        uint8_t rows[8];
        bool has = font8_rows(ch, rows) && ch != ' ';
        cimg_t g = fonts_big_glyph(ch, 3.3f, &face, 1, 1.0f);
        // Glyph pixels must never be pure black (the scroller's transparency).
        for (int k = 0; k < g.w * g.h; k++) {
            uint8_t* p = g.px + k * 4;
            if (p[3] && p[0] < 8 && p[1] < 8 && p[2] < 8) {
                p[0] = 8;
                p[1] = 8;
                p[2] = 16;
            }
        }
        fonts_place_glyph(&sheet, 32 * (i % 10), 32 * (i / 10), 31, &g, 2, has);
        cimg_destroy(&g);
    }
    for (int y = 0; y < 192; y++)
        for (int x = 0; x < 320; x++)
            if (x % 32 == 31 || y % 32 == 31)
                cimg_set(&sheet, x, y, 255, 0, 255, 255);
    const uint32_t keep[] = {0x000000, 0xFF00FF};
    quant_reduce(&sheet, 256, keep, 2);
    content_emit_paletted(c, c->demo + "/183.png", &sheet, 320);
    cimg_destroy(&sheet);
}

void content_make_fonts(content_ctx_t* c)
{
    fonts_gravesfont(c);
    fonts_gravesback(c);
    fonts_small(c);
    fonts_demo_sheet(c);
    content_emit_bytes(c, c->tree + "/data/scroll_text.txt", texts_menu_scroll());
    content_emit_bytes(c, c->demo + "/181.txt", texts_demo_scroll());
}
