// The hexfall show: hexagons rain down and build a honeycomb, a title forms
// out of small hexagons, the honeycomb breaks away and the view falls down a
// hexagonal shaft, then the credits and the end. Drawn at 30 pictures a
// second, like the animation shows of its day, on a backdrop that is never
// fully black.
#include <stdlib.h>
#include <string.h>

#include "content/anim/fx_canvas.h"
#include "content/anim/fx_gen.h"
#include "content/text8.h"
#include "media/anim.h"

// At 60 frames a second the rain starts at 6 s, the title at 30, the break at 45, the shaft at 50,
// the credits at 60 and the end at 71.
enum {
    HX_W = ANIM_SHOW_WIDTH,
    HX_H = ANIM_SHOW_HEIGHT,
    HX_COLS = 17,
    HX_ROWS = 8,
    HX_CELLS = HX_COLS * HX_ROWS,
    // Scene starts, in frames.
    HX_RAIN = 360,
    HX_TITLE = 1800,
    HX_BREAK = 2700,
    HX_SHAFT = 3000,
    HX_CREDITS = 3600,
    HX_END = 4260,
};

#define HX_R 14.0f
#define HX_FALL 70.0f

// Filled once by hx_setup and only read afterwards. Every position is worked out from the frame
// number, so no frame depends on one drawn before it.
typedef struct hx_cell_t {
    float x, y;  // resting centre
    int start;   // frame the fall begins
    float spin;  // turns while falling (multiples of a sixth, so it lands upright)
    float drift; // sideways offset at the start of the fall
    int leave;   // frame it breaks away
    col_t colour;
} hx_cell_t;

typedef struct hx_show_t {
    fx_canvas_t back;
    hx_cell_t cells[HX_CELLS];
} hx_show_t;

// Fast at first, then slowing: 0.5 gives 0.875. The clamp keeps late frames resting at 1.
static float hx_ease_out(float t)
{
    t = clampf(t, 0, 1);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

static void hx_hexagon(fx_canvas_t* c, float cx, float cy, float r, float angle, col_t col)
{
    float xy[12];
    for (int k = 0; k < 6; k++) {
        float a = angle + FX_TAU * ((float)k + 0.5f) / 6.0f; // pointy top at angle 0
        xy[2 * k] = cx + r * cosf(a);
        xy[2 * k + 1] = cy + r * sinf(a);
    }
    fx_fill_poly(c, xy, 6, col);
}

// A bevelled tile: dark rim, body, and a light facet at the top left.
static void hx_tile(fx_canvas_t* c, float cx, float cy, float r, float angle, col_t col)
{
    // Painted from large to small, with radii 14, 11.5 and 9.5 for a resting tile. The light layer
    // sits up and left of the body, so the body covers it except along that side.
    hx_hexagon(c, cx, cy, r, angle, col_scale(col, 0.45f));
    hx_hexagon(c, cx - 0.8f, cy - 0.8f, r - 2.5f, angle, col_lerp(col, col_make(1, 1, 1), 0.35f));
    hx_hexagon(c, cx + 0.4f, cy + 0.4f, r - 4.5f, angle, col);
}

static void hx_outline(fx_canvas_t* c, float cx, float cy, float r, float angle, float width, col_t col)
{
    for (int k = 0; k < 6; k++) {
        float a0 = angle + FX_TAU * ((float)k + 0.5f) / 6.0f, a1 = angle + FX_TAU * ((float)k + 1.5f) / 6.0f;
        fx_line(c, cx + r * cosf(a0), cy + r * sinf(a0), cx + r * cosf(a1), cy + r * sinf(a1), width, col);
    }
}

static void hx_setup(hx_show_t* s)
{
    for (int y = 0; y < HX_H; y++) {
        col_t col = col_lerp(col_hex(0x081030), col_hex(0x241040), (float)y / HX_H);
        for (int x = 0; x < HX_W; x++) {
            *fx_at(&s->back, x, y) = col;
        }
    }
    // Each star takes three seeds of its own, hence the step of 3. The factor 0.7 keeps the stars
    // in the upper part of the sky.
    for (int i = 0; i < 260; i++) {
        int x = (int)(hash_unit(900 + i * 3) * HX_W), y = (int)(hash_unit(901 + i * 3) * HX_H * 0.7f);
        float b = 0.3f + 0.5f * hash_unit(902 + i * 3);
        fx_put(&s->back, x, y, col_make(b, b, b + 0.1f));
    }
    // The width of a pointy-top hexagon is the square root of 3 times its radius, here about 24.2.
    // Odd rows shift by half of that, so the block is 17.5 widths across and its outermost
    // centres, near 10 and 410, lie evenly about the middle.
    float w = 1.7320508f * HX_R;
    float x0 = (float)HX_W / 2 - w * (HX_COLS - 0.5f) / 2;
    for (int row = 0; row < HX_ROWS; row++) {
        for (int col = 0; col < HX_COLS; col++) {
            int i = row * HX_COLS + col;
            hx_cell_t* c = &s->cells[i];
            c->x = x0 + (float)col * w + ((row & 1) ? w / 2 : 0);
            // Rows are 1.5 radii apart so that they interlock: row 0 rests at y = 265 and row 7 at
            // 118.
            c->y = (float)HX_H - 18.0f - (float)row * 1.5f * HX_R;
            // Bottom rows first, each row in a shuffled order.
            int order = row * HX_COLS + (col * 7) % HX_COLS;
            // Since 7 and 17 share no factor, col * 7 % 17 visits each place in the row once.
            // Multiplying before dividing keeps the spacing of about 9.6 frames; the last cell
            // starts at 1650 and lands at 1720, ahead of the title.
            c->start = HX_RAIN + order * (HX_TITLE - HX_RAIN - 140) / HX_CELLS;
            c->spin = (float)((int)(hash_u32(300 + i) % 5) - 2);
            c->drift = (hash_unit(500 + i) - 0.5f) * 160.0f;
            // The top row goes first, from frame 2700, and the bottom row last, between 2882 and
            // 2901.
            c->leave = HX_BREAK + (HX_ROWS - 1 - row) * 26 + (int)(hash_u32(700 + i) % 20);
            c->colour = col_hsv(0.5f + 0.45f * (float)row / HX_ROWS + 0.1f * (float)col / HX_COLS, 0.75f, 0.95f);
        }
    }
}

static void hx_text_center(fx_canvas_t* c, int y, const char* text, int scale, col_t top, col_t bottom)
{
    fx_text8(c, (HX_W - text8_width(text, scale)) / 2, y, text, scale, top, bottom, true);
}

// Text that appears one letter at a time from frame `from` and fades between `fade_from` and `fade_to`.
static void hx_typed(fx_canvas_t* c, int f, int from, int fade_from, int fade_to, int y, const char* text, int scale,
                     col_t top, col_t bottom)
{
    if (f < from || f >= fade_to) {
        return;
    }
    char shown[64];
    // One more letter every 4 frames, the first at from + 4. "MORVANE", typed from frame 40, is
    // complete at 68.
    int n = (f - from) / 4;
    int len = (int)strlen(text);
    n = n > len ? len : n;
    // Leaves room in shown for the closing zero.
    n = n > 63 ? 63 : n;
    memcpy(shown, text, (size_t)n);
    shown[n] = 0;
    // Shapes replace pixels, so a fade scales the colour instead of blending. Passing fade_from
    // equal to fade_to gives a hard cut: the division is never reached then.
    float k = f < fade_from ? 1.0f : 1.0f - (float)(f - fade_from) / (float)(fade_to - fade_from);
    // Centred by the full text, not by the part shown, so letters stay put while the rest is
    // typed.
    fx_text8(c, (HX_W - text8_width(text, scale)) / 2, y, shown, scale, col_scale(top, k), col_scale(bottom, k), false);
}

static void hx_cells(hx_show_t* s, int f, fx_canvas_t* c)
{
    for (int i = 0; i < HX_CELLS; i++) {
        const hx_cell_t* cell = &s->cells[i];
        if (f < cell->start) {
            continue;
        }
        float t = (float)(f - cell->start);
        col_t col = cell->colour;
        if (t < HX_FALL) { // falling in
            float u = t / HX_FALL;
            // The fall starts out of sight at y = -20 and speeds up. At u = 1 the height, drift
            // and turn all match the resting tile, so the change to the branch below doesn't jump.
            float y = -20.0f + (cell->y + 20.0f) * u * u;
            float x = cell->x + cell->drift * (1 - u) * (1 - u);
            hx_tile(c, x, y, HX_R, cell->spin * FX_TAU / 6.0f * (1 - u), col);
            continue;
        }
        if (f >= cell->leave) { // breaking away
            float v = (float)(f - cell->leave);
            float y = cell->y + 0.04f * v * v;
            if (y > HX_H + 20) {
                continue;
            }
            hx_tile(c, cell->x + cell->drift * 0.0005f * v * v, y, HX_R, cell->spin * v * 0.02f, col);
            continue;
        }
        // Pure white at the moment of landing, half way back after 4 frames, gone after 8.
        if (t < HX_FALL + 8) { // a flash as it lands
            col = col_lerp(col, col_make(1, 1, 1), 1.0f - (t - HX_FALL) / 8.0f);
        }
        // In the title scene a light runs diagonally through the honeycomb.
        if (f >= HX_TITLE + 180 && f < HX_BREAK) {
            // The front moves 4 pixels a frame from -80 to 636, while the cells lie between about
            // 24 and 542 along the diagonal. It therefore starts and ends clear of them, and the
            // restart every 180 frames isn't seen. The scene holds four sweeps.
            float front = (float)((f - HX_TITLE - 180) % 180) * 4.0f - 80.0f;
            float d = (cell->x + (HX_H - cell->y) * 0.8f) - front;
            if (d > -24 && d < 24) {
                col = col_lerp(col, col_make(1, 1, 0.9f), 0.6f * (1.0f - fabsf(d) / 24.0f));
            }
        }
        hx_tile(c, cell->x, cell->y, HX_R, 0, col);
    }
}

// "HEXFALL" out of small hexagons, each flying in from above.
static void hx_title(fx_canvas_t* c, int f, float alpha)
{
    const char* word = "HEXFALL";
    const float pitch = 6.0f;
    // Seven letters of 8 dots at 6 pixels are 336 wide; the extra half pitch moves from the edge
    // to the centre of the first dot, at x = 45.
    float x0 = (float)HX_W / 2 - 7 * 8 * pitch / 2 + pitch / 2, y0 = 30.0f;
    int n = 0;
    for (int ch = 0; word[ch]; ch++) {
        for (int gy = 0; gy < 8; gy++) {
            for (int gx = 0; gx < 8; gx++) {
                if (!fx_glyph_pixel(word[ch], gx, gy)) {
                    continue;
                }
                // Numbers the set dots and seeds their random values. It must count before the
                // start test below, or a dot's path would change as others set off.
                n++;
                float tx = x0 + (float)(ch * 8 + gx) * pitch, ty = y0 + (float)gy * pitch;
                // Starts spread over 90 frames and a flight takes 70, so the last dot arrives by
                // frame 1959.
                int start = HX_TITLE + (int)(hash_u32(1000 + n) % 90);
                float u = hx_ease_out((float)(f - start) / 70.0f);
                if (f < start) {
                    continue;
                }
                float sx = hash_unit(2000 + n) * HX_W, sy = -10.0f - hash_unit(3000 + n) * 40.0f;
                float x = sx + (tx - sx) * u, y = sy + (ty - sy) * u;
                col_t col = col_lerp(col_hex(0xFFF0A0), col_hex(0xFF6020), (float)gy / 7.0f);
                float flash = u < 1 ? 0.0f : clampf(1.0f - (float)(f - start - 70) / 10.0f, 0, 1);
                col = col_lerp(col, col_make(1, 1, 1), flash);
                hx_hexagon(c, x, y, 3.4f, (1 - u) * 3.0f, col_scale(col, alpha));
            }
        }
    }
}

// The fall down a hexagonal shaft: rings rush outward and turn.
static void hx_shaft(fx_canvas_t* c, int f, float alpha)
{
    float t = (float)(f - HX_SHAFT);
    float travel = t * 0.035f; // rings passed so far
    for (int k = 8; k >= 0; k--) {
        float depth = (float)k - fmodf(travel, 1.0f); // rings come closer
        float r = 16.0f * powf(1.36f, depth + 1.0f);
        if (r > 250 || r < 4) {
            continue;
        }
        float near = 1 - depth / 9;
        float cx = 210 + 24 * sinf(t * 0.011f) * near, cy = 175 + 14 * cosf(t * 0.015f) * near;
        // The depth equals ring - travel. When travel passes a whole number, each ring moves to
        // the next lower k but keeps its number, and with it its colour and turn: at travel 2.9
        // ring 5 is k = 3 with depth 2.1, at 3.1 it is k = 2 with depth 1.9.
        int ring = (int)floorf(travel) + k;
        col_t col = col_hsv(0.5f + 0.06f * (float)(ring % 4), 0.65f, 1.0f);
        float b = clampf(1.4f - depth / 8.0f, 0.25f, 1.0f) * alpha;
        hx_outline(c, cx, cy, r, (float)ring * 0.09f, 2.0f, col_scale(col, b));
    }
}

// Small hexagons drifting down like snow behind the credits.
static void hx_snow(fx_canvas_t* c, int f, float alpha)
{
    for (int i = 0; i < 24; i++) {
        float speed = 0.4f + 0.5f * hash_unit(4000 + i);
        // Wraps from y = 300 to -20. Flakes are at most 6 in radius, so both ends lie outside the
        // picture and the jump is hidden.
        float y = fmodf(hash_unit(4100 + i) * 320.0f + (float)(f - HX_CREDITS) * speed, 320.0f) - 20.0f;
        float x = hash_unit(4200 + i) * HX_W + 10 * sinf((float)f * 0.01f + (float)i);
        col_t col = col_hsv(0.5f + 0.3f * hash_unit(4300 + i), 0.5f, 0.5f * alpha);
        hx_hexagon(c, x, y, 3.0f + 3.0f * hash_unit(4400 + i), (float)f * 0.01f * speed, col);
    }
}

static void hx_draw(hx_show_t* s, int f, fx_canvas_t* c)
{
    // Starts each picture from the backdrop, which wipes the one before.
    fx_canvas_copy(c, &s->back);
    const col_t white = col_hex(0xFFFFFF), sky = col_hex(0x80C0FF), gold = col_hex(0xFFC040);
    // The stars fade in at the very start.
    if (f < 60) {
        float k = (float)f / 60.0f;
        for (int i = 0; i < HX_W * HX_H; i++) {
            c->px[i] = col_lerp(col_hex(0x081030), c->px[i], k);
        }
    }
    hx_typed(c, f, 40, 300, 350, 110, "MORVANE", 3, white, sky);
    hx_typed(c, f, 120, 300, 350, 150, "PRESENTS", 2, white, gold);
    // Painting order is depth order: the honeycomb first, then the shaft, with the title over
    // both.
    if (f >= HX_RAIN && f < HX_SHAFT + 60) {
        hx_cells(s, f, c);
    }
    if (f >= HX_TITLE && f < HX_CREDITS) {
        // The title stays full until frame 3420 and has faded out by 3600, passing one half at
        // 3510.
        float alpha = f < HX_SHAFT + 420 ? 1.0f : 1.0f - (float)(f - HX_SHAFT - 420) / 180.0f;
        if (f >= HX_SHAFT) {
            float shaft =
                f < HX_CREDITS - 120 ? clampf((float)(f - HX_SHAFT) / 60.0f, 0, 1) : (float)(HX_CREDITS - f) / 120.0f;
            hx_shaft(c, f, shaft);
        }
        hx_title(c, f, alpha);
        hx_typed(c, f, HX_TITLE + 200, HX_BREAK - 40, HX_BREAK, 100, "AN ANIMATION SHOW FROM 1994", 1, white, sky);
    }
    if (f >= HX_CREDITS) {
        float alpha = f < HX_CREDITS + 60 ? (float)(f - HX_CREDITS) / 60.0f : 1.0f;
        hx_snow(c, f, alpha);
        static const char* lines[3][2] = {{"CODE", "KESTREL"}, {"GRAPHICS", "PELLA"}, {"MUSIC", "TOWA"}};
        for (int i = 0; i < 3; i++) {
            // The three credits begin at 3640, 3840 and 4040 and each lasts 200 frames, so they
            // can use the same place on screen. The last is gone at 4240, before "THE END".
            int from = HX_CREDITS + 40 + i * 200;
            hx_typed(c, f, from, from + 160, from + 200, 96, lines[i][0], 2, gold, col_hex(0xFF6020));
            hx_typed(c, f, from + 20, from + 160, from + 200, 130, lines[i][1], 3, white, sky);
        }
        if (f >= HX_END) {
            float k = clampf((float)(f - HX_END) / 60.0f, 0, 1);
            // From here the fade-out multiplies the fade-in; the last picture drawn, frame 4498,
            // is left with 2/90 of the brightness.
            if (f > FX_HEXFALL_FRAMES - 90) {
                k *= (float)(FX_HEXFALL_FRAMES - f) / 90.0f;
            }
            hx_text_center(c, 110, "THE END", 4, col_scale(white, k), col_scale(gold, k));
            hx_typed(c, f, HX_END + 40, FX_HEXFALL_FRAMES - 90, FX_HEXFALL_FRAMES, 160, "MORVANE 1994", 1, sky, sky);
        }
    }
}

// Gives hx_draw the untyped signature that fx_render calls.
static void hx_draw_frame(void* show, int f, fx_canvas_t* c)
{
    hx_draw((hx_show_t*)show, f, c);
}

bool fx_hexfall_make(const fx_inputs_t* in, anim_bytes_t* out)
{
    (void)in; // everything is drawn from code
    // Zeroed so that the backdrop can be destroyed below even if creating it failed. Each call has
    // a show of its own, so calls share no state.
    hx_show_t* show = (hx_show_t*)calloc(1, sizeof(hx_show_t));
    bool ok = show && fx_canvas_create(&show->back, HX_W, HX_H);
    if (ok) {
        hx_setup(show);
        // A new picture every other frame: 30 a second, ordered-dithered.
        ok = fx_render(out, HX_W, HX_H, FX_HEXFALL_FRAMES, 2, true, hx_draw_frame, show);
    }
    if (show) {
        fx_canvas_destroy(&show->back);
    }
    free(show);
    return ok;
}
