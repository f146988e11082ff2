/*
 * Produces wrapping value noise, holds float fields with blur and distance transforms, and paints
 * soft-edged shapes into a cimg_t. Noise goes from a hashed lattice through one interpolated layer
 * to a sum of octaves. A field owns its heap buffer, so whoever gets one from create, clone or
 * distance must destroy it. The disc, line and polygon painters scan a bounding box and pass each
 * pixel's coverage to cimg_mix as alpha, while the plain rectangle writes opaque pixels.
 */
#include "content/draw.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

static float noise_lattice(int x, int y, int period, uint32_t seed)
{
    // A negative remainder stays negative in C++, so the second step brings it into range: -1 with
    // period 8 gives -1, then 7. The period must not be 0.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return (hash_u32((uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u ^ seed * 83492791u) & 0xFFFFFF) / 16777215.0f;
}

float noise_value(float x, float y, int period, uint32_t seed)
{
    float fx = floorf(x), fy = floorf(y);
    int ix = (int)fx, iy = (int)fy;
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = noise_lattice(ix, iy, period, seed), b = noise_lattice(ix + 1, iy, period, seed);
    float c = noise_lattice(ix, iy + 1, period, seed), d = noise_lattice(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

float noise_fbm(float x, float y, int octaves, int period, uint32_t seed)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += amp * noise_value(x, y, period, seed + (uint32_t)o * 1013u);
        norm += amp;
        x *= 2;
        y *= 2;
        // Doubling the period along with the coordinates keeps each octave tiling over the same
        // distance as the first.
        period *= 2;
        amp *= 0.5f;
    }
    // Four octaves weigh 0.9375 in total, so dividing by the sum restores the full range. At least
    // one octave is needed, or this is 0 / 0.
    return sum / norm;
}

// A size of zero or less, or a failed allocation, gives a 0 by 0 field with a null buffer;
// otherwise all cells start at 0.
fld_t fld_create(int w, int h)
{
    fld_t f = {0, 0, nullptr};
    if (w <= 0 || h <= 0)
        return f;
    f.v = (float*)calloc((size_t)w * h, sizeof(float));
    if (f.v) {
        f.w = w;
        f.h = h;
    }
    return f;
}

void fld_destroy(fld_t* f)
{
    free(f->v);
    f->v = nullptr;
    f->w = f->h = 0;
}

fld_t fld_clone(const fld_t* f)
{
    fld_t c = fld_create(f->w, f->h);
    if (c.v)
        memcpy(c.v, f->v, sizeof(float) * f->w * f->h);
    return c;
}

static void fld_box_pass(fld_t* f, int r, bool horizontal)
{
    int n = horizontal ? f->w : f->h, lines = horizontal ? f->h : f->w;
    float* tmp = (float*)malloc(sizeof(float) * n);
    for (int l = 0; l < lines; l++) {
        float* base = horizontal ? f->v + (size_t)l * f->w : f->v + l;
        int step = horizontal ? 1 : f->w;
        for (int i = 0; i < n; i++)
            tmp[i] = base[(size_t)i * step];
        float sum = 0;
        for (int i = -r; i <= r; i++)
            sum += tmp[i < 0 ? 0 : i >= n ? n - 1 : i];
        for (int i = 0; i < n; i++) {
            base[(size_t)i * step] = sum / (2 * r + 1);
            int out = i - r, in = i + r + 1;
            sum += tmp[in >= n ? n - 1 : in] - tmp[out < 0 ? 0 : out];
        }
    }
    free(tmp);
}

void fld_blur(fld_t* f, int radius)
{
    if (radius <= 0)
        return;
    for (int k = 0; k < 3; k++) {
        fld_box_pass(f, radius, true);
        fld_box_pass(f, radius, false);
    }
}

fld_t fld_distance(const fld_t* mask, bool outside)
{
    // Two-pass 8-neighbour chamfer (1, 1.4142): close enough to Euclidean for bevels.
    fld_t d = fld_create(mask->w, mask->h);
    const float big = 1e6f, dg = 1.41421356f;
    for (int i = 0; i < mask->w * mask->h; i++) {
        bool in = mask->v[i] >= 0.5f;
        // Cells to be measured start huge; the others start at 0 and stay there. Setting outside
        // flips which is which.
        d.v[i] = (in != outside) ? big : 0.0f;
    }
    int w = d.w, h = d.h;
    // This sweep brings distances from the left and upper neighbours, the next from the right and
    // lower ones, each reading cells it has already updated. A cell one across and two down from a
    // 0 gets 1 + 1.4142 = 2.4142; the true distance is 2.236.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float* p = &d.v[(size_t)y * w + x];
            if (*p == 0)
                continue;
            // Cells at the border of the picture count as next to the outside.
            float best = *p;
            if (x == 0 || y == 0)
                best = fminf(best, outside ? best : 1.0f);
            if (x > 0)
                best = fminf(best, d.v[(size_t)y * w + x - 1] + 1);
            if (y > 0) {
                best = fminf(best, d.v[(size_t)(y - 1) * w + x] + 1);
                if (x > 0)
                    best = fminf(best, d.v[(size_t)(y - 1) * w + x - 1] + dg);
                if (x < w - 1)
                    best = fminf(best, d.v[(size_t)(y - 1) * w + x + 1] + dg);
            }
            *p = best;
        }
    for (int y = h - 1; y >= 0; y--)
        for (int x = w - 1; x >= 0; x--) {
            float* p = &d.v[(size_t)y * w + x];
            if (*p == 0)
                continue;
            float best = *p;
            if (x < w - 1)
                best = fminf(best, d.v[(size_t)y * w + x + 1] + 1);
            if (y < h - 1) {
                best = fminf(best, d.v[(size_t)(y + 1) * w + x] + 1);
                if (x < w - 1)
                    best = fminf(best, d.v[(size_t)(y + 1) * w + x + 1] + dg);
                if (x > 0)
                    best = fminf(best, d.v[(size_t)(y + 1) * w + x - 1] + dg);
            }
            *p = best;
        }
    // With no 0 cell to measure from, as for an empty mask with outside set, the huge value
    // remains; w + h is finite yet longer than any path in the picture.
    for (int i = 0; i < w * h; i++)
        if (d.v[i] >= big * 0.5f)
            d.v[i] = (float)(w + h);
    return d;
}

float smoothstepf(float e0, float e1, float x)
{
    float t = clampf((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

void draw_disc(cimg_t* img, float cx, float cy, float r, col_t c, float a)
{
    int x0 = (int)floorf(cx - r - 1), x1 = (int)ceilf(cx + r + 1);
    int y0 = (int)floorf(cy - r - 1), y1 = (int)ceilf(cy + r + 1);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            float d = sqrtf((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy));
            // Coverage falls from 1 to 0 across one pixel at the rim: with r = 5, a centre at
            // distance 5.25 gets 0.25.
            float cov = clampf(r - d + 0.5f, 0.0f, 1.0f);
            if (cov > 0)
                cimg_mix(img, x, y, c, cov * a);
        }
}

void draw_line(cimg_t* img, float x0, float y0, float x1, float y1, float width, col_t c, float a)
{
    float hw = width * 0.5f;
    int bx0 = (int)floorf(fminf(x0, x1) - hw - 1), bx1 = (int)ceilf(fmaxf(x0, x1) + hw + 1);
    int by0 = (int)floorf(fminf(y0, y1) - hw - 1), by1 = (int)ceilf(fmaxf(y0, y1) + hw + 1);
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = by0; y <= by1; y++)
        for (int x = bx0; x <= bx1; x++) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // Clamping t to the segment gives round ends, and a segment of zero length becomes a
            // dot.
            float t = len2 > 0 ? clampf((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
            float ex = px - t * dx, ey = py - t * dy;
            float cov = clampf(hw - sqrtf(ex * ex + ey * ey) + 0.5f, 0.0f, 1.0f);
            if (cov > 0)
                cimg_mix(img, x, y, c, cov * a);
        }
}

void draw_rect(cimg_t* img, int x, int y, int w, int h, col_t c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            if (cimg_inside(img, i, j))
                cimg_put(img, i, j, c, 255);
}

static bool poly_inside(const float* xy, int n, float px, float py)
{
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        // Each edge crossed by a ray to the right flips the state. Comparing with > at both ends
        // counts a shared corner once and skips level edges, which would divide by zero.
        if (((yi > py) != (yj > py)) && (px < (xj - xi) * (py - yi) / (yj - yi) + xi))
            in = !in;
    }
    return in;
}

void draw_polygon(cimg_t* img, const float* xy, int n, col_t c, float a)
{
    float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
    for (int i = 0; i < n; i++) {
        minx = fminf(minx, xy[2 * i]);
        maxx = fmaxf(maxx, xy[2 * i]);
        miny = fminf(miny, xy[2 * i + 1]);
        maxy = fmaxf(maxy, xy[2 * i + 1]);
    }
    for (int y = (int)floorf(miny); y <= (int)ceilf(maxy); y++)
        for (int x = (int)floorf(minx); x <= (int)ceilf(maxx); x++) {
            if (!cimg_inside(img, x, y))
                continue;
            int hits = 0;
            // The low two bits of s pick the column and the high two the row of a 4 by 4 grid; 8
            // hits with a = 1 blend at 0.5.
            for (int s = 0; s < 16; s++)
                hits += poly_inside(xy, n, x + ((s & 3) + 0.5f) / 4, y + ((s >> 2) + 0.5f) / 4);
            if (hits)
                cimg_mix(img, x, y, c, a * hits / 16.0f);
        }
}

// Takes the signed distance to a box shrunk by the radius, then subtracts the radius, which rounds
// the corners. For a box from (0, 0) to (20, 10) with radius 2, the point (20, 5) gives 2 - 2 = 0
// and so 0.5. The radius should not exceed half the shorter side.
float shape_round_rect(float x, float y, float x0, float y0, float x1, float y1, float radius)
{
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    float qx = fabsf(x - cx) - hx, qy = fabsf(y - cy) - hy;
    float ox = fmaxf(qx, 0.0f), oy = fmaxf(qy, 0.0f);
    float d = sqrtf(ox * ox + oy * oy) + fminf(fmaxf(qx, qy), 0.0f) - radius;
    return clampf(0.5f - d, 0.0f, 1.0f);
}
