// Raster bars: colour 0 of every line from the raster table, bars of
// `param[1]` lines swinging on sines, drawn back to front.
#include "engine/engine.h"

void fx_bars_frame(eng_t* e, u8* screen, eng_rast_t* rast)
{
    (void)screen;
    const prod_header_t* h = e->head;
    int count = h->param[0], height = h->param[1], speed = h->param[2], spread = h->param[3];
    int centre = h->param[4], amp = h->param[5], wobble = h->param[6];
    const u16* colours = (const u16*)eng_blob(h->table[0]);
    eng_rast_base(e, rast);
    int t = (int)(e->frame & 0x7FFF);
    for (int i = 0; i < count; i++) {
        int a = t * speed + i * spread;
        int y = centre + (int)(((s32)eng_sin(e, a) * amp) >> 14) - height / 2;
        y += (int)(((s32)eng_sin(e, t * 3 + i * 40) * wobble) >> 14);
        const u16* c = colours + i * height;
        for (int k = 0; k < height; k++) {
            int line = y + k;
            if (line >= 0 && line < ENG_RAST_ENTRIES)
                rast[line].c0 = c[k];
        }
    }
    // Colour 1 (logo and scroller) runs through its own gradient.
    if (h->table[1]) {
        const u16* ramp = (const u16*)eng_blob(h->table[1]);
        int shift = (t >> 1) & 63;
        for (int line = 0; line < ENG_RAST_ENTRIES; line++)
            rast[line].c1 = ramp[(line + shift) & 63];
    }
}
