// Textures of the menu's glowing background and intro: clouds, the colour
// field they index, and the shine strip.
#include <math.h>
#include <string.h>

#include "content/content_gen.h"
#include "content/draw.h"
#include "content/logo_style.h"

// Makes one grey tile. Its 256 pixels span the given number of noise cells, so 4 cells are 64
// pixels wide each and 16 cells are 16 pixels.
static void textures_clouds(content_ctx_t* c, const char* name, int cells, float contrast, uint32_t seed)
{
    // The menu wraps texture coordinates at 256, so the noise lattice must too.
    cimg_t img = cimg_create(256, 256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            float step = 256.0f / cells;
            float n = noise_fbm(x / step, y / step, 5, cells, seed);
            // Contrast stretches the noise about 0.5: at 1.6, 0.7 becomes 0.82 and 0.9 is clamped
            // to 1. The curve on the next line then eases both ends, taking 0.25 to 0.156 but
            // keeping 0, 0.5 and 1.
            float v = clampf(0.5f + (n - 0.5f) * contrast, 0.0f, 1.0f);
            v = v * v * (3 - 2 * v);
            int b = col_byte(v);
            cimg_set(&img, x, y, b, b, b, 255);
        }
    content_emit(c, c->tree + "/data/" + name, &img, 256);
    cimg_destroy(&img);
}

static void textures_palette(content_ctx_t* c)
{
    // Glowing colour fields: hue drifts along tileable waves, brightness
    // pools into soft highlights. Every wave has a whole number of periods.
    cimg_t img = cimg_create(512, 512);
    const float tau = 6.2831853f;
    for (int y = 0; y < 512; y++)
        for (int x = 0; x < 512; x++) {
            // u and v make one full turn over 512 pixels and enter the sines below only in whole
            // multiples; a factor such as 1.5 would leave a seam. The noise spans 512 / 64 = 8
            // cells.
            float u = x / 512.0f * tau, v = y / 512.0f * tau;
            float n = noise_fbm(x / 64.0f, y / 64.0f, 4, 8, 901);
            float h = 0.78f + 0.22f * sinf(u + 2 * sinf(v)) + 0.14f * sinf(2 * v - u + 1.3f) + 0.4f * (n - 0.5f);
            float glow = 0.55f + 0.25f * sinf(3 * u + v * 2 + 0.7f) * sinf(2 * v - u) + 0.3f * (n - 0.5f);
            // Highlights turn paler: up to glow 0.6 the saturation is 0.85, at glow 1 it is 0.71.
            float sat = 0.85f - 0.35f * clampf(glow - 0.6f, 0.0f, 1.0f);
            col_t col = col_hsv(h, clampf(sat, 0.3f, 1.0f), clampf(0.35f + glow * 0.75f, 0.0f, 1.0f));
            cimg_put(&img, x, y, col, 255);
        }
    content_emit(c, c->tree + "/data/palette.tga", &img, 256);
    cimg_destroy(&img);
}

static void textures_blenk(content_ctx_t* c)
{
    // Dark strip with bright glints; the menu reads the first row only, and
    // wraps around its width, so the glints wrap as well.
    const int W = 1024, H = 16;
    float row[W];
    for (int x = 0; x < W; x++)
        row[x] = 0.09f + 0.04f * noise_value(x / 16.0f, 0.5f, W / 16, 77);
    // The fixed seed gives the same twelve glints on each run, as long as the draws keep their
    // order: centre, width, peak.
    rng_t r = rng_make(5150);
    for (int g = 0; g < 12; g++) {
        float centre = rng_between(&r, 0, (float)W), width = rng_between(&r, 2, 10), peak = rng_between(&r, 0.7f, 1.0f);
        for (int x = 0; x < W; x++) {
            float d = fabsf(x - centre);
            // Takes the shorter way round the strip: from centre 10 to x 1020 is 1010, which
            // becomes 14.
            if (d > W / 2)
                d = W - d;
            // A narrow bell makes the core, and the next line adds a faint halo that fades more
            // slowly. Overlapping glints can add up past 1, hence the clamp before painting.
            row[x] += peak * expf(-d * d / (2 * width * width));
            row[x] += 0.12f * peak * expf(-d / (width * 2));
        }
    }
    cimg_t img = cimg_create(W, H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float v = clampf(row[x], 0.0f, 1.0f);
            col_t col = col_lerp(col_hex(0x101830), col_hex(0xFFFFFF), v);
            if (v > 0.5f)
                col = col_lerp(col, col_hex(0xE0F0FF), 0.3f);
            cimg_put(&img, x, y, col, 255);
        }
    content_emit(c, c->tree + "/data/blenk.png", &img, 420);
    cimg_destroy(&img);
}

static void textures_intrologo(content_ctx_t* c)
{
    static const ramp_def_t face = {
        6, {0, 0.45f, 0.5f, 0.53f, 0.78f, 1}, {0x2038B0, 0xB8E0FF, 0xFFFFFF, 0x402010, 0xD08840, 0xFFF0C0}};
    logo_style_t s = logo_chrome("MORVANE", 6.0f, 9.0f, &face, 6, 0x5068D0, 0x0A0C30);
    s.type.roundness = 0.35f;
    s.type.margin = 1;
    s.bevel = 3;
    s.outline = 2;
    s.outline_rgb = 0x000010;
    s.glow = 6;
    s.glow_rgb = 0x3050FF;
    cimg_t logo = logo_render_fit(&s, 348, 0);
    logo_style_t t;
    // Unlike s, t starts from no preset, so the fields not set below must be zero.
    memset(&t, 0, sizeof t);
    t.type = typeset_default("THE ANTHOLOGY", 2.6f, 2.6f);
    t.type.spacing = 1.5f;
    t.type.margin = 1;
    t.fill = LOGO_FILL_RAMP;
    static const ramp_def_t sub_face = {3, {0, 0.5f, 1}, {0xFFFFFF, 0xFFD060, 0xC06010}};
    t.ramp = ramp_make(&sub_face);
    t.outline = 1.5f;
    t.outline_rgb = 0x100400;
    t.glow = 4;
    t.glow_rgb = 0xFF8020;
    cimg_t sub = logo_render(&t);
    // Stacks the two lines, each centred, with 2 rows between them. The subtitle is not fitted to
    // 348 as the logo is, so a longer text or larger scale could make its left offset negative.
    cimg_t out = cimg_create(348, logo.h + sub.h + 2);
    cimg_over(&out, &logo, (348 - logo.w) / 2, 0);
    cimg_over(&out, &sub, (348 - sub.w) / 2, logo.h + 2);
    content_emit(c, c->tree + "/data/intrologo.png", &out, 348);
    cimg_destroy(&logo);
    cimg_destroy(&sub);
    cimg_destroy(&out);
}

void content_make_textures(content_ctx_t* c)
{
    // The noise cells halve from file to file, 64, 32 and 16 pixels, while the contrast grows.
    textures_clouds(c, "clouds1.tga", 4, 1.6f, 11);
    textures_clouds(c, "clouds2.tga", 8, 1.8f, 22);
    textures_clouds(c, "clouds3.tga", 16, 2.0f, 33);
    textures_palette(c);
    textures_blenk(c);
    textures_intrologo(c);
}
