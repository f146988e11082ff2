/*
 * Turns a logo_style_t into a finished RGBA picture. logo_render typesets the text, copies its
 * coverage onto a padded canvas, smears it into an extruded body and takes distance fields of
 * both; each pixel then collects its layers from back to front, with the distances setting how far
 * outline, rim, glow and bevel reach. logo_chrome fills in a ready style for callers to adjust.
 * The fit functions render, measure, shrink the scales in the caller's style and render again.
 */
#include "content/logo_style.h"

#include <math.h>
#include <string.h>

// Adding half of y to x shears the columns, so the squares lean. With period 8, (8, 0) gives 1,
// while (4, 8) has u = 1 and v = 1, hence 0. The period must not be 0.
static float logo_checker(float x, float y, float period)
{
    float u = (x + y * 0.5f) / period, v = y / period;
    return (((int)floorf(u) + (int)floorf(v)) & 1) ? 1.0f : 0.0f;
}

cimg_t logo_render(const logo_style_t* s)
{
    fld_t letter;
    fld_t cov = typeset_render(&s->type, &letter);
    int ex = abs(s->extrude_dx) * s->extrude_depth, ey = abs(s->extrude_dy) * s->extrude_depth;
    // Room for what is drawn around the body, plus a pixel for soft edges. Outline 2, rim 1 and
    // glow 3 give 7, so text 100 wide extruded 4 sideways needs 100 + 4 + 14 = 118.
    int pad = (int)ceilf(s->outline + s->rim + s->glow) + 1;
    int W = cov.w + ex + 2 * pad, H = cov.h + ey + 2 * pad;
    // An extrusion to the left or upward needs its room on that side, so the face moves over by
    // that length.
    int fx = pad + (s->extrude_dx < 0 ? ex : 0), fy = pad + (s->extrude_dy < 0 ? ey : 0);

    // Face mask on the full canvas.
    fld_t face = fld_create(W, H);
    fld_t who = fld_create(W, H);
    for (int y = 0; y < cov.h; y++)
        for (int x = 0; x < cov.w; x++) {
            *fld_ref(&face, fx + x, fy + y) = fld_get(&cov, x, y);
            *fld_ref(&who, fx + x, fy + y) = fld_get(&letter, x, y);
        }
    // Union of face shifted along the extrusion: the solid body.
    fld_t body = fld_clone(&face);
    // Keeps the highest coverage among the shifted copies. fld_get returns 0 off the canvas, so
    // the shifted reads need no bounds check.
    for (int k = 1; k <= s->extrude_depth; k++)
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                float v = fld_get(&face, x - k * s->extrude_dx, y - k * s->extrude_dy);
                float* b = fld_ref(&body, x, y);
                if (v > *b)
                    *b = v;
            }
    // The bevel and the dark line beside the face follow the face alone; outline, rim and glow
    // follow the whole extruded body.
    fld_t din = fld_distance(&face, false);
    fld_t dout_face = fld_distance(&face, true);
    fld_t dout_body = fld_distance(&body, true);

    float top = (float)fy + s->type.margin, bottom = (float)(fy + cov.h - s->type.margin);
    col_t outline = col_hex(s->outline_rgb), rim = col_hex(s->rim_rgb), glow = col_hex(s->glow_rgb);
    cimg_t img = cimg_create(W, H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float db = fld_get(&dout_body, x, y), df = fld_get(&dout_face, x, y);
            float fcov = fld_get(&face, x, y), bcov = fld_get(&body, x, y);
            // Distances of covered cells are 0; use coverage for the soft edge.
            float edge_b = bcov > 0 ? 1.0f - bcov : db + 0.5f;
            // Back to front: glow, rim, outline around the body, extrusion sides, face.
            if (s->glow > 0) {
                float g = 1.0f - clampf((edge_b - s->outline - s->rim) / s->glow, 0.0f, 1.0f);
                if (g > 0)
                    cimg_mix(&img, x, y, glow, g * g * 0.85f);
            }
            // The rim is painted across the outline's width too, and the layers after it cover the
            // inner part, so the order matters.
            float ring = s->outline + s->rim;
            if (s->rim > 0 && edge_b < ring + 0.5f)
                cimg_mix(&img, x, y, rim, clampf(ring + 0.5f - edge_b, 0.0f, 1.0f));
            if (s->outline > 0 && edge_b < s->outline + 0.5f)
                cimg_mix(&img, x, y, outline, clampf(s->outline + 0.5f - edge_b, 0.0f, 1.0f));
            if (s->extrude_depth > 0 && bcov > 0) {
                // Depth of the nearest face copy that covers this point gives the side shade.
                int k = 1;
                for (; k <= s->extrude_depth; k++)
                    if (fld_get(&face, x - k * s->extrude_dx, y - k * s->extrude_dy) > 0.5f)
                        break;
                // With depth 4 the nearest copy gives 0.2. If no copy covers the point by more
                // than half, k ends at 5 and t at 1, the back colour.
                float t = clampf((float)k / (s->extrude_depth + 1), 0.0f, 1.0f);
                col_t c = ramp_at(&s->side, t);
                // Horizontal facets catch more light than vertical ones.
                float up = fld_get(&face, x - k * s->extrude_dx, y - k * s->extrude_dy - 1) < 0.5f ? 1.15f : 1.0f;
                c = col_scale(c, up);
                cimg_mix(&img, x, y, c, bcov);
                // Thin dark edge between extrusion and face keeps letters readable.
                if (df < 1.5f && fcov < 0.5f)
                    cimg_mix(&img, x, y, outline, 0.6f);
            }
            if (fcov <= 0)
                continue;
            float t = clampf((y - top) / (bottom - top), 0.0f, 1.0f);
            col_t c;
            // The cases only pick the base colour; the bevel is applied afterwards. LOGO_FILL_RAMP
            // and LOGO_FILL_KEY have no case of their own and take the plain ramp.
            switch (s->fill) {
            case LOGO_FILL_CHROME: {
                float wob = 0.04f * sinf(x * 0.05f + s->seed);
                c = ramp_at(&s->ramp, clampf(t + wob, 0.0f, 1.0f));
                break;
            }
            case LOGO_FILL_LETTER_HUE: {
                float id = fld_get(&who, x, y);
                col_t hue = col_hsv(id * 0.13f + s->seed * 0.1f, 0.75f, 1.0f);
                col_t r = ramp_at(&s->ramp, t);
                c = col_make(hue.r * r.r * 1.2f, hue.g * r.g * 1.2f, hue.b * r.b * 1.2f);
                break;
            }
            case LOGO_FILL_CHECKER: {
                float k = logo_checker((float)x, (float)y, s->fill_period);
                // Both kinds of square use the same relative spot in their own half of the ramp: t
                // = 0.5 gives 0.25 and 0.75.
                c = col_lerp(ramp_at(&s->ramp, t * 0.5f), ramp_at(&s->ramp, 0.5f + t * 0.5f), k);
                break;
            }
            case LOGO_FILL_MARBLE: {
                float n = noise_fbm(x / 24.0f, y / 24.0f, 4, 64, s->seed);
                // The noise shifts the sine's phase by up to 9 radians, which bends straight
                // stripes into veins.
                float v = 0.5f + 0.5f * sinf((x * 0.06f + n * 9.0f));
                c = ramp_at(&s->ramp, clampf(v * 0.7f + t * 0.3f, 0.0f, 1.0f));
                break;
            }
            case LOGO_FILL_BARS: {
                float v = fmodf((y - top) / s->fill_period, 1.0f);
                float bar = sinf(v * 3.14159f);
                c = col_scale(ramp_at(&s->ramp, t), 0.35f + 0.75f * bar);
                break;
            }
            case LOGO_FILL_BRUSHED: {
                // Sampling x slowly and y quickly stretches the noise into horizontal streaks.
                float n = noise_value(x / 40.0f, y * 1.3f, 4096, s->seed);
                c = col_scale(ramp_at(&s->ramp, t), 0.8f + 0.35f * n);
                break;
            }
            default:
                c = ramp_at(&s->ramp, t);
                break;
            }
            float d = fld_get(&din, x, y);
            bool key = s->fill == LOGO_FILL_KEY;
            float bw = key ? s->key_border : s->bevel;
            if (bw > 0 && d < bw + 1) {
                // Inward gradient of the inside distance: light falls from the top left.
                float gx = fld_get(&din, x + 1, y) - fld_get(&din, x - 1, y);
                float gy = fld_get(&din, x, y + 1) - fld_get(&din, x, y - 1);
                float len = sqrtf(gx * gx + gy * gy);
                // (0.6, 0.8) has length 1, so l stays within -1 to 1: 0.8 on a top edge, -0.8 on a
                // bottom one, and 0 where the gradient vanishes.
                float l = len > 0 ? (gx * 0.6f + gy * 0.8f) / len : 0.0f;
                // The effect fades inward: a bevel of 4 at d = 1 keeps 1 - 1/5 = 0.8 of
                // bevel_light.
                float k = s->bevel_light * (1.0f - clampf(d / (bw + 1), 0.0f, 1.0f));
                // The key rim takes its shade from the ramp itself, lit edges near the start and
                // shaded ones near the end, so the ramp has to run from light to dark.
                if (key)
                    c = ramp_at(&s->ramp, clampf(0.5f - 0.45f * l, 0.0f, 1.0f));
                else if (l > 0)
                    c = col_lerp(c, col_make(1, 1, 1), l * k);
                else
                    c = col_lerp(c, col_make(0, 0, 0), -l * k);
            } else if (key) {
                // Pure colour key, fully opaque, so the menu can swap in its colours.
                cimg_set(&img, x, y, 255, 0, 255, 255);
                // Going on to the mix below would lay the ramp colour over the key.
                continue;
            }
            cimg_mix(&img, x, y, c, fcov);
        }
    fld_destroy(&cov);
    fld_destroy(&letter);
    fld_destroy(&face);
    fld_destroy(&who);
    fld_destroy(&body);
    fld_destroy(&din);
    fld_destroy(&dout_face);
    fld_destroy(&dout_body);
    return img;
}

logo_style_t logo_chrome(const char* text, float scale_x, float scale_y, const ramp_def_t* face, int depth,
                         uint32_t side_front, uint32_t side_back)
{
    logo_style_t s;
    // Zeroed widths keep bevel, outline, rim and glow switched off until a caller sets them.
    memset(&s, 0, sizeof s);
    s.type = typeset_default(text, scale_x, scale_y);
    s.type.roundness = 0.3f;
    s.type.margin = 0;
    s.fill = LOGO_FILL_CHROME;
    s.ramp = ramp_make(face);
    s.bevel_light = 0.85f;
    s.extrude_dx = 1;
    s.extrude_dy = 1;
    s.extrude_depth = depth;
    const ramp_def_t side = {2, {0, 1}, {side_front, side_back}};
    s.side = ramp_make(&side);
    return s;
}

static cimg_t logo_render_plain(const logo_style_t* s, const void* user)
{
    (void)user;
    return logo_render(s);
}

cimg_t logo_render_fit(logo_style_t* s, int max_w, int max_h)
{
    return logo_render_fit_with(s, max_w, max_h, logo_render_plain, nullptr);
}

// Up to 12 retries follow the first render, and the last picture is returned even if it is still
// too large. render must hand over ownership, since rejected pictures are destroyed here, and must
// size its picture from the scales in s, or the retries change nothing.
cimg_t logo_render_fit_with(logo_style_t* s, int max_w, int max_h, logo_render_fn render, const void* user)
{
    cimg_t img = render(s, user);
    for (int tries = 0; tries < 12; tries++) {
        // Each direction shrinks on its own, so proportions can change. A picture 400 wide under a
        // limit of 300 has scale_x multiplied by 0.97 * 0.75 = 0.7275.
        bool wide = max_w > 0 && img.w > max_w, high = max_h > 0 && img.h > max_h;
        if (!wide && !high)
            break;
        // The width follows the scale closely; the height also holds outline,
        // glow and any line under the name, so it goes down in small steps.
        if (wide)
            s->type.scale_x *= 0.97f * (float)max_w / (float)img.w;
        if (high)
            s->type.scale_y *= 0.95f;
        cimg_destroy(&img);
        img = render(s, user);
    }
    return img;
}
