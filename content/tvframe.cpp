// The two television frames laid over the CRT pictures. Each opening is
// computed from the emulator's own mapping of frame texture to picture, so
// the bezel meets the curved glass exactly.
#include <math.h>
#include <string.h>

#include "content/content_gen.h"
#include "content/draw.h"

#define TV_SIZE 1024

typedef struct tv_vec_t {
    float x, y;
} tv_vec_t;

static tv_vec_t tv_curve(tv_vec_t uv, float kx, float ky, float ox, float oy)
{
    tv_vec_t p = {(uv.x - 0.5f) * 2 * kx - ox, (uv.y - 0.5f) * 2 * ky - oy};
    p.x *= 1 + (fabsf(p.y) / 5) * (fabsf(p.y) / 5);
    p.y *= 1 + (fabsf(p.x) / 4) * (fabsf(p.x) / 4);
    tv_vec_t r = {p.x / 2 + 0.5f, p.y / 2 + 0.5f};
    return r;
}

// Menu emulator, stored order (row 0 = bottom of the screen): is the picture
// visible under frame texel (tx, ty)?
static bool tv_menu_visible(float tx, float ty)
{
    tv_vec_t uv = {(tx / TV_SIZE - 0.019f) / 0.962f, (ty / TV_SIZE - 0.013f) / 0.964f};
    tv_vec_t c = tv_curve(uv, 1.049f, 1.042f, -0.008f, 0.008f);
    tv_vec_t cu = {0.6f * c.x + 0.4f * uv.x, 0.6f * c.y + 0.4f * uv.y};
    return cu.x >= 0 && cu.x <= 1 && cu.y >= 0 && cu.y <= 1;
}

// Fixed emulator, stored order (row 0 = top of the screen).
static bool tv_fixed_visible(float tx, float ty)
{
    float fx = (tx / TV_SIZE - 0.050f) / 0.91f, fy = (ty / TV_SIZE - 0.093f) / 0.8f;
    tv_vec_t uv = {(fx - 0.019f) / 0.962f, 1.0f - (fy - 0.013f) / 0.964f};
    tv_vec_t c = tv_curve(uv, 1.049f, 1.042f, -0.008f, 0.008f);
    tv_vec_t cu = {0.2f * c.x + 0.8f * uv.x, 0.2f * c.y + 0.8f * uv.y};
    tv_vec_t sc = {cu.x * 0.96f + 0.023f, cu.y * 0.96f + 0.019f};
    tv_vec_t tc = {(sc.x * 1.035f - 0.009375f) * 1.2f - 0.1f, (sc.y * 0.96f + 0.02f) * 1.2f - 0.1f};
    return tc.x >= 0 && tc.x <= 1 && tc.y >= 0 && tc.y <= 1;
}

typedef struct tv_style_t {
    bool wood; // walnut cabinet around the bezel, else grey plastic
    bool knobs;
    int knob_x;         // column of the control knobs
    int x0, y0, x1, y1; // the opening must stay inside these (screen orientation)
} tv_style_t;

static cimg_t tv_render(bool (*visible)(float, float), bool flip, const tv_style_t* st)
{
    // Opening mask in screen orientation, pulled in by a few texels so the
    // soft edge of the bezel stays inside the allowed rectangle.
    fld_t open = fld_create(TV_SIZE, TV_SIZE);
    for (int y = 0; y < TV_SIZE; y++)
        for (int x = 0; x < TV_SIZE; x++) {
            int sy = flip ? TV_SIZE - 1 - y : y;
            bool in = visible(x + 0.5f, sy + 0.5f) && x >= st->x0 + 4 && x <= st->x1 - 4 && y >= st->y0 + 4 &&
                      y <= st->y1 - 4;
            *fld_ref(&open, x, y) = in ? 1.0f : 0.0f;
        }
    fld_t d = fld_distance(&open, true); // distance from the glass into the bezel
    cimg_t img = cimg_create(TV_SIZE, TV_SIZE);
    for (int y = 0; y < TV_SIZE; y++)
        for (int x = 0; x < TV_SIZE; x++) {
            float dist = fld_get(&d, x, y);
            if (fld_get(&open, x, y) >= 0.5f) {
                cimg_set(&img, x, y, 0, 0, 0, 0);
                continue;
            }
            float gx = fld_get(&d, x + 2, y) - fld_get(&d, x - 2, y),
                  gy = fld_get(&d, x, y + 2) - fld_get(&d, x, y - 2);
            float len = sqrtf(gx * gx + gy * gy);
            // Light from above: faces whose outward direction points down are lit.
            float facing = len > 0 ? (gy * 0.8f - gx * 0.3f) / len : 0.0f;
            col_t c;
            // The menu frame is stored run-length coded: its plastic gets only
            // broad, slow shading so runs stay long; the wood may be busy.
            float n =
                st->wood ? noise_fbm(x / 6.0f, y / 6.0f, 3, 4096, 17) : noise_value(x / 90.0f, y / 90.0f, 4096, 17);
            if (dist < 12) {
                // Inner lip sloping into the tube: dark, lit on the lower edge.
                float k = dist / 12;
                c = col_scale(col_hex(0x202024), 0.6f + 0.8f * k + 0.5f * fmaxf(0.0f, -facing) * k);
            } else if (dist < 15) {
                c = col_hex(0xC8C8D0); // bright trim line
                c = col_scale(c, 0.8f + 0.3f * facing);
            } else {
                float k = dist - 15;
                col_t base;
                if (st->wood) {
                    // Walnut veneer: rings along a slow wave, with pores.
                    float ring = sinf((y * 0.9f + 40 * noise_fbm(x / 120.0f, y / 40.0f, 4, 4096, 5)) * 0.35f);
                    base = col_lerp(col_hex(0x4A2A14), col_hex(0x7A4A24), 0.5f + 0.5f * ring);
                    base = col_scale(base, 0.85f + 0.3f * n);
                    if (k < 30)
                        base = col_lerp(col_hex(0x303034), col_hex(0x58585E), k / 30); // plastic bezel ring
                    if (k >= 30 && k < 33)
                        base = col_hex(0xB0A890); // brass trim
                } else {
                    base = col_lerp(col_hex(0x3A3A3E), col_hex(0x5A5A60), clampf(k / 40, 0, 1));
                    base = col_scale(base, 0.92f + 0.16f * n);
                }
                // Rounded bevel on the first texels away from the trim.
                float bevel = clampf(1 - k / 10, 0, 1);
                c = col_scale(base, 1.0f + 0.45f * facing * bevel);
            }
            float alpha = clampf(dist / 3.0f, 0, 1);
            cimg_put(&img, x, y, c, (int)(alpha * 255 + 0.5f));
        }
    if (st->knobs) {
        for (int k = 0; k < 2; k++) {
            float cx = (float)st->knob_x, cy = 330.0f + k * 130.0f;
            draw_disc(&img, cx + 3, cy + 4, 24, col_hex(0x180C06), 0.6f);
            draw_disc(&img, cx, cy, 24, col_hex(0x282828), 1.0f);
            draw_disc(&img, cx - 2, cy - 2, 20, col_hex(0x505050), 1.0f);
            draw_disc(&img, cx, cy, 17, col_hex(0x383838), 1.0f);
            float a = 0.8f + k * 2.1f;
            draw_line(&img, cx, cy, cx + 14 * cosf(a), cy + 14 * sinf(a), 3, col_hex(0xE0E0E0), 1.0f);
        }
        // Speaker grille below the knobs.
        for (int y = 560; y < 760; y += 8)
            draw_line(&img, st->knob_x - 22.0f, (float)y, st->knob_x + 22.0f, (float)y, 3, col_hex(0x20140A), 0.8f);
    }
    fld_destroy(&open);
    fld_destroy(&d);
    return img;
}

void content_make_tvframes(content_ctx_t* c)
{
    // Menu frame: grey; stored rows run bottom-up, so the allowed stored rows
    // 32-983 are screen rows 40-991.
    tv_style_t menu = {false, false, 0, 36, 40, 983, 991};
    cimg_t m = tv_render(tv_menu_visible, true, &menu);
    for (int i = 0; i < TV_SIZE * TV_SIZE; i++) {
        uint8_t* p = m.px + i * 4;
        int g = (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
        p[0] = p[1] = p[2] = (uint8_t)g;
    }
    content_emit(c, c->aux + "/tvframe_menu.png", &m, 256);
    cimg_destroy(&m);
    tv_style_t fixed = {true, true, 928, 122, 139, 890, 865};
    cimg_t f = tv_render(tv_fixed_visible, false, &fixed);
    content_emit(c, c->aux + "/tvframe_fixed.png", &f, 256);
    cimg_destroy(&f);
}
