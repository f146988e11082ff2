// Starfield: a flight through 3-D stars (mode 0) or layers of stars
// drifting sideways at their own speeds (mode 1). Each screen keeps the
// places it drew, so a frame wipes its own old stars before drawing.
#include "engine/engine.h"

enum { STARS_MAX = 128 };

typedef struct star_t {
    s16 x, y; // mode 0: space; mode 1: screen pixel (x in 1/16 pixels)
    s16 z;    // mode 0: depth 1-255; mode 1: layer 0-2
} star_t;

static star_t stars[STARS_MAX];
static u16 drawn[2][STARS_MAX]; // byte offsets of the plotted groups
static u16 drawn_count[2];
static u16 line_offset[ENG_LINES];

void fx_stars_init(eng_t* e)
{
    const s16* src = (const s16*)eng_blob(e->head->table[0]);
    int count = e->head->param[0];
    for (int i = 0; i < count; i++) {
        stars[i].x = src[3 * i];
        stars[i].y = src[3 * i + 1];
        stars[i].z = src[3 * i + 2];
    }
    for (int y = 0; y < ENG_LINES; y++)
        line_offset[y] = (u16)(y * ENG_LINE_BYTES);
}

static inline void plot(u8* screen, u16* list, u16* n, int x, int y, int colour)
{
    u16 off = (u16)(line_offset[y] + ((x >> 4) << 3));
    u16* g = (u16*)(screen + off);
    u16 bit = (u16)(0xC000u >> (x & 15)); // two pixels wide, one at a group's end
    if (colour & 1)
        g[0] |= bit;
    if (colour & 2)
        g[1] |= bit;
    if (colour & 4)
        g[2] |= bit;
    if (colour & 8)
        g[3] |= bit;
    list[(*n)++] = off;
}

void fx_stars_frame(eng_t* e, u8* screen, eng_rast_t* rast)
{
    (void)rast;
    const prod_header_t* h = e->head;
    int count = h->param[0], mode = h->param[1], speed = h->param[2];
    int top = h->param[3], bottom = h->param[4];
    int mid = (top + bottom) >> 1;
    const u16* recip = (const u16*)eng_blob(h->table[1]);
    const u8* shade = (const u8*)eng_blob(h->table[2]); // colour by depth or layer

    u16* list = drawn[e->back];
    for (int i = 0; i < drawn_count[e->back]; i++) {
        u32* g = (u32*)(screen + list[i]);
        g[0] = 0;
        g[1] = 0;
    }
    u16 n = 0;
    if (mode == 0) {
        for (int i = 0; i < count; i++) {
            star_t* s = &stars[i];
            s->z = (s16)(s->z - speed);
            if (s->z < 8)
                s->z = (s16)(s->z + 248);
            u16 r = recip[s->z];
            int x = 160 + (int)(((s32)s->x * (s16)r) >> 12);
            int y = mid + (int)(((s32)s->y * (s16)r) >> 12);
            if (x >= 0 && x < 320 && y >= top && y < bottom)
                plot(screen, list, &n, x, y, shade[s->z]);
        }
    } else {
        for (int i = 0; i < count; i++) {
            star_t* s = &stars[i];
            s->x = (s16)(s->x - (speed << s->z));
            if (s->x < 0)
                s->x = (s16)(s->x + 320 * 16);
            plot(screen, list, &n, s->x >> 4, s->y, shade[s->z]);
        }
    }
    drawn_count[e->back] = n;
}
