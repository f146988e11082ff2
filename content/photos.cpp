/*
 * Computes six small grey pictures from formulas, with no stored image data. photos_render picks a
 * scene function from a table and samples it into a brightness field, then reads that field back
 * for blur, vignette, grain and tone curve before it writes bytes. A scene works like layers of
 * paint: each later shape overwrites or scales the v left by the earlier ones, so the order of the
 * blocks decides what stands in front.
 */
#include "content/photos.h"

#include <math.h>

#include "content/draw.h"

// Each scene is a function of the point (x, y), x in 0..1 across and y in
// 0..0.78 down (square pixels), returning a linear brightness 0..1.
typedef float (*photos_scene_fn)(float x, float y);

// Cosine shading: the dot product of normal and light, with the side turned away cut to 0. Only
// the light is normalised, so it may have any length but zero, while the normal should come in at
// about unit length. With y pointing down, a negative ly is light from above.
static float photos_lambert(float nx, float ny, float nz, float lx, float ly, float lz)
{
    float l = sqrtf(lx * lx + ly * ly + lz * lz);
    return fmaxf(0.0f, (nx * lx + ny * ly + nz * lz) / l);
}

static float photos_mix(float a, float b, float t)
{
    return a + (b - a) * clampf(t, 0.0f, 1.0f);
}

static float photos_lake(float x, float y)
{
    const float horizon = 0.47f;
    float yy = y;
    bool water = y > horizon;
    float ripple = 0;
    if (water) {
        // Mirror the scene in the lake, broken up by ripples.
        ripple = (noise_value(x * 40, y * 300, 4096, 3) - 0.5f) * 0.006f * (y - horizon) * 30;
        // Reflection about the horizon: y = 0.57 looks up yy = 0.37. The ripple grows with the
        // distance below the horizon, so the mirror image is steady at the far side and breaks up
        // toward the viewer.
        yy = 2 * horizon - y + ripple;
    }
    float v;
    // Both ridges sample the noise along a fixed row, so they depend on x alone and act as height
    // profiles. Smaller is higher, and the tests on yy below run from the top down, far ridge
    // first.
    float far = 0.30f + 0.09f * noise_fbm(x * 4, 0.5f, 4, 4096, 10) + 0.05f * sinf(x * 5 + 1);
    float near = 0.40f + 0.06f * noise_fbm(x * 6 + 9, 1.5f, 4, 4096, 20) + 0.03f * sinf(x * 9);
    if (yy < far) {
        float cloud = noise_fbm(x * 5, yy * 12, 5, 4096, 7);
        v = photos_mix(0.55f, 0.85f, yy / far) + clampf((cloud - 0.5f) * 1.4f, 0.0f, 0.35f);
    } else if (yy < near) {
        // The far ridge's own noise, 0.01 to either side of x. The difference is positive where
        // the ridge drops to the right, so those flanks are brighter. The arguments must match
        // those used for far, or the light would not follow the outline.
        float slope = (noise_fbm((x + 0.01f) * 4, 0.5f, 4, 4096, 10) - noise_fbm((x - 0.01f) * 4, 0.5f, 4, 4096, 10));
        v = 0.58f + slope * 3.0f + 0.1f * noise_fbm(x * 30, yy * 30, 3, 4096, 11);
        if (yy - far < 0.035f + 0.02f * noise_value(x * 30, 0, 4096, 5))
            v = 0.88f;                   // snow line
        v = photos_mix(v, 0.75f, 0.35f); // haze
    } else if (yy < horizon) {
        v = 0.28f + 0.12f * noise_fbm(x * 40, yy * 40, 3, 4096, 12);
    } else {
        v = 0.3f;
    }
    // Dimmed before the shore and pines are painted, so these keep their own tones. A reflected
    // 0.85 becomes 0.65, and noise peaks add a glint of 0.12.
    if (water)
        v = v * 0.72f + 0.04f + ((noise_value(x * 60, y * 500, 4096, 9) > 0.8f) ? 0.12f : 0.0f);
    // Shore and pines in front.
    float shore = 0.70f + 0.02f * sinf(x * 13);
    if (y > shore)
        v = 0.12f + 0.12f * noise_fbm(x * 50, y * 50, 3, 4096, 13);
    for (int i = 0; i < 5; i++) {
        float px = 0.72f + i * 0.065f + 0.02f * sinf(i * 7.0f), base = shore + 0.01f,
              top = 0.36f + 0.05f * sinf(i * 3.0f);
        if (y > top && y < base) {
            float h = (y - top) / (base - top);
            // Half-width grows from 0 at the tip, and the fast sine in y notches the edge into
            // tiers of branches. At half height it swings between 0.021 and 0.029.
            float wdt = 0.05f * h * (0.85f + 0.3f * fabsf(sinf(y * 90)));
            if (fabsf(x - px) < wdt)
                v = 0.06f + 0.05f * noise_value(x * 80, y * 80, 4096, 14);
        }
    }
    return v;
}

static float photos_portrait(float x, float y)
{
    // A woman in three-quarter light against a studio backdrop with a soft
    // light spot behind her.
    float v = 0.2f + 0.25f * expf(-((x - 0.35f) * (x - 0.35f) * 8 + (y - 0.3f) * (y - 0.3f) * 6));
    const float hx = 0.5f, hy = 0.34f, rx = 0.115f, ry = 0.16f;
    // Hair mass: a wider oval that falls to the shoulders with a wavy hem.
    float hem = 0.6f + 0.02f * sinf(x * 60);
    float hair_dx = (x - hx) / 0.175f, hair_dy = (y - hy + 0.015f) / 0.2f;
    bool hair =
        hair_dx * hair_dx + hair_dy * hair_dy < 1 || (fabsf(x - hx) < 0.17f - (y - hy) * 0.05f && y > hy && y < hem);
    if (hair) {
        float strands = noise_value(x * 140, y * 10 + sinf(x * 30) * 2, 4096, 31);
        // In the column below the oval the squares can sum to more than 1. fmaxf then gives nz = 0
        // where sqrtf would otherwise get a negative number.
        float shade = photos_lambert(hair_dx, hair_dy, sqrtf(fmaxf(0.0f, 1 - hair_dx * hair_dx - hair_dy * hair_dy)),
                                     -0.6f, -0.6f, 0.6f);
        v = 0.07f + 0.16f * strands + 0.3f * shade;
    }
    // Shoulders, sweater and a V neckline.
    float sh = 0.6f + 0.9f * (x - 0.5f) * (x - 0.5f);
    if (y > sh && fabsf(x - 0.5f) < 0.46f) {
        float knit = noise_value(x * 120, y * 60, 4096, 30);
        v = 0.12f + 0.08f * knit + 0.22f * clampf(0.55f - x, 0, 1);
        if (fabsf(x - 0.5f) < (y - sh) * 0.45f && y < 0.72f)
            v = 0.3f - (x - 0.47f) * 1.2f;
    }
    // Neck in the shadow of the chin.
    if (fabsf(x - hx) < 0.05f && y > hy + 0.1f && y < sh + 0.02f) {
        float s = (x - hx) / 0.05f;
        // Shaded as an upright cylinder. The subtracted term is the chin's shadow: the full 0.1
        // down to y = 0.51, then fading to nothing at 0.56.
        v = 0.2f + 0.2f * photos_lambert(s, 0, sqrtf(fmaxf(0.0f, 1 - s * s)), -0.7f, 0, 0.7f) -
            clampf((hy + 0.22f - y) * 2, 0, 0.1f);
    }
    float dx = (x - hx) / rx, dy = (y - hy) / ry;
    // The jaw narrows toward the chin.
    float jaw = dy > 0.2f ? 1.0f + (dy - 0.2f) * 0.45f : 1.0f;
    // Scaling dx up pulls the outline in. At dy = 0.8 jaw is 1.27, so the half-width falls from
    // 0.6 to 0.47 of rx.
    float fx = dx * jaw;
    if (fx * fx + dy * dy < 1) {
        float nz = sqrtf(fmaxf(0.0f, 1 - fx * fx - dy * dy));
        float l = photos_lambert(fx, dy, nz, -0.65f, -0.45f, 0.75f);
        v = 0.16f + 0.68f * l;
        v += 0.06f * expf(-((x - hx + 0.06f) * (x - hx + 0.06f) + (y - hy - 0.05f) * (y - hy - 0.05f)) * 800); // cheek
        // One pass per eye, painted in order: white, iris, catch light, lid line, brow. e = -1 is
        // the eye nearer the light, so its white is brighter.
        for (int e = -1; e <= 1; e += 2) {
            float ex = hx + e * 0.048f, ey = hy - 0.005f;
            float ed = (x - ex) * (x - ex) / (0.022f * 0.022f) + (y - ey) * (y - ey) / (0.009f * 0.009f);
            if (ed < 1)
                v = 0.62f * (e < 0 ? 1.0f : 0.8f);
            float id = (x - ex) * (x - ex) + (y - ey) * (y - ey);
            if (id < 0.0085f * 0.0085f)
                v = 0.1f;
            if (id < 0.003f * 0.003f)
                v = 0.7f; // catch light
            float lid = fabsf(y - (ey - 0.009f + 6 * (x - ex) * (x - ex)));
            if (lid < 0.003f && fabsf(x - ex) < 0.024f)
                v *= 0.5f;
            float bd = fabsf(y - (ey - 0.03f + 10 * (x - ex) * (x - ex)));
            if (bd < 0.005f && fabsf(x - ex) < 0.028f)
                v *= 0.5f;
        }
        // Nose: a shadow on its far side and under the tip.
        if (x > hx + 0.004f && x < hx + 0.016f && y > hy + 0.005f && y < hy + 0.07f)
            v *= 0.75f;
        if ((x - hx) * (x - hx) / (0.02f * 0.02f) + (y - hy - 0.078f) * (y - hy - 0.078f) / (0.006f * 0.006f) < 1)
            v *= 0.72f;
        float md = (x - hx) * (x - hx) / (0.038f * 0.038f) + (y - hy - 0.112f) * (y - hy - 0.112f) / (0.011f * 0.011f);
        if (md < 1)
            v = (y > hy + 0.112f ? 0.38f : 0.28f) + 0.1f * (hx - x) * 10;
        if (md < 1 && fabsf(y - hy - 0.112f) < 0.0015f)
            v = 0.12f;
        // Fringe sweeping across the forehead.
        if (dy < -0.5f - 0.35f * dx + 0.05f * sinf(dx * 9))
            v = 0.1f + 0.18f * noise_value(x * 140, y * 10, 4096, 31) + 0.1f * clampf(-dx, 0, 1);
    }
    return v;
}

static float photos_still_life(float x, float y)
{
    const float table = 0.55f;
    float v;
    if (y < table) {
        v = 0.3f + 0.35f * (1 - x) * (1 - y); // wall lit by a window on the left
    } else {
        float grain = noise_value(x * 8, y * 200, 4096, 40);
        v = 0.45f + 0.15f * grain - (y - table) * 0.3f;
        // Soft shadows to the right of each object.
        float s1 = (x - 0.43f) * (x - 0.43f) / 0.02f + (y - 0.6f) * (y - 0.6f) / 0.0015f;
        float s2 = (x - 0.72f) * (x - 0.72f) / 0.006f + (y - 0.64f) * (y - 0.64f) / 0.0008f;
        v *= 1 - 0.5f * expf(-s1) - 0.4f * expf(-s2);
    }
    // Vase: a lathe profile around x = 0.33.
    float vy = (y - 0.18f) / 0.42f;
    if (vy >= 0 && vy <= 1) {
        // Radius by height, with vy = 0 at the rim: about 0.08 there, 0.15 halfway down and 0.08
        // at the foot. Down to vy = 0.12 the bulge counts at only 0.3, which leaves a slim neck.
        float r = 0.07f + 0.08f * sinf(vy * 3.0f) * (vy > 0.12f ? 1 : 0.3f) + 0.01f * (vy < 0.12f ? 1 : 0);
        float dx = (x - 0.33f) / r;
        if (fabsf(dx) < 1) {
            float nz = sqrtf(1 - dx * dx);
            v = 0.08f + 0.6f * photos_lambert(dx, -0.2f, nz, -0.7f, -0.4f, 0.6f);
            // Highlight: a high power leaves only a small spot where the cosine is near 1. It can
            // lift v above 1, which photos_render clamps later.
            v += 0.5f * powf(photos_lambert(dx, -0.2f, nz, -0.4f, -0.2f, 1.0f), 40.0f);
        }
    }
    // Apple and orange.
    struct {
        float cx, cy, r, tone;
    } fruit[3] = {{0.58f, 0.56f, 0.075f, 0.75f}, {0.7f, 0.6f, 0.06f, 0.55f}, {0.81f, 0.57f, 0.05f, 0.9f}};
    for (auto& f : fruit) {
        float dx = (x - f.cx) / f.r, dy = (y - f.cy) / f.r;
        if (dx * dx + dy * dy < 1) {
            float nz = sqrtf(1 - dx * dx - dy * dy);
            v = f.tone * (0.12f + 0.75f * photos_lambert(dx, dy, nz, -0.7f, -0.5f, 0.6f));
            v += 0.4f * powf(photos_lambert(dx, dy, nz, -0.4f, -0.3f, 1.0f), 30.0f);
            v *= 0.92f + 0.08f * noise_value(x * 200, y * 200, 4096, 41);
        }
    }
    return v;
}

static float photos_lighthouse(float x, float y)
{
    const float horizon = 0.4f;
    float v;
    if (y < horizon) {
        float cloud = noise_fbm(x * 4, y * 10, 5, 4096, 50);
        v = 0.5f + 0.35f * (y / horizon) + clampf((cloud - 0.55f) * 1.5f, -0.15f, 0.3f);
        float sun = expf(-((x - 0.78f) * (x - 0.78f) + (y - 0.2f) * (y - 0.2f)) * 200);
        v += sun * 0.5f;
    } else {
        // The division packs the wave rows tightly at the horizon and stretches them toward the
        // viewer: the first 0.05 below it spans 110 units of noise, the next 0.33 only about 84
        // more.
        float waves = noise_value(x * 30, (y - horizon) * 220 / (y - horizon + 0.05f), 4096, 51);
        v = 0.32f + 0.18f * waves * (y - horizon + 0.1f) * 3;
        float glint = expf(-(x - 0.78f) * (x - 0.78f) * 60) * (waves > 0.6f ? 0.5f : 0.0f);
        v += glint;
    }
    // Cliff on the left rising toward the tower.
    float cliff = 0.42f + 0.25f * clampf((x - 0.15f) / 0.45f, 0, 1) + 0.03f * noise_fbm(x * 20, 0, 3, 4096, 52);
    if (y > cliff && x < 0.6f + (y - 0.42f) * 0.3f) {
        float rock = noise_fbm(x * 30, y * 30, 4, 4096, 53);
        v = 0.15f + 0.35f * rock + 0.1f * (0.6f - x);
    }
    // The tower, striped, with its lantern.
    float tx = 0.25f, base = 0.47f, top = 0.12f;
    if (y > top && y < base) {
        float h = (y - top) / (base - top);
        float half = 0.025f + 0.015f * h;
        if (fabsf(x - tx) < half) {
            float s = (x - tx) / half;
            float shade = 0.35f + 0.6f * photos_lambert(s, 0, sqrtf(fmaxf(0.0f, 1 - s * s)), 0.6f, 0, 0.8f);
            // h * 5 truncates to 0..4 and the odd bands are dark, so the tower begins and ends
            // with a light one.
            bool band = ((int)(h * 5)) & 1;
            v = shade * (band ? 0.45f : 1.0f);
        }
    }
    if (y > top - 0.05f && y < top && fabsf(x - tx) < 0.02f)
        v = (y < top - 0.035f) ? 0.2f : 0.95f;
    if (y > top - 0.065f && y < top - 0.045f && fabsf(x - tx) < 0.012f)
        v = 0.2f;
    return v;
}

static float photos_forest(float x, float y)
{
    // Path toward a bright clearing; trunks at several depths; light shafts.
    float v = 0.35f + 0.3f * expf(-((x - 0.55f) * (x - 0.55f) * 20 + (y - 0.35f) * (y - 0.35f) * 30));
    float ground = 0.45f;
    if (y > ground) {
        float t = (y - ground) / (0.78f - ground);
        float pw = 0.03f + 0.35f * t;
        float path = fabsf(x - 0.55f + 0.05f * t) < pw ? 1.0f : 0.0f;
        float moss = noise_fbm(x * 40, y * 40, 3, 4096, 60);
        v = path ? 0.45f + 0.2f * moss - 0.1f * t : 0.15f + 0.2f * moss;
    } else {
        float leaves = noise_fbm(x * 18, y * 18, 4, 4096, 61);
        // Weight of the canopy: with leaves at 0.5 it is 0 at y = 0.3 and 1 at y = 0.05, so
        // foliage closes overhead and the clearing stays open.
        v = photos_mix(v, 0.12f + 0.3f * leaves, clampf((0.3f - y) * 4 + (leaves - 0.5f), 0, 1));
    }
    // Runs from the farthest trunk, depth 0.3, to the nearest, depth 1, so that near trunks cover
    // far ones. Nearer ones are also wider and darker and stand lower in the picture.
    for (int i = 0; i < 9; i++) {
        float depth = 0.3f + 0.7f * (i / 8.0f);
        // Steps of 0.377 wrapped into 0..1 scatter the trunks. One that would block the path moves
        // aside: i = 1 gives 0.507, within 0.08 of 0.55, and goes to 0.687.
        float tx = fmodf(0.13f + i * 0.377f, 1.0f);
        if (fabsf(tx - 0.55f) < 0.08f)
            tx += 0.18f;
        float w = 0.008f + 0.03f * depth;
        float foot = ground + 0.3f * depth;
        if (fabsf(x - tx) < w && y < foot) {
            float s = (x - tx) / w;
            float bark = noise_value(x * 300, y * 20, 4096, 62 + i);
            v = (0.05f + 0.25f * (1 - depth) + 0.15f * clampf(-s, 0, 1)) * (0.8f + 0.3f * bark);
        }
    }
    float shaft = 0.5f + 0.5f * sinf((x + y * 0.6f) * 40);
    // The eighth power narrows the sine to thin streaks, which fade out by y = 0.67. Added last,
    // they fall across the trunks too.
    v += 0.08f * powf(shaft, 8) * clampf(1 - y * 1.5f, 0, 1);
    return v;
}

static float photos_teapot(float x, float y)
{
    const float table = 0.5f;
    float v = y < table ? 0.2f + 0.25f * x : 0.55f - (y - table) * 0.4f;
    if (y >= table) {
        // Checked tablecloth.
        float u = (x - 0.5f) / (y - 0.2f) * 6, w = 1.0f / (y - 0.2f) * 1.5f;
        // Dividing by y - 0.2 gives the perspective: squares are 0.05 wide at the table edge and
        // 0.083 at y = 0.7. floorf matters for negative u, since a plain cast would turn both -0.5
        // and 0.5 into 0 and double the middle column.
        if ((((int)floorf(u)) + ((int)floorf(w))) & 1)
            v *= 0.7f;
        v *= 1 - 0.45f * expf(-((x - 0.5f) * (x - 0.5f) / 0.03f + (y - 0.62f) * (y - 0.62f) / 0.002f));
    }
    // Body.
    float bx = 0.47f, by = 0.45f, rx = 0.17f, ry = 0.13f;
    float dx = (x - bx) / rx, dy = (y - by) / ry;
    // Spout: a thick curve out to the right.
    for (float t = 0; t <= 1.0f; t += 0.02f) {
        // The spout is a chain of overlapping discs whose radius shrinks from 0.028 to 0.016. The
        // body is painted later and hides its root, as it does the inner side of the handle.
        float sx = bx + 0.14f + t * 0.14f, sy = by + 0.02f - t * 0.12f - t * t * 0.02f, sr = 0.028f - t * 0.012f;
        float d = sqrtf((x - sx) * (x - sx) + (y - sy) * (y - sy));
        if (d < sr)
            v = 0.2f + 0.5f * clampf(1 - (y - sy + sr) / (2 * sr), 0, 1);
    }
    // Handle: a ring on the left.
    float hd = sqrtf((x - (bx - 0.18f)) * (x - (bx - 0.18f)) / 1.0f + (y - by) * (y - by) / 1.4f);
    if (fabsf(hd - 0.06f) < 0.013f)
        v = 0.25f + 0.3f * clampf((by - y) * 8 + 0.5f, 0, 1);
    if (dx * dx + dy * dy < 1) {
        float nz = sqrtf(1 - dx * dx - dy * dy);
        v = 0.1f + 0.55f * photos_lambert(dx, dy, nz, -0.6f, -0.6f, 0.5f);
        v += 0.7f * powf(photos_lambert(dx, dy, nz, -0.3f, -0.3f, 1.0f), 60.0f);
        // Painted band around the belly.
        if (fabsf(dy - 0.1f) < 0.08f)
            v *= 0.6f;
    }
    // Lid and knob.
    float ld = (x - bx) * (x - bx) / (0.08f * 0.08f) + (y - (by - ry)) * (y - (by - ry)) / (0.025f * 0.025f);
    if (ld < 1)
        v = 0.5f + 0.3f * (bx - x) * 6;
    if ((x - bx) * (x - bx) + (y - (by - ry - 0.035f)) * (y - (by - ry - 0.035f)) < 0.018f * 0.018f)
        v = 0.65f;
    // Cup in front on the right.
    float cx = 0.8f, cy = 0.62f;
    if (fabsf(x - cx) < 0.06f && y > cy - 0.05f && y < cy + 0.04f) {
        float s = (x - cx) / 0.06f;
        v = 0.2f + 0.6f * photos_lambert(s, 0, sqrtf(1 - s * s), -0.6f, 0, 0.8f);
    }
    if ((x - cx) * (x - cx) / (0.06f * 0.06f) + (y - cy + 0.05f) * (y - cy + 0.05f) / (0.012f * 0.012f) < 1)
        v = 0.15f;
    return v;
}

// Indexed by photos_render's argument, so the order decides which picture a number gives. If
// PHOTOS_COUNT grew without a new function here, the extra slot would hold a null pointer.
static const photos_scene_fn photos_scenes[PHOTOS_COUNT] = {
    photos_lake, photos_portrait, photos_still_life, photos_lighthouse, photos_forest, photos_teapot,
};

// The returned picture is the caller's to destroy. An index out of range returns it with nothing
// drawn, before the brightness field is created.
cimg_t photos_render(int index)
{
    cimg_t img = cimg_create(100, 78);
    if (index < 0 || index >= PHOTOS_COUNT)
        return img;
    photos_scene_fn fn = photos_scenes[index];
    fld_t lum = fld_create(100, 78);
    for (int y = 0; y < 78; y++)
        for (int x = 0; x < 100; x++) {
            float acc = 0;
            // Nine samples, at 1/6, 1/2 and 5/6 of the pixel both ways, smooth the scenes' hard
            // edges. y is divided by 100 too, not 78, to keep the units square.
            for (int s = 0; s < 9; s++)
                acc += fn((x + (s % 3 + 0.5f) / 3) / 100.0f, (y + (s / 3 + 0.5f) / 3) / 100.0f);
            *fld_ref(&lum, x, y) = acc / 9;
        }
    // A separate pass, because the blur reads neighbours that the first one would not have filled
    // yet.
    for (int y = 0; y < 78; y++)
        for (int x = 0; x < 100; x++) {
            // A lens is never perfectly sharp: a light 3x3 blur softens the edges.
            float v = 0, wsum = 0;
            for (int j = -1; j <= 1; j++)
                for (int i = -1; i <= 1; i++) {
                    int sx = x + i < 0 ? 0 : x + i > 99 ? 99 : x + i, sy = y + j < 0 ? 0 : y + j > 77 ? 77 : y + j;
                    // Weights are 4 for the centre, 2 for the sides and 1 for the corners, 16 in
                    // all. After the half-and-half mix below, an inner pixel counts for 0.5 + 0.5
                    // * 4 / 16 = 0.625 of itself.
                    float w = (i ? 1.0f : 2.0f) * (j ? 1.0f : 2.0f);
                    v += w * fld_get(&lum, sx, sy);
                    wsum += w;
                }
            v = 0.5f * fld_get(&lum, x, y) + 0.5f * v / wsum;
            // Lens vignette, film grain and a gentle print curve.
            float vx = x / 99.0f - 0.5f, vy = y / 77.0f - 0.5f;
            v *= 1.0f - 0.55f * (vx * vx + vy * vy);
            v += (noise_value(x * 1.7f, y * 1.7f, 4096, 900 + index) - 0.5f) * 0.05f;
            // Must come before the curve, whose cubic bends back beyond 1: an input of 1.6 would
            // make it negative.
            v = clampf(v, 0, 1);
            // A mild S-curve: 0, 0.5 and 1 stay put, while 0.25 drops to 0.19 and 0.75 rises to
            // 0.81.
            v = v * v * (3 - 2 * v) * 0.6f + v * 0.4f;
            int g = col_byte(v);
            cimg_set(&img, x, y, g, g, g, 255);
        }
    fld_destroy(&lum);
    return img;
}
