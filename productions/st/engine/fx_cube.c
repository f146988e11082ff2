// A filled cube: eight corners turned with the sine table, seen in
// perspective, its visible faces filled span by span. Opposite faces are
// never seen together, so each pair of faces owns one bitplane (colours
// 2, 4 and 8) and the light on a face is a palette entry that follows its
// normal.
#include "engine/engine.h"

static u16 line_offset[ENG_LINES];
static s16 left[ENG_LINES], right[ENG_LINES];
static s16 box[2][4]; // per screen: top, bottom, first and last group drawn
static u16 palettes[2][14];

static const u8 faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
static const u8 face_plane[6] = {0, 0, 1, 1, 2, 2};

void fx_cube_init(eng_t* e)
{
    for (int s = 0; s < 2; s++)
        for (int c = 0; c < 14; c++)
            palettes[s][c] = e->head->palette[2 + c];
    for (int y = 0; y < ENG_LINES; y++)
        line_offset[y] = (u16)(y * ENG_LINE_BYTES);
    for (int s = 0; s < 2; s++) {
        box[s][0] = 1;
        box[s][1] = 0;
    }
}

// Quotient in the low word, remainder in the high word.
static inline s32 divs16(s32 num, s16 den)
{
    __asm__("divs.w %1,%0" : "+d"(num) : "d"(den));
    return num;
}

// One edge into the left or right list of x per line.
static void edge(s16* side, int x0, int y0, int x1, int y1)
{
    int dy = y1 - y0;
    if (dy <= 0) {
        return;
    }
    int dx = x1 - x0;
    s32 qr = divs16(dx, (s16)dy);
    int step = (s16)qr, rem = (s16)(qr >> 16), sign = 1;
    if (rem < 0) {
        rem = -rem;
        sign = -1;
    }
    int err = 0, x = x0;
    for (int y = y0; y < y1; y++) {
        side[y] = (s16)x;
        x += step;
        err += rem;
        if (err >= dy) {
            err -= dy;
            x += sign;
        }
    }
}

static void span(u8* screen, int plane, int y, int xl, int xr)
{
    if (xl > xr)
        return;
    u16* w = (u16*)(screen + line_offset[y]) + plane;
    int gl = xl >> 4, gr = xr >> 4;
    u16 ml = (u16)(0xFFFFu >> (xl & 15)), mr = (u16)(0xFFFFu << (15 - (xr & 15)));
    if (gl == gr) {
        w[gl * 4] |= ml & mr;
        return;
    }
    w[gl * 4] |= ml;
    for (int g = gl + 1; g < gr; g++)
        w[g * 4] = 0xFFFF;
    w[gr * 4] |= mr;
}

void fx_cube_frame(eng_t* e, u8* screen, eng_rast_t* rast)
{
    (void)rast;
    const prod_header_t* h = e->head;
    int size = h->param[0], cx = h->param[4], cy = h->param[5];
    int t = (int)(e->frame & 0x7FFF);
    int ax = t * h->param[1], ay = t * h->param[2], az = t * h->param[3];
    const u16* recip = (const u16*)eng_blob(h->table[1]); // by depth + 256, >> 1
    const u16* ramps = (const u16*)eng_blob(h->table[0]); // 3 ramps of 16

    // Wipe what this screen showed two frames ago.
    s16* b = box[e->back];
    if (b[1] >= b[0])
        eng_clear_groups(screen + line_offset[b[0]] + (b[2] << 3), (u16)(b[3] - b[2] + 1), (u16)(b[1] - b[0] + 1));

    s16 sx_[8], sy_[8];
    s16 sa = eng_sin(e, ax), ca = eng_cos(e, ax), sb = eng_sin(e, ay), cb = eng_cos(e, ay);
    s16 sc = eng_sin(e, az), cc = eng_cos(e, az);
    // The three axes turned: their z tells the light on each face pair.
    s16 axis[3][3];
    for (int k = 0; k < 3; k++) {
        s16 v[3] = {0, 0, 0};
        v[k] = 16384;
        s16 x = v[0], y = v[1], z = v[2];
        s16 y1 = (s16)(((s32)y * ca - (s32)z * sa) >> 14), z1 = (s16)(((s32)y * sa + (s32)z * ca) >> 14);
        s16 x2 = (s16)(((s32)x * cb + (s32)z1 * sb) >> 14), z2 = (s16)(((s32)z1 * cb - (s32)x * sb) >> 14);
        s16 x3 = (s16)(((s32)x2 * cc - (s32)y1 * sc) >> 14), y3 = (s16)(((s32)x2 * sc + (s32)y1 * cc) >> 14);
        axis[k][0] = x3;
        axis[k][1] = y3;
        axis[k][2] = z2;
    }
    int top = ENG_LINES, bottom = -1, minx = 320, maxx = -1;
    for (int i = 0; i < 8; i++) {
        // 16 by 16 bit products only: a 32-bit multiply is a call on a 68000.
        s16 px = (s16)((i & 4) ? size : -size), py = (s16)((i & 2) ? size : -size), pz = (s16)((i & 1) ? size : -size);
        s32 x = ((s32)px * axis[0][0] + (s32)py * axis[1][0] + (s32)pz * axis[2][0]) >> 14;
        s32 y = ((s32)px * axis[0][1] + (s32)py * axis[1][1] + (s32)pz * axis[2][1]) >> 14;
        s32 z = ((s32)px * axis[0][2] + (s32)py * axis[1][2] + (s32)pz * axis[2][2]) >> 14;
        u16 r = recip[(z + 256) >> 1];
        sx_[i] = (s16)(cx + (((s32)(s16)x * (s16)r) >> 8));
        sy_[i] = (s16)(cy + (((s32)(s16)y * (s16)r) >> 8));
        if (sy_[i] < top)
            top = sy_[i];
        if (sy_[i] > bottom)
            bottom = sy_[i];
        if (sx_[i] < minx)
            minx = sx_[i];
        if (sx_[i] > maxx)
            maxx = sx_[i];
    }
    for (int f = 0; f < 6; f++) {
        const u8* q = faces[f];
        int x0 = sx_[q[0]], y0 = sy_[q[0]], x1 = sx_[q[1]], y1 = sy_[q[1]], x2 = sx_[q[2]], y2 = sy_[q[2]];
        s32 cross = (s32)(s16)(x1 - x0) * (s16)(y2 - y0) - (s32)(s16)(y1 - y0) * (s16)(x2 - x0);
        if (cross <= 0)
            continue;
        if (top < 0 || bottom >= ENG_LINES || minx < 0 || maxx >= 320)
            continue; // the generator keeps the cube inside; never draw outside
        int ft = ENG_LINES, fb = -1;
        for (int k = 0; k < 4; k++) {
            int ya = sy_[q[k]];
            if (ya < ft)
                ft = ya;
            if (ya > fb)
                fb = ya;
        }
        // Clockwise on screen: edges going down are on the right.
        for (int k = 0; k < 4; k++) {
            int a = q[k], c = q[(k + 1) & 3];
            if (sy_[c] > sy_[a])
                edge(right, sx_[a], sy_[a], sx_[c], sy_[c]);
            else
                edge(left, sx_[c], sy_[c], sx_[a], sy_[a]);
        }
        int plane = face_plane[f] + 1;
        for (int y = ft; y < fb; y++)
            span(screen, plane, y, left[y], right[y] - 1);
    }

    b[0] = (s16)top;
    b[1] = (s16)bottom;
    b[2] = (s16)(minx >> 4);
    b[3] = (s16)(maxx >> 4);

    // Light: the brighter the more a face turns to the viewer.
    u16* pal = palettes[e->back];
    for (int k = 0; k < 3; k++) {
        int z = axis[k][2];
        if (z < 0)
            z = -z;
        pal[(2 << k) - 2] = ramps[k * 16 + (z >> 10)];
    }
    pal[6 - 2] = pal[2 - 2];
    pal[10 - 2] = pal[2 - 2];
    pal[12 - 2] = pal[4 - 2];
    pal[14 - 2] = pal[2 - 2];
    eng_pal_pending = pal;
}
