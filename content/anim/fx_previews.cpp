// The menu's preview animations, one classic effect each. Every picture is a
// function of the phase f / frames only, so the last frame runs straight into
// the first when the menu starts the animation again.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "content/anim/fx_canvas.h"
#include "content/anim/fx_gen.h"
#include "catalog/catalog.h"
#include "content/text8.h"
#include "media/anim.h"
#include "media/color.h"

// Renders twelve looping animations picked by index. fx_preview_make looks the index up in
// fx_effects, fills a scene, runs the effect's setup if it has one, then passes fx_scene_draw to
// fx_render, which reaches the effect's draw function through the scene. Setups load pictures into
// img or compute field; the draw functions read these and paint the canvas from back to front.
// Pictures and field are released in fx_preview_make after success and failure alike, so a setup
// may simply return false. A loop closes without a jump only when its motions complete whole turns
// or whole pattern repeats within the effect's frame count.
enum { FX_W = ANIM_PREVIEW_WIDTH, FX_H = ANIM_PREVIEW_HEIGHT };
// Centre of the part of the frame the menu's window shows (rows 5-134, columns 8-207).
#define FX_CX 108.0f
#define FX_CY 70.0f

// The state of one fx_preview_make call. It starts zeroed, the setup fills img and field, and the
// draw functions take it as read-only, so a picture depends on f and not on which picture was
// drawn before it.
typedef struct fx_scene_t {
    const fx_inputs_t* in;
    const struct fx_effect_t* effect;
    int frames;
    cimg_t img[8]; // input pictures
    // Allocated by the setup and freed by fx_preview_make; the layout is the effect's own, three
    // floats per pixel for the instructions page and one heat value per cell and picture for the
    // fire.
    float* field;  // effect-specific precomputed data
    int field_w, field_h;
} fx_scene_t;

// One row of the table. setup may be NULL for an effect that computes everything while drawing;
// draw is called without a check and must be set.
typedef struct fx_effect_t {
    int frames;
    int hold; // frames each picture stays (2: the effect runs at 30 pictures a second)
    bool dither;
    bool (*setup)(fx_scene_t* s);
    void (*draw)(fx_scene_t* s, int f, fx_canvas_t* c);
} fx_effect_t;

// Turns a frame number into an angle that covers one full circle per loop: with 360 frames, frame
// 90 gives a quarter turn. Callers may multiply the result only by whole numbers inside sinf and
// cosf, otherwise the last frame no longer meets the first.
static float fx_phase(const fx_scene_t* s, int f)
{
    return FX_TAU * (float)f / (float)s->frames;
}

// Reads picture `name` of folder `dir` into *img; false (the file named on
// stderr) when it cannot be read.
static bool fx_load(cimg_t* img, const char* dir, const char* name)
{
    *img = cimg_load((std::string(dir) + "/" + name).c_str());
    return img->px != NULL;
}

// A scroll text that wraps around exactly once per loop: the text is padded
// with blanks to frames * speed / (8 * scale) characters.
static void fx_scroller(fx_canvas_t* c, const char* text, int y, int f, int frames, int speed, int scale, float wave,
                        float wave_len, col_t top, col_t bottom)
{
    // Glyphs are 8 pixels square before scaling. With 360 frames at speed 2 and scale 1 the period
    // is 720 pixels, or 90 characters; a longer text is cut there and a shorter one is followed by
    // blanks.
    int cell = 8 * scale;
    int period = frames * speed;
    int chars = period / cell;
    int len = (int)strlen(text);
    int offset = f * speed;
    float a = FX_TAU * (float)f / (float)frames;
    // Works column by column, so each column can have its own height on the wave. Going left to
    // right matters: the shadow falls one column to the right, and the next column then paints its
    // letter pixels over it.
    for (int x = 0; x < c->w; x++) {
        int u = (x + offset) % period;
        int ci = u / cell;
        int ch = ci < len && ci < chars ? (unsigned char)text[ci] : ' ';
        int gx = (u % cell) / scale;
        // The wave makes two whole swings per loop, which keeps it seamless whatever wave_len is.
        int dy = (int)floorf(wave * sinf(a * 2 + (float)x * FX_TAU / wave_len));
        for (int gy = 0; gy < cell; gy++) {
            if (fx_glyph_pixel(ch, gx, gy / scale)) {
                fx_put(c, x + 1, y + dy + gy + 1, col_make(0, 0, 0));
                fx_put(c, x, y + dy + gy, col_lerp(top, bottom, (float)gy / (float)(cell - 1)));
            }
        }
    }
}

// Draws the same stars for the same seed on every call, so they stand still from frame to frame.
// Each star uses three consecutive hash inputs, for column, row and brightness.
static void fx_stars_static(fx_canvas_t* c, uint32_t seed, int count)
{
    for (int i = 0; i < count; i++) {
        int x = (int)(hash_unit(seed + i * 3) * c->w), y = (int)(hash_unit(seed + i * 3 + 1) * c->h);
        float b = 0.25f + 0.5f * hash_unit(seed + i * 3 + 2);
        fx_put(c, x, y, col_make(b, b, b * 1.1f));
    }
}

// ---- 0: instructions, the picture turning through all hues ---------------

static bool fx_instructions_setup(fx_scene_t* s)
{
    cimg_t pic;
    if (!fx_load(&pic, s->in->tree, "data/instructions.png")) {
        return false;
    }
    // Half size, box filtered, with the page's top and bottom lines kept inside the window.
    s->field_w = FX_W;
    s->field_h = FX_H;
    // Three floats per pixel in r, g, b order, kept as floats so the averages are not rounded
    // before the hue is turned.
    s->field = (float*)calloc((size_t)FX_W * FX_H * 3, sizeof(float));
    if (!s->field) {
        cimg_destroy(&pic);
        return false;
    }
    // Output row 0 averages source rows 8 and 9, because the skip is added before doubling.
    int oy = 4; // source row pairs skipped above
    for (int y = 0; y < FX_H; y++) {
        for (int x = 0; x < FX_W; x++) {
            float acc[3] = {0, 0, 0};
            for (int k = 0; k < 4; k++) {
                int sx = 2 * x + (k & 1), sy = 2 * (y + oy) + (k >> 1);
                // Samples beyond the picture count as black but the sum is still divided by four,
                // so a smaller picture leaves a dark margin instead of reading outside its pixels.
                if (sx < pic.w && sy < pic.h) {
                    col_t p = cimg_col(&pic, sx, sy);
                    acc[0] += p.r;
                    acc[1] += p.g;
                    acc[2] += p.b;
                }
            }
            float* out = s->field + ((size_t)y * FX_W + x) * 3;
            for (int k = 0; k < 3; k++) {
                out[k] = acc[k] * 0.25f;
            }
        }
    }
    cimg_destroy(&pic);
    return true;
}

// Converts each pixel of the prepared page to HSV, shifts its hue and converts it back; saturation
// and value are untouched, so greys keep their look. The divisor 360 equals this effect's frame
// count in the table, and the two must change together for the hue to come full circle.
static void fx_instructions_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    // The developer tool's rotation: hue step f of 360, through HSV.
    float turn = (float)f / 360.0f;
    for (int i = 0; i < FX_W * FX_H; i++) {
        const float* p = s->field + (size_t)i * 3;
        color4f_t hsv = color_rgb_to_hsv(p[0], p[1], p[2], 0);
        float h = hsv.x + turn;
        // Hue is a circle from 0 to 1, so 0.9 plus a turn of 0.25 becomes 0.15.
        if (h > 1.0f) {
            h -= 1.0f;
        }
        color4f_t rgb = color_hsv_to_rgb(h, hsv.y, hsv.z, 0);
        c->px[i] = col_make(rgb.x, rgb.y, rgb.z);
    }
}

// ---- 1: raster bars behind a chrome logo --------------------------------

static void fx_copper_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    // The bars ride on an upright ring seen from the side: the sine of an angle gives a bar's
    // height and the cosine of the same angle its depth. Seven bars follow each other 0.9 radians
    // apart and go round twice per loop.
    float a = fx_phase(s, f);
    for (int y = 0; y < FX_H; y++) {
        col_t bg = col_lerp(col_hex(0x000020), col_hex(0x100020), (float)y / FX_H);
        for (int x = 0; x < FX_W; x++) {
            *fx_at(c, x, y) = bg;
        }
    }
    static const uint32_t bar_colours[7] = {0xFF2020, 0xFF9020, 0xFFF040, 0x40FF40, 0x40C0FF, 0x6060FF, 0xE040FF};
    // Back to front: bars behind the middle are drawn first.
    int order[7];
    float depth[7];
    for (int i = 0; i < 7; i++) {
        order[i] = i;
        depth[i] = cosf(a * 2 + (float)i * 0.9f);
    }
    // Insertion sort of the bar numbers by rising depth. Only order is rearranged; depth stays
    // indexed by bar number, which the drawing loop relies on.
    for (int i = 1; i < 7; i++) {
        for (int j = i; j > 0 && depth[order[j]] < depth[order[j - 1]]; j--) {
            int t = order[j];
            order[j] = order[j - 1];
            order[j - 1] = t;
        }
    }
    for (int k = 0; k < 7; k++) {
        int i = order[k];
        float cy = FX_CY + 52.0f * sinf(a * 2 + (float)i * 0.9f);
        // Near bars are thicker: depth 1 gives a half height of 9 rows, depth -1 gives 5.
        float half = 7.0f + 2.0f * depth[i];
        col_t base = col_hex(bar_colours[i]);
        for (int y = (int)(cy - half); y <= (int)(cy + half); y++) {
            // t is 1 on the bar's centre line and falls to 0 at its edges. The row range is
            // rounded to whole rows, so rows that land outside the bar or the frame are skipped
            // here.
            float t = 1.0f - fabsf(((float)y + 0.5f - cy) / half);
            if (t <= 0 || y < 0 || y >= FX_H) {
                continue;
            }
            // The cubed term adds white only close to the centre line, which gives the metallic
            // shine: at t = 0.5 it adds 0.075, at t = 1 it adds 0.6.
            col_t col = col_add(col_scale(base, 0.15f + 0.85f * t), col_scale(col_make(1, 1, 1), t * t * t * 0.6f));
            for (int x = 0; x < FX_W; x++) {
                *fx_at(c, x, y) = col;
            }
        }
    }
    const char* logo = "MORVANE";
    int lw = text8_width(logo, 3);
    fx_text8(c, (FX_W - lw) / 2, 36, logo, 3, col_hex(0xFFFFFF), col_hex(0x4060A0), true);
    fx_text8(c, (FX_W - text8_width("PRESENTS", 1)) / 2, 64, "PRESENTS", 1, col_hex(0xC0C0C0), col_hex(0x808080), true);
    fx_scroller(c, "COPPER CRUISE ... RASTERS IN EVERY LINE ... GREETINGS TO ALL ST FRIENDS ... ", 108, f, s->frames, 2,
                1, 4.0f, 105.0f, col_hex(0xFFFFFF), col_hex(0xFFC040));
}

// ---- 2: starfield flight ---------------------------------------------------

static void fx_void_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    float t = (float)f / (float)s->frames;
    fx_clear(c, col_make(0, 0, 0.04f));
    fx_stars_static(c, 4242, 120);
    for (int i = 0; i < 500; i++) {
        // Every star owns four consecutive hash inputs, so its place in space is the same in each
        // frame and only its depth moves.
        float sx = hash_unit(i * 4 + 1) * 2 - 1, sy = hash_unit(i * 4 + 2) * 2 - 1;
        float z = hash_unit(i * 4 + 3) - t * 2.0f; // two passes per loop
        // Keeps the fraction only, also for negative values: 0.3 - 0.5 = -0.2 becomes 0.8, so a
        // star that passes the viewer starts again in the distance.
        z -= floorf(z);
        // The offset keeps the depth above zero for the divisions below. Depth runs from 0.03 to
        // 1.03.
        z = 0.03f + z;
        // Each star leaves a short streak back to where it was a moment ago.
        float z_back = z + 0.035f;
        // Perspective: dividing by depth drives a star outwards as it comes near. With sx = 0.1 it
        // sits about 6 pixels from the centre at depth 1 and 200 pixels away at depth 0.03,
        // outside the window.
        float px = FX_CX + sx * 60.0f / z, py = FX_CY + sy * 45.0f / z;
        float qx = FX_CX + sx * 60.0f / z_back, qy = FX_CY + sy * 45.0f / z_back;
        float b = clampf(1.2f - z, 0, 1);
        col_t col = col_lerp(col_hex(0x6080C0), col_hex(0xFFFFFF), b);
        if (i % 6 == 0) {
            col = col_lerp(col_hex(0xA06040), col_hex(0xFFF0A0), b);
        }
        col = col_scale(col, 0.3f + 0.7f * b);
        // Drawn from the older, farther point to the current one; the same depth difference gives
        // a longer streak the nearer the star is.
        fx_line(c, qx, qy, px, py, z < 0.3f ? 2.0f : 1.0f, col);
    }
    fx_text8(c, (FX_W - text8_width("INTO THE", 2)) / 2, 88, "INTO THE", 2, col_hex(0xA0E0FF), col_hex(0x2040C0), true);
    fx_text8(c, (FX_W - text8_width("VOID", 3)) / 2, 106, "VOID", 3, col_hex(0xFFFFFF), col_hex(0x2060E0), true);
}

// ---- 3: plasma -------------------------------------------------------------

static void fx_liquid_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    float a = fx_phase(s, f);
    // The first and last colours are equal because u wraps from 1 to 0; without that a hard edge
    // would show at the wrap.
    static const uint32_t pal[] = {0x100040, 0x6000A0, 0xE02080, 0xFFA040, 0xFFF0A0, 0x40E0C0, 0x1040A0, 0x100040};
    // Centre of the circular wave, which itself travels along a figure of eight once per loop.
    float bx = FX_CX + 40 * cosf(a), by = FX_CY + 30 * sinf(a * 2);
    // Computed once per block of 2 by 2 pixels, a quarter of the sine work for a pattern that is
    // smooth anyway.
    for (int y = 0; y < FX_H; y += 2) {
        for (int x = 0; x < FX_W; x += 2) {
            float fx = (float)x, fy = (float)y;
            float dx = fx - bx, dy = fy - by;
            float v = sinf(fx * 0.045f + a) + sinf(fy * 0.06f - a * 2) + sinf((fx + fy) * 0.03f + a * 3) +
                      sinf(sqrtf(dx * dx + dy * dy) * 0.07f - a * 2);
            // Four sines sum to between -4 and 4, so the scaled value lies between 0 and 1. The
            // last term moves the colours once through the whole palette per loop.
            float u = v * 0.125f + 0.5f + (float)f / (float)s->frames;
            u -= floorf(u);
            col_t col = ramp_even(pal, 8, u);
            fx_fill_rect(c, x, y, 2, 2, col);
        }
    }
    fx_text8(c, (FX_W - text8_width("LIQUID MINDS", 2)) / 2, 62, "LIQUID MINDS", 2, col_hex(0xFFFFFF),
             col_hex(0xC0C0FF), true);
}

// ---- 4: rotozoomer ---------------------------------------------------------

static void fx_spin_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    float a = fx_phase(s, f);
    // The factor is texture units per screen pixel, from 0.55 to 1.65, so a larger value shows
    // smaller cells.
    float zoom = 1.1f + 0.55f * sinf(a * 2);
    float ca = cosf(a) * zoom, sa = sinf(a) * zoom;
    // The tile pattern repeats every 128 units, four cells of 32. The straight drift adds 256
    // units per loop, exactly two repeats, so it ends where it began.
    float ou = 128.0f * cosf(a), ov = 128.0f * sinf(a) + 64.0f * (float)f / (float)s->frames * 4.0f;
    static const uint32_t tiles[4] = {0x2040C0, 0x102060, 0xE06020, 0x602010};
    for (int y = 0; y < FX_H; y++) {
        float dy = (float)y - FX_CY;
        for (int x = 0; x < FX_W; x++) {
            float dx = (float)x - FX_CX;
            // Rotates and scales the screen position around the window's centre, then shifts it
            // into the texture. Each screen pixel looks up its own texture point, so no holes can
            // appear.
            float u = dx * ca - dy * sa + ou, v = dx * sa + dy * ca + ov;
            int iu = (int)floorf(u), iv = (int)floorf(v);
            // The shift and the mask agree below zero as well, given an arithmetic shift: -1 lands
            // in cell -1 at position 31, so the cells continue evenly across the origin.
            int cu = iu >> 5, cv = iv >> 5;
            int lu = iu & 31, lv = iv & 31;
            int checker = (cu + cv) & 1;
            // Blocks of two by two cells alternate between the blue and the orange pair; checker
            // picks the bright or the dark tile within the pair.
            int tone = ((cu >> 1) + (cv >> 1)) & 1;
            col_t col = col_hex(tiles[checker + 2 * tone]);
            // A letter in every cell: the group's initial.
            if (lu >= 4 && lu < 28 && lv >= 4 && lv < 28 && fx_glyph_pixel('M', (lu - 4) / 3, (lv - 4) / 3)) {
                col = checker ? col_hex(0xFFE080) : col_hex(0xFFFFFF);
            }
            *fx_at(c, x, y) = col;
        }
    }
}

// ---- 5: filled vector object over a checkerboard landscape -----------------

typedef struct fx_v3_t {
    float x, y, z;
} fx_v3_t;

static void fx_polygon_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    float a = fx_phase(s, f);
    const int horizon = 62;
    for (int y = 0; y < FX_H; y++) {
        if (y < horizon) {
            static const uint32_t sky[4] = {0x000010, 0x201050, 0xC04080, 0xFFC060};
            col_t col = ramp_even(sky, 4, (float)y / (float)horizon);
            for (int x = 0; x < FX_W; x++) {
                *fx_at(c, x, y) = col;
            }
            continue;
        }
        // Distance of the floor seen in this row. The half keeps the divisor above zero on the
        // horizon row, where the distance is 1400; ten rows further down it is about 67.
        float z = 700.0f / ((float)(y - horizon) + 0.5f);
        // Fog is complete from distance 180 on, which covers the first four floor rows and hides
        // checks too fine to draw cleanly there.
        float fog = clampf(z / 180.0f, 0, 1);
        // Moves eight cells towards the viewer per loop. The checkerboard repeats every two cells,
        // so any even number would close the loop.
        float v = z / 24.0f + (float)f / (float)s->frames * 8.0f;
        int iv = (int)floorf(v);
        for (int x = 0; x < FX_W; x++) {
            float u = ((float)x - FX_CX) * z / 24.0f / 38.0f + 0.5f * sinf(a);
            int iu = (int)floorf(u);
            col_t col = ((iu + iv) & 1) ? col_hex(0x40E0FF) : col_hex(0x103080);
            *fx_at(c, x, y) = col_lerp(col, col_hex(0xC04080), fog * fog);
        }
    }
    // An icosahedron: twelve corners, faces found as the triples of neighbours.
    const float p = 1.6180339887f;
    // With these coordinates neighbouring corners are exactly 2 apart, which is the squared
    // distance of 4 tested below.
    fx_v3_t v[12] = {{-1, p, 0},  {1, p, 0},  {-1, -p, 0}, {1, -p, 0}, {0, -1, p},  {0, 1, p},
                     {0, -1, -p}, {0, 1, -p}, {p, 0, -1},  {p, 0, 1},  {-p, 0, -1}, {-p, 0, 1}};
    float rx = a, ry = a * 2, rz = a;
    fx_v3_t w[12];
    for (int i = 0; i < 12; i++) {
        fx_v3_t q = v[i];
        // Turns around the x, y and z axes one after the other, each step using the result of the
        // one before. The three rates are whole multiples of the phase.
        float y1 = q.y * cosf(rx) - q.z * sinf(rx), z1 = q.y * sinf(rx) + q.z * cosf(rx);
        float x2 = q.x * cosf(ry) + z1 * sinf(ry), z2 = -q.x * sinf(ry) + z1 * cosf(ry);
        float x3 = x2 * cosf(rz) - y1 * sinf(rz), y3 = x2 * sinf(rz) + y1 * cosf(rz);
        w[i] = fx_v3_t {x3, y3, z2};
    }
    float ox = FX_CX + 40.0f * sinf(a), oy = 56.0f + 7.0f * sinf(a * 3);
    // The shadow on the floor.
    for (int y = 100; y < 112; y++) {
        for (int x = 0; x < FX_W; x++) {
            float dx = ((float)x - ox) / 30.0f, dy = ((float)y - 106.0f) / 5.0f;
            if (dx * dx + dy * dy < 1.0f) {
                col_t* px = fx_at(c, x, y);
                *px = col_scale(*px, 0.35f);
            }
        }
    }
    // Points up, left and towards the viewer, as y grows downwards and the viewer is on the
    // negative z side. Its length is about 1, so the dot product with a unit normal is the cosine
    // of the angle.
    const fx_v3_t light = {-0.4f, -0.6f, -0.69f};
    // Tries each triple once, with i < j < k. Three corners that are all neighbours of each other
    // are a face of this solid, which yields its 20 faces without a face table.
    for (int i = 0; i < 12; i++) {
        for (int j = i + 1; j < 12; j++) {
            for (int k = j + 1; k < 12; k++) {
                // The neighbour test uses the unturned corners, so rounding in the rotation cannot
                // change which triples count as faces.
                fx_v3_t A = v[i], B = v[j], C = v[k];
                float dab = (A.x - B.x) * (A.x - B.x) + (A.y - B.y) * (A.y - B.y) + (A.z - B.z) * (A.z - B.z);
                float dbc = (B.x - C.x) * (B.x - C.x) + (B.y - C.y) * (B.y - C.y) + (B.z - C.z) * (B.z - C.z);
                float dca = (C.x - A.x) * (C.x - A.x) + (C.y - A.y) * (C.y - A.y) + (C.z - A.z) * (C.z - A.z);
                if (fabsf(dab - 4) > 0.01f || fabsf(dbc - 4) > 0.01f || fabsf(dca - 4) > 0.01f) {
                    continue;
                }
                fx_v3_t P = w[i], Q = w[j], R = w[k];
                fx_v3_t e1 = {Q.x - P.x, Q.y - P.y, Q.z - P.z}, e2 = {R.x - P.x, R.y - P.y, R.z - P.z};
                // The cross product of two edges. Its sign depends on the order of the corners,
                // which is arbitrary here, so it is compared with the direction from the solid's
                // centre to the face.
                fx_v3_t n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
                float cx = P.x + Q.x + R.x, cy = P.y + Q.y + R.y, cz = P.z + Q.z + R.z;
                if (n.x * cx + n.y * cy + n.z * cz < 0) { // face the outside
                    n = fx_v3_t {-n.x, -n.y, -n.z};
                }
                float len = sqrtf(n.x * n.x + n.y * n.y + n.z * n.z);
                n = fx_v3_t {n.x / len, n.y / len, n.z / len};
                // The solid is convex, so leaving out the faces turned away takes the place of
                // sorting them by depth.
                if (n.z >= 0) { // facing away from the viewer
                    continue;
                }
                float lit = clampf(n.x * light.x + n.y * light.y + n.z * light.z, 0, 1);
                float hue = 0.55f + 0.08f * (float)((i + j + k) % 3);
                col_t col = col_hsv(hue, 0.75f - 0.4f * lit * lit, 0.25f + 0.75f * lit);
                float xy[6];
                const fx_v3_t* t3[3] = {&P, &Q, &R};
                for (int m = 0; m < 3; m++) {
                    // Corners nearer to the viewer have a smaller z and are magnified: z = -1
                    // gives a factor of 1, z = 1 gives 0.75. No corner is farther than about 1.9
                    // from the centre, so the divisor stays above 5.
                    float persp = 6.0f / (t3[m]->z + 7.0f);
                    xy[2 * m] = ox + t3[m]->x * 18.0f * persp;
                    xy[2 * m + 1] = oy + t3[m]->y * 18.0f * persp;
                }
                fx_fill_poly(c, xy, 3, col);
            }
        }
    }
    fx_text8(c, (FX_W - text8_width("POLYGON PARADE", 1)) / 2, 124, "POLYGON PARADE", 1, col_hex(0xFFFFFF),
             col_hex(0xFFE060), true);
}

// ---- 6: dot tunnel ---------------------------------------------------------

static void fx_tunnel_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    const int rings_per_loop = 40, depth_rings = 30, dots = 28;
    // The camera's position counted in rings. It advances 40 rings per loop, the length after
    // which bends and colours repeat.
    float cam = (float)f / (float)s->frames * (float)rings_per_loop;
    fx_clear(c, col_make(0, 0, 0.03f));
    float bend_cam_x = 50.0f * sinf(FX_TAU * cam / rings_per_loop) + 20.0f * sinf(FX_TAU * 2 * cam / rings_per_loop);
    float bend_cam_y = 30.0f * cosf(FX_TAU * cam / rings_per_loop);
    // The first ring strictly ahead of the camera, so d is above 0 and at most 1 for it, and z
    // never drops to 0.3 or below.
    int first = (int)floorf(cam) + 1;
    // From the farthest ring to the nearest, so near dots cover far ones.
    for (int i = first + depth_rings - 1; i >= first; i--) {
        float d = (float)i - cam; // rings ahead of the camera
        float z = d * 0.5f + 0.3f;
        float w = (float)i;
        float bx = 50.0f * sinf(FX_TAU * w / rings_per_loop) + 20.0f * sinf(FX_TAU * 2 * w / rings_per_loop);
        float by = 30.0f * cosf(FX_TAU * w / rings_per_loop);
        // The bend is taken relative to the camera's own position in the tunnel, so near rings
        // surround the view and the curve shows in the distance.
        float cx = FX_CX + (bx - bend_cam_x) * 1.2f / z * 0.6f, cy = FX_CY + (by - bend_cam_y) / z * 0.6f;
        float radius = 60.0f / z;
        float b = clampf(1.2f - d / depth_rings, 0, 1);
        int ring = ((i % rings_per_loop) + rings_per_loop) % rings_per_loop;
        col_t hue = col_hsv((float)ring / (float)rings_per_loop, 0.6f, 1.0f);
        col_t col = col_scale(hue, 0.2f + 0.8f * b * b);
        // Over 40 rings the twist adds half a turn. That is 14 of the 28 dot spacings, so the dots
        // fall on the same places when the loop restarts; an odd number of dots would break this.
        float twist = FX_TAU * w / 80.0f;
        int size = d < 4 ? 3 : d < 10 ? 2 : 1;
        for (int k = 0; k < dots; k++) {
            float an = twist + FX_TAU * (float)k / dots;
            float px = cx + cosf(an) * radius * 1.3f, py = cy + sinf(an) * radius;
            fx_fill_rect(c, (int)floorf(px), (int)floorf(py), size, size, col);
        }
    }
    fx_text8(c, 12, 10, "TUNNEL", 2, col_hex(0xFFFFFF), col_hex(0x40C0FF), true);
    fx_text8(c, 12, 28, "VISION", 2, col_hex(0xFFFFFF), col_hex(0x40C0FF), true);
}

// ---- 7: twister ------------------------------------------------------------

static void fx_twist_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    float a = fx_phase(s, f);
    for (int y = 0; y < FX_H; y++) {
        // Copper stripes behind the column.
        float stripe = 0.5f + 0.5f * sinf((float)y * 0.35f + a * 4);
        col_t bg = col_lerp(col_hex(0x100018), col_hex(0x301048), stripe > 0.7f ? 1.0f : 0.0f);
        for (int x = 0; x < FX_W; x++) {
            *fx_at(c, x, y) = bg;
        }
        // Every row is a separate slice through a square column: cx sways the slice sideways and
        // angle turns it. Both vary slowly with y, which bends and twists the column.
        float cx = FX_CX + 34.0f * sinf((float)y * 0.025f + a * 2);
        float angle = 1.6f * sinf((float)y * 0.018f - a) + a * 2;
        float r = 26.0f;
        static const uint32_t faces[4] = {0xFF4040, 0xFFD040, 0x40C0FF, 0x60FF60};
        for (int k = 0; k < 4; k++) {
            // The corners of the square are a quarter turn apart and x0 and x1 are the edges of
            // face k as seen from the front. A face whose right edge is not right of its left edge
            // points away and is skipped.
            float x0 = cx + r * sinf(angle + (float)k * FX_TAU / 4);
            float x1 = cx + r * sinf(angle + (float)(k + 1) * FX_TAU / 4);
            if (x1 <= x0) {
                continue;
            }
            // How squarely the face looks at the viewer: r times the root of 2 is the full side of
            // the square, so the value is 1 for a face seen head on and nears 0 as it turns
            // edge-on.
            float width = (x1 - x0) / (r * 1.4142f);
            col_t base = col_hex(faces[k]);
            // Rounding both ends up makes neighbouring faces share an edge without a gap or a
            // doubled column.
            for (int x = (int)ceilf(x0); x < (int)ceilf(x1); x++) {
                float u = ((float)x - x0) / (x1 - x0);
                float shade = width * (0.55f + 0.45f * sinf(u * 3.14159f));
                // A band across each face shows the turn.
                bool band = fmodf((float)y + 400.0f + 6.0f * (float)k, 24.0f) < 3.0f;
                col_t col = col_scale(base, 0.2f + 0.8f * shade);
                if (band) {
                    col = col_scale(col, 0.5f);
                }
                fx_put(c, x, y, col);
            }
        }
    }
    fx_text8(c, 14, 10, "THE", 2, col_hex(0xFFFFFF), col_hex(0xFF80C0), true);
    fx_text8(c, 14, 28, "TWIST", 2, col_hex(0xFFFFFF), col_hex(0xFF80C0), true);
}

// ---- 8: the More screen: a walk along the landscape ------------------------

static bool fx_more_setup(fx_scene_t* s)
{
    return fx_load(&s->img[0], s->in->tree, "data/more/back.png") &&
           fx_load(&s->img[1], s->in->tree, "data/more/right.png") &&
           fx_load(&s->img[2], s->in->tree, "data/more/left.png");
}

static void fx_more_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    const cimg_t* back = &s->img[0];
    // Walk right to the hexfall item, stand while its text shows, walk back.
    int n = s->frames;
    // With 600 frames the walk takes 180, the stand 120 and the way back 180; the remaining 120
    // frames rest at the starting point, where the loop begins again.
    int walk = n * 3 / 10, stand = n * 2 / 10;
    float from = 290.0f, to = 398.0f;
    float x;
    int facing = 0;
    bool moving = true;
    float text_alpha = 0;
    if (f < walk) {
        x = from + (to - from) * (float)f / (float)walk;
    } else if (f < walk + stand) {
        x = to;
        moving = false;
        int g = f - walk;
        // Fades in over the first 30 frames of the stand and out over the last 30. The product of
        // the two ramps is full brightness in between.
        text_alpha = clampf((float)g / 30.0f, 0, 1) * clampf((float)(stand - g) / 30.0f, 0, 1);
    } else if (f < 2 * walk + stand) {
        x = to - (to - from) * (float)(f - walk - stand) / (float)walk;
        facing = 1;
    } else {
        x = from;
        moving = false;
    }
    int xi = (int)floorf(x);
    int cam = xi - 90; // the camera keeps the walker left of the middle
    fx_clear(c, col_make(0, 0, 0));
    int top = 15;
    for (int y = 0; y < back->h && y + top < FX_H; y++) {
        for (int i = 0; i < FX_W; i++) {
            // The second remainder brings negative columns back into range, so the landscape
            // repeats sideways in both directions.
            int sx = ((cam + i) % back->w + back->w) % back->w;
            *fx_at(c, i, y + top) = cimg_col(back, sx, y);
        }
    }
    // Torches flicker in the landscape's wall lamps.
    for (int k = 0; k < 6; k++) {
        // Each lamp flickers a whole number of times per loop, from 5 to 10, with its own offset
        // so that they do not pulse together.
        float fl = 0.5f + 0.5f * sinf(fx_phase(s, f) * (float)(5 + k) + (float)k);
        int lx = 120 + 240 * k - cam;
        col_t flame = col_hex(fl > 0.5f ? 0xFFE060 : 0xFF8020);
        // The flame grows upwards: the top rises by as many rows as the height gains, which leaves
        // its foot in place.
        fx_fill_rect(c, lx - 1, top + 74 - (int)(fl * 2), 3, 3 + (int)(fl * 2), flame);
    }
    const cimg_t* sprite = &s->img[1 + facing];
    // The sheet is a row of cells 32 wide and 50 high. It must hold at least one cell, since the
    // count is the divisor on the next line.
    int frames_in_sheet = sprite->w / 32;
    // The step depends on the distance covered, one cell per 6 pixels, so the legs keep pace with
    // the ground. Standing shows cell 0.
    int step = moving ? ((int)((x - from) / 6.0f) % frames_in_sheet + frames_in_sheet) % frames_in_sheet : 0;
    int sx0 = xi - cam, sy0 = top + 118 - 50;
    for (int y = 0; y < 50; y++) {
        for (int i = 0; i < 32; i++) {
            const uint8_t* p = cimg_at(sprite, step * 32 + i, y);
            // Pixels can be transparent in two ways, by a low alpha value or by the magenta key
            // colour.
            if (p[3] > 128 && cimg_rgb_word(p) != 0xFF00FF) {
                fx_put(c, sx0 + i, sy0 + y, cimg_col(sprite, step * 32 + i, y));
            }
        }
    }
    if (text_alpha > 0) {
        // The first entry is the fallback when no program matches, so e always points at an entry.
        const catalog_guest_t* e = &catalog_guests[0];
        for (int i = 0; i < CATALOG_GUEST_COUNT; i++) { // the item the walk stops at
            if (strcmp(catalog_guests[i].program_crt, "hexfall") == 0) {
                e = &catalog_guests[i];
            }
        }
        // The text sits in the black strip above the landscape, so scaling its colours towards
        // black works as a fade.
        col_t tc = col_scale(col_hex(0xFFFFFF), text_alpha);
        fx_text8(c, (FX_W - text8_width(e->line1, 1)) / 2, 5, e->line1, 1, tc, col_scale(col_hex(0x80FF80), text_alpha),
                 false);
    }
}

// ---- 9: the PC production: fire -------------------------------------------

enum { FIRE_W = FX_W / 2 + 1, FIRE_H = FX_H / 2 + 3, FIRE_FADE = 40 };

static bool fx_burning_setup(fx_scene_t* s)
{
    // Run the fire for the whole loop plus a stretch that is blended over
    // the start, so the end flows into the beginning.
    int pictures = s->frames / 2 + FIRE_FADE;
    s->field_w = FIRE_W;
    s->field_h = FIRE_H;
    s->field = (float*)calloc((size_t)pictures * FIRE_W * FIRE_H, sizeof(float));
    float* cur = (float*)calloc((size_t)FIRE_W * FIRE_H, sizeof(float));
    float* next = (float*)calloc((size_t)FIRE_W * FIRE_H, sizeof(float));
    // Any of the three may have failed. The two work buffers are released here; field belongs to
    // the scene and is freed by fx_preview_make.
    if (!s->field || !cur || !next) {
        free(cur);
        free(next);
        return false;
    }
    const char* word = "BYTES";
    int word_x = (FIRE_W - 5 * 8 * 2) / 2, word_y = 40;
    uint32_t seed = 7;
    for (int p = -120; p < pictures; p++) { // 120 pictures to get the flames going
        for (int x = 0; x < FIRE_W; x++) {
            // The seed is carried on from cell to cell and picture to picture and starts from a
            // constant, so each run produces the same fire.
            seed = hash_u32(seed + (uint32_t)x);
            // Two bits decide each cell, so about three in four are hot. The uneven mixture is
            // what breaks the flames into tongues.
            cur[(FIRE_H - 1) * FIRE_W + x] = (seed & 3) ? 0.95f : 0.1f;
            cur[(FIRE_H - 2) * FIRE_W + x] = (seed & 12) ? 0.9f : 0.2f;
        }
        // The word glows hot and feeds the flames above it.
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 80; x++) {
                if (fx_glyph_pixel(word[x / 16], (x % 16) / 2, y / 2)) {
                    seed = hash_u32(seed + (uint32_t)(x * 31 + y));
                    cur[(word_y + y) * FIRE_W + word_x + x] = 0.55f + 0.45f * (float)(seed & 255) / 255.0f;
                }
            }
        }
        // Each cell takes the mean of three cells below it and one two rows below, less a little
        // for cooling, so heat climbs and dies out. Reading cur and writing next keeps new values
        // out of the sums, and stopping two rows early keeps y + 2 inside the buffer.
        for (int y = 0; y < FIRE_H - 2; y++) {
            for (int x = 0; x < FIRE_W; x++) {
                int xl = x > 0 ? x - 1 : x, xr = x < FIRE_W - 1 ? x + 1 : x;
                float sum = cur[(y + 1) * FIRE_W + xl] + cur[(y + 1) * FIRE_W + x] + cur[(y + 1) * FIRE_W + xr] +
                            cur[(y + 2) * FIRE_W + x];
                float v = sum * 0.25f - 0.028f;
                next[y * FIRE_W + x] = v > 0 ? v : 0;
            }
        }
        // The two fuel rows are not computed above, so they are carried over; otherwise the stored
        // picture would hold those rows from an older one.
        memcpy(next + (FIRE_H - 2) * FIRE_W, cur + (FIRE_H - 2) * FIRE_W, 2 * FIRE_W * sizeof(float));
        float* t = cur;
        cur = next;
        next = t;
        // Warm-up pictures have negative numbers and are computed but not stored.
        if (p >= 0) {
            memcpy(s->field + (size_t)p * FIRE_W * FIRE_H, cur, (size_t)FIRE_W * FIRE_H * sizeof(float));
        }
    }
    free(cur);
    free(next);
    return true;
}

static void fx_burning_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    int p = f / 2, loop = s->frames / 2;
    const float* now = s->field + (size_t)p * FIRE_W * FIRE_H;
    // At p = 0 the weight is 1 and the picture shown is number 180, the true successor of 179 at
    // the end of the loop. At p = 10 the weight is 0.75, and from p = 40 on the stored picture
    // stands alone.
    float w = p < FIRE_FADE ? 1.0f - (float)p / FIRE_FADE : 0.0f; // weight of the picture one loop later
    const float* later = w > 0 ? s->field + (size_t)(p + loop) * FIRE_W * FIRE_H : now;
    static const uint32_t pal[] = {0x000000, 0x200000, 0x800000, 0xE02000, 0xFF8000, 0xFFD040, 0xFFFFC0};
    for (int y = 0; y < FX_H; y++) {
        for (int x = 0; x < FX_W; x++) {
            // Each fire cell covers 2 by 2 pixels and the top two rows are left out. Fire row 40,
            // where the word begins, therefore appears at screen row 76, where the text below is
            // drawn.
            int i = (y / 2 + 2) * FIRE_W + x / 2;
            float v = now[i] * (1 - w) + later[i] * w;
            *fx_at(c, x, y) = ramp_even(pal, 7, v * 1.15f);
        }
    }
    fx_text8(c, (FX_W - text8_width("BURNING", 2)) / 2, 14, "BURNING", 2, col_hex(0xFFFFFF), col_hex(0xFFC040), true);
    // The word that feeds the flames, drawn over them so it stays readable.
    fx_text8(c, (FX_W - text8_width("BYTES", 4)) / 2, 76, "BYTES", 4, col_hex(0xFFFFE0), col_hex(0xFF9020), true);
}

// ---- 10: Plinkur, metaballs -----------------------------------------------

static void fx_plinkur_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    // Five balls move on closed curves: the phase is multiplied by whole numbers from 1 to 3, and
    // the added terms only spread the balls out.
    float a = fx_phase(s, f);
    float bx[5], by[5], br[5];
    for (int i = 0; i < 5; i++) {
        bx[i] = FX_CX + (60.0f + 10.0f * i) * sinf(a * (float)(1 + i % 3) + (float)i * 1.3f);
        by[i] = 84.0f + 36.0f * cosf(a * (float)(1 + (i + 1) % 2) + (float)i * 2.1f);
        br[i] = 280.0f + 60.0f * (float)i;
    }
    static const uint32_t pal[] = {0x080018, 0x200850, 0x6010A0, 0xE040C0, 0xFFA060, 0xFFFFD0};
    for (int y = 0; y < FX_H; y++) {
        for (int x = 0; x < FX_W; x++) {
            float field = 0;
            for (int i = 0; i < 5; i++) {
                float dx = (float)x - bx[i], dy = (float)y - by[i];
                // Each ball adds its strength divided by the squared distance, so nearby balls
                // swell towards each other and merge. The added 1 avoids a division by zero at the
                // centre. A lone ball of strength 280 reaches 1 at a radius of about 17 pixels.
                field += br[i] / (dx * dx + dy * dy + 1.0f);
            }
            // The field is mapped in three separate ranges: glow up to 0.3, rim from 0.45 to 0.6,
            // and body from 0.7 up. The gaps between them give the balls visible outlines where a
            // continuous mapping would blur.
            float band;
            if (field < 0.35f) {
                band = field / 0.35f * 0.3f;
            } else if (field < 1.0f) {
                band = 0.45f + 0.15f * (field - 0.35f) / 0.65f;
            } else {
                band = 0.7f + 0.3f * clampf((field - 1.0f) / 2.0f, 0, 1);
            }
            *fx_at(c, x, y) = ramp_even(pal, 6, band);
        }
    }
    fx_stars_static(c, 77, 0);
    const char* title = "PLINKUR";
    int tw = text8_width(title, 3);
    fx_text8(c, (FX_W - tw) / 2, 12, title, 3, col_hex(0xFFF0A0), col_hex(0xFF5010), true);
}

// ---- 11: the anniversary demo: bubbles, zooming logo, sine scroller --------

static bool fx_anniversary_setup(fx_scene_t* s)
{
    // The order fixes the roles in fx_anniversary_draw: background, logo, font, then the two
    // bubble pictures.
    static const char* names[5] = {"233.png", "127.png", "183.png", "198.png", "201.png"};
    for (int i = 0; i < 5; i++) {
        if (!fx_load(&s->img[i], s->in->demo, names[i])) {
            return false;
        }
    }
    return true;
}

// Tells whether a colour word counts as transparent in the demo's pictures: black or magenta.
static bool fx_key(uint32_t word)
{
    return word == 0 || word == 0xFF00FF;
}

static void fx_anniversary_draw(fx_scene_t* s, int f, fx_canvas_t* c)
{
    float a = fx_phase(s, f);
    const cimg_t* back = &s->img[0];
    for (int y = 0; y < FX_H; y++) {
        for (int x = 0; x < FX_W; x++) {
            *fx_at(c, x, y) = cimg_col(back, x * back->w / FX_W, y * back->h / FX_H);
        }
    }
    // Bubbles rise and sway, each coming round a whole number of times per loop.
    for (int i = 0; i < 14; i++) {
        const cimg_t* b = &s->img[i % 3 == 0 ? 4 : 3];
        // One to three whole climbs per loop; together with a fixed start this brings each bubble
        // back to its own place at the end.
        int laps = 1 + (int)(hash_u32(i * 5 + 1) % 3);
        float start = hash_unit(i * 5 + 2);
        float rise = (float)f / (float)s->frames * (float)laps + start;
        rise -= floorf(rise);
        // Climbs from 10 rows below the frame to 40 rows above it before starting again at the
        // bottom.
        float y = (float)FX_H + 10.0f - rise * (float)(FX_H + 50);
        float x = 10.0f + hash_unit(i * 5 + 3) * 170.0f + 12.0f * sinf(a * (float)laps * 3 + (float)i);
        for (int v = 0; v < b->h; v++) {
            for (int u = 0; u < b->w; u++) {
                const uint8_t* p = cimg_at(b, u, v);
                if (p[3] > 100 && !fx_key(cimg_rgb_word(p))) {
                    fx_put(c, (int)x + u, (int)y + v, cimg_col(b, u, v));
                }
            }
        }
    }
    // The logo breathes.
    const cimg_t* logo = &s->img[1];
    // The scale stays between about 0.54 and 0.70, and the placement below is recomputed from the
    // scaled size so the logo remains centred while it grows and shrinks.
    float m = 0.62f + 0.1f * sinf(a * 2) * cosf(a);
    int lw = (int)((float)logo->w * m), lh = (int)((float)logo->h * m);
    int lx = (int)FX_CX - lw / 2, ly = 22 - lh / 2 + 8;
    for (int y = 0; y < lh; y++) {
        for (int x = 0; x < lw; x++) {
            // Walks over the target pixels and looks up the nearest source pixel, so enlarging or
            // shrinking leaves no holes.
            int sx = x * logo->w / lw, sy = y * logo->h / lh;
            const uint8_t* p = cimg_at(logo, sx, sy);
            if (!fx_key(cimg_rgb_word(p)) && p[3] > 100) {
                fx_put(c, lx + x, ly + y, cimg_col(logo, sx, sy));
            }
        }
    }
    // The sine scroller in the demo's own font (cells of 32 pixels, ten to a row).
    static const char chars[] = " !\"\x01\x02\x03&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const char* text = "MORVANE 15 YEARS * 1987 TO 2002 * ";
    const cimg_t* font = &s->img[2];
    // 576 frames at speed 2 give 1152 pixels, exactly 36 cells of 32. The text fills 34 of them
    // and the last two stay blank. A period that is no multiple of 32 would cut a letter at the
    // seam.
    int speed = 2, period = s->frames * speed;
    int len = (int)strlen(text);
    for (int x = 0; x < FX_W; x++) {
        int u = (x + f * speed) % period;
        int ci = u / 32;
        char ch = ci < len ? text[ci] : ' ';
        // A character's position in chars is its cell in the font picture: 'A' is number 33, so
        // row 3, column 3, at pixel 96, 96. A character that is not in the list falls back to cell
        // 0, the blank.
        const char* at = strchr(chars, ch);
        int g = at ? (int)(at - chars) : 0;
        int gx = (g % 10) * 32 + u % 32, gy0 = (g / 10) * 32;
        // Each column has its own height, between rows 52 and 104, and the wave passes three times
        // per loop.
        int dy = (int)(sinf(a * 3 - (float)x / 40.0f) * 26.0f) + 78;
        for (int y = 0; y < 32; y++) {
            // Leaves out pixels of cells that reach beyond the font picture.
            if (gx >= font->w || gy0 + y >= font->h) {
                continue;
            }
            if (!fx_key(cimg_rgb(font, gx, gy0 + y))) {
                fx_put(c, x, dy + y, cimg_col(font, gx, gy0 + y));
            }
        }
    }
}

// ---- the table -------------------------------------------------------------

static const fx_effect_t fx_effects[12] = {
    {360, 1, false, fx_instructions_setup, fx_instructions_draw},
    {360, 2, false, NULL, fx_copper_draw},
    {360, 1, false, NULL, fx_void_draw},
    {240, 2, false, NULL, fx_liquid_draw},
    {240, 2, false, NULL, fx_spin_draw},
    {480, 1, false, NULL, fx_polygon_draw},
    {480, 1, false, NULL, fx_tunnel_draw},
    {360, 1, false, NULL, fx_twist_draw},
    {600, 1, false, fx_more_setup, fx_more_draw},
    {360, 2, false, fx_burning_setup, fx_burning_draw},
    {360, 2, false, NULL, fx_plinkur_draw},
    {576, 2, false, fx_anniversary_setup, fx_anniversary_draw},
};

// Gives the length of an animation in frames, not in distinct pictures: an effect with hold 2
// reports the same unit. An index outside the table gives 0.
int fx_preview_frames(int index)
{
    return index >= 0 && index < 12 ? fx_effects[index].frames : 0;
}

// Adapts the untyped scene pointer that fx_render passes along to the draw function of the chosen
// effect.
static void fx_scene_draw(void* scene, int f, fx_canvas_t* c)
{
    fx_scene_t* s = (fx_scene_t*)scene;
    s->effect->draw(s, f, c);
}

// Builds animation index into out and returns false for an index outside the table, a failed setup
// or a failed render. in must stay valid during the call, since the scene keeps only the pointer.
bool fx_preview_make(int index, const fx_inputs_t* in, anim_bytes_t* out)
{
    if (index < 0 || index >= 12) {
        return false;
    }
    const fx_effect_t* e = &fx_effects[index];
    fx_scene_t scene;
    // Clearing first gives the cleanup below a defined state for pictures and field, even if setup
    // stops halfway or the effect has none.
    memset(&scene, 0, sizeof scene);
    scene.in = in;
    scene.effect = e;
    scene.frames = e->frames;
    // Rendering starts only after a successful setup, so draw functions can use their pictures and
    // field without checking them.
    bool ok = (!e->setup || e->setup(&scene)) &&
              fx_render(out, FX_W, FX_H, e->frames, e->hold, e->dither, fx_scene_draw, &scene);
    for (cimg_t& img : scene.img) {
        cimg_destroy(&img);
    }
    free(scene.field);
    return ok;
}
