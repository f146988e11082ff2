// Sprites: 16x16 pictures in four planes with a mask, pre-shifted to all
// sixteen pixel positions by the generator, so drawing is masking and
// or-ing whole words. Paths: a spinning ring (mode 0), a Lissajous chain
// (mode 1) or orbits around the centre at their own speeds (mode 2).
#include "engine/engine.h"

enum { SPRITES_MAX = 16, SPRITE_ROWS = 16, SHIFT_LONGS = SPRITE_ROWS * 2 * 3 };

static u16 drawn[2][SPRITES_MAX];
static u16 drawn_count[2];
static u16 line_offset[ENG_LINES];

void fx_sprites_init(eng_t* e)
{
    (void)e;
    for (int y = 0; y < ENG_LINES; y++)
        line_offset[y] = (u16)(y * ENG_LINE_BYTES);
}

static void sprite_draw(u8* screen, const u32* shifted, int x, int y)
{
    eng_sprite_draw(screen + line_offset[y] + ((x >> 4) << 3), shifted + (x & 15) * SHIFT_LONGS);
}

void fx_sprites_frame(eng_t* e, u8* screen, eng_rast_t* rast)
{
    (void)rast;
    const prod_header_t* h = e->head;
    int count = h->param[0], mode = h->param[1], speed = h->param[2];
    int rx = h->param[3], ry = h->param[4], cx = h->param[5], cy = h->param[6], spread = h->param[7];
    int top = h->param[8], bottom = h->param[9];
    const u32* shifted = (const u32*)eng_blob(h->table[0]);

    u16* list = drawn[e->back];
    for (int i = 0; i < drawn_count[e->back]; i++) {
        eng_clear_groups(screen + list[i], 2, SPRITE_ROWS);
    }
    int t = (int)(e->frame & 0x7FFF);
    u16 n = 0;
    for (int i = 0; i < count; i++) {
        int x, y;
        if (mode == 0) {
            // A ring turning in the screen's plane while it tilts.
            int a = t * speed + i * spread;
            int tilt = eng_cos(e, t);
            x = cx + (int)(((s32)eng_cos(e, a) * rx) >> 14);
            y = cy + (int)(((s32)(((s32)eng_sin(e, a) * tilt) >> 14) * ry) >> 14);
        } else if (mode == 1) {
            int a = t * speed + i * spread;
            x = cx + (int)(((s32)eng_sin(e, a) * rx) >> 14);
            y = cy + (int)(((s32)eng_sin(e, a + (a >> 1) + 64) * ry) >> 14);
        } else {
            // Four rings of up to four, the inner ones faster.
            int ring = (i >> 2) + 1;
            int a = ((t * speed * (5 - ring)) >> 1) + (i & 3) * 64 + ring * 23;
            x = cx + (int)(((s32)eng_cos(e, a) * ((rx * ring) >> 2)) >> 14);
            y = cy + (int)(((s32)eng_sin(e, a) * ((ry * ring) >> 2)) >> 14);
        }
        x -= 8;
        y -= 8;
        if (x < 0)
            x = 0;
        if (x > 320 - 32)
            x = 320 - 32;
        if (y < top)
            y = top;
        if (y > bottom - SPRITE_ROWS)
            y = bottom - SPRITE_ROWS;
        sprite_draw(screen, shifted, x, y);
        list[n++] = (u16)(line_offset[y] + ((x >> 4) << 3));
    }
    drawn_count[e->back] = n;
}
