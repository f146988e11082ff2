// Twister: every line of the bar is one of 32 pre-drawn turns of a square
// bar, pre-shifted to the sixteen pixel positions, 128 pixels wide with
// room on both sides, so a line is one copy of 16 longs that also wipes
// where the bar stood two frames ago.
#include "engine/engine.h"

enum { TWIST_TURNS = 32, TWIST_LONGS = 16 };

void fx_twist_frame(eng_t* e, u8* screen, eng_rast_t* rast)
{
    (void)rast;
    const prod_header_t* h = e->head;
    int cx = h->param[0], top = h->param[1], lines = h->param[2], twist = h->param[3];
    int speed = h->param[4], sway = h->param[5], sway_speed = h->param[6], bars = h->param[7];
    const u32* rows = (const u32*)eng_blob(h->table[0]);
    int t = (int)(e->frame & 0x3FFF);
    int spin = t * speed;                                 // 1/256 of a quarter turn
    int bend = (int)(((s32)eng_sin(e, t) * twist) >> 14); // per line
    u8* line = screen + (u32)top * ENG_LINE_BYTES;
    int a = spin, sway_at = t * sway_speed;
    for (int y = 0; y < lines; y++, line += ENG_LINE_BYTES, a += bend, sway_at++) {
        int x = cx + (int)(((s32)eng_sin(e, sway_at) * (s16)sway) >> 14);
        for (int b = 0; b < bars; b++) {
            int bx = x + (b << 7) - ((bars - 1) << 6) - 64;
            int turn = ((a + (b << 10)) >> 8) & (TWIST_TURNS - 1);
            const u32* src = rows + (u32)((turn << 4) | (bx & 15)) * TWIST_LONGS;
            eng_copy64((u32*)(line + ((bx >> 4) << 3)), src);
        }
    }
}
