// A road seen from the driver's seat: the road and the land are still
// pictures in colours 0 and 1; per-line colours that follow the depth of
// each line make the stripes rush towards the viewer.
#include "engine/engine.h"

void fx_road_frame(eng_t* e, u8* screen, eng_rast_t* rast)
{
    (void)screen;
    const prod_header_t* h = e->head;
    int horizon = h->param[0], bottom = h->param[1], speed = h->param[2];
    u16 grass[2] = {(u16)h->param[3], (u16)h->param[4]}, road[2] = {(u16)h->param[5], (u16)h->param[6]};
    const u16* depth = (const u16*)eng_blob(h->table[0]);
    eng_rast_base(e, rast);
    u16 travel = (u16)(e->frame * (u32)speed);
    for (int line = horizon; line < bottom; line++) {
        int stripe = ((u16)(depth[line] + travel) >> 10) & 1;
        rast[line].c0 = grass[stripe];
        rast[line].c1 = road[stripe];
    }
}
