/*
 * Paints flat shapes and 8x8 text into a float picture and turns a run of such pictures into an
 * encoded animation. The shapes clip themselves to the canvas and replace the pixels they cover;
 * there is no blending and no anti-aliasing. fx_render drives it all: the callback paints the
 * canvas, fx_quantize packs it into 9-bit values, and the writer encodes those against its own
 * state. The canvas is not cleared between frames, so a callback has to repaint whatever should
 * not linger.
 */
#include "content/anim/fx_canvas.h"

#include <stdlib.h>
#include <string.h>

#include "content/font8.h"
#include "media/anim_writer.h"

bool fx_canvas_create(fx_canvas_t* c, int w, int h)
{
    c->w = w;
    c->h = h;
    c->px = (col_t*)calloc((size_t)w * (size_t)h, sizeof(col_t));
    return c->px != NULL;
}

// Safe to call twice, and on a canvas that was zeroed but never created, since free ignores NULL;
// fx_render relies on that after a failure.
void fx_canvas_destroy(fx_canvas_t* c)
{
    free(c->px);
    c->px = NULL;
}

// The size comes from src alone, so dst must hold at least as many pixels.
void fx_canvas_copy(fx_canvas_t* dst, const fx_canvas_t* src)
{
    memcpy(dst->px, src->px, (size_t)src->w * (size_t)src->h * sizeof(col_t));
}

void fx_clear(fx_canvas_t* c, col_t v)
{
    long n = (long)c->w * c->h;
    for (long i = 0; i < n; i++) {
        c->px[i] = v;
    }
}

void fx_fill_rect(fx_canvas_t* c, int x, int y, int w, int h, col_t v)
{
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int x1 = x + w > c->w ? c->w : x + w, y1 = y + h > c->h ? c->h : y + h;
    for (int j = y0; j < y1; j++) {
        for (int i = x0; i < x1; i++) {
            *fx_at(c, i, j) = v;
        }
    }
}

void fx_fill_disc(fx_canvas_t* c, float cx, float cy, float r, col_t v)
{
    int y0 = (int)floorf(cy - r), y1 = (int)ceilf(cy + r);
    for (int y = y0; y <= y1; y++) {
        float dy = (float)y + 0.5f - cy;
        float span = r * r - dy * dy;
        if (span < 0 || y < 0 || y >= c->h) {
            continue;
        }
        float s = sqrtf(span);
        // A pixel counts when its centre is inside. For a disc at (5, 5) with radius 2, row 3 has
        // dy = -1.5 and s = 1.32, which gives columns 4 to 5.
        int xa = (int)ceilf(cx - s - 0.5f), xb = (int)floorf(cx + s - 0.5f);
        for (int x = xa < 0 ? 0 : xa; x <= xb && x < c->w; x++) {
            *fx_at(c, x, y) = v;
        }
    }
}

void fx_fill_poly(fx_canvas_t* c, const float* xy, int n, col_t v)
{
    if (n < 3) {
        return;
    }
    float ymin = xy[1], ymax = xy[1];
    for (int i = 1; i < n; i++) {
        ymin = xy[2 * i + 1] < ymin ? xy[2 * i + 1] : ymin;
        ymax = xy[2 * i + 1] > ymax ? xy[2 * i + 1] : ymax;
    }
    int y0 = (int)floorf(ymin), y1 = (int)ceilf(ymax);
    y0 = y0 < 0 ? 0 : y0;
    y1 = y1 > c->h - 1 ? c->h - 1 : y1;
    // Room for 64 crossings on one row; the loop below stops collecting when it is full.
    float cross[64];
    for (int y = y0; y <= y1; y++) {
        float sy = (float)y + 0.5f;
        int k = 0;
        for (int i = 0; i < n && k < 64; i++) {
            float ax = xy[2 * i], ay = xy[2 * i + 1];
            float bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
            // One end is inclusive and the other is not, so a corner lying exactly on the sample
            // line is not counted twice where the outline passes through it. A level edge never
            // matches, which also keeps by - ay from being zero.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) {
                cross[k++] = ax + (sy - ay) / (by - ay) * (bx - ax);
            }
        }
        for (int i = 1; i < k; i++) { // few crossings: insertion sort
            float t = cross[i];
            int j = i - 1;
            for (; j >= 0 && cross[j] > t; j--) {
                cross[j + 1] = cross[j];
            }
            cross[j + 1] = t;
        }
        for (int i = 0; i + 1 < k; i += 2) {
            // Rounding both ends the same way and leaving xb out lets neighbouring polygons share
            // an edge without painting a pixel twice: crossings at 2.5 and 5.5 fill columns 2, 3
            // and 4.
            int xa = (int)ceilf(cross[i] - 0.5f), xb = (int)ceilf(cross[i + 1] - 0.5f);
            xa = xa < 0 ? 0 : xa;
            xb = xb > c->w ? c->w : xb;
            for (int x = xa; x < xb; x++) {
                *fx_at(c, x, y) = v;
            }
        }
    }
}

void fx_line(fx_canvas_t* c, float x0, float y0, float x1, float y1, float width, col_t v)
{
    float dx = x1 - x0, dy = y1 - y0;
    float len = sqrtf(dx * dx + dy * dy);
    // Too short to have a direction, and dividing by len would blow up, so a dot of the line's
    // width stands in.
    if (len < 1e-4f) {
        fx_fill_disc(c, x0, y0, width * 0.5f, v);
        return;
    }
    float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
    float quad[8] = {x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny};
    fx_fill_poly(c, quad, 4, v);
}

namespace {
// The font's rows for all 256 codes, looked up once: glyph tests run per pixel.
struct fx_font_cache_t {
    uint8_t rows[256][8];
    fx_font_cache_t()
    {
        for (int ch = 0; ch < 256; ch++) {
            if (!font8_rows(ch, rows[ch])) {
                memset(rows[ch], 0, 8);
            }
        }
    }
};
// The static is built on the first call, and C++ guards that step, so animations rendering on
// several threads can share the table.
const fx_font_cache_t& fx_font(void)
{
    static const fx_font_cache_t cache;
    return cache;
}
} // namespace

bool fx_glyph_pixel(int ch, int x, int y)
{
    return font8_pixel(fx_font().rows[ch & 0xFF], x, y);
}

void fx_text8(fx_canvas_t* c, int x, int y, const char* text, int scale, col_t top, col_t bottom, bool shadow)
{
    // The shadow pass runs over the whole text before the letters, so no shadow covers a
    // neighbouring letter.
    for (int pass = shadow ? 0 : 1; pass < 2; pass++) {
        // The shadow offset is 1, 2, 2 and 3 pixels for scales 1, 2, 3 and 4.
        int off = pass == 0 ? (scale > 1 ? scale / 2 + 1 : 1) : 0;
        for (int n = 0; text[n]; n++) {
            uint8_t rows[8];
            // A character without a glyph is skipped but still takes up its cell, because the
            // position comes from n.
            if (!font8_rows((unsigned char)text[n], rows)) {
                continue;
            }
            for (int gy = 0; gy < 8 * scale; gy++) {
                col_t col = pass == 0 ? col_make(0, 0, 0) : col_lerp(top, bottom, (float)gy / (8.0f * scale - 1));
                for (int gx = 0; gx < 8 * scale; gx++) {
                    if (font8_pixel(rows, gx / scale, gy / scale)) {
                        fx_put(c, x + n * 8 * scale + gx + off, y + gy + off, col);
                    }
                }
            }
        }
    }
}

void fx_quantize(const fx_canvas_t* c, uint16_t* values, bool dither)
{
    static const uint8_t bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < c->h; y++) {
        float d[4];
        for (int k = 0; k < 4; k++) {
            // The offset decides how a fraction rounds. A channel of 0.5 is 3.5 levels: without
            // dither it becomes 4, with dither half of the 16 offsets give 3 and half give 4.
            d[k] = dither ? ((float)bayer[y & 3][k] + 0.5f) / 16.0f : 0.5f;
        }
        const col_t* row = c->px + (long)y * c->w;
        uint16_t* out = values + (long)y * c->w;
        for (int x = 0; x < c->w; x++) {
            // Levels 0..7: clamp in float before the cut (compiles to min/max, no branches).
            float e = d[x & 3];
            float fr = row[x].r * 7.0f + e, fg = row[x].g * 7.0f + e, fb = row[x].b * 7.0f + e;
            fr = fr > 0.0f ? fr : 0.0f;
            fg = fg > 0.0f ? fg : 0.0f;
            fb = fb > 0.0f ? fb : 0.0f;
            int r = (int)(fr < 7.5f ? fr : 7.5f);
            int g = (int)(fg < 7.5f ? fg : 7.5f);
            int b = (int)(fb < 7.5f ? fb : 7.5f);
            out[x] = (uint16_t)((r << 6) | (g << 3) | b);
        }
    }
}

// Appends a record that changes nothing (the picture stays for one more
// frame) without comparing the whole frame again.
static bool fx_add_same_frame(anim_writer_t* writer)
{
    if (!anim_encode_record(&writer->bytes, NULL, NULL, 0)) {
        return false;
    }
    writer->frames++;
    return true;
}

bool fx_render(anim_bytes_t* out, int w, int h, int frames, int hold, bool dither, fx_draw_fn draw, void* user)
{
    fx_canvas_t canvas = {0, 0, NULL};
    anim_writer_t writer;
    // Zeroed first because anim_writer_destroy runs even when a failed allocation kept
    // anim_writer_create from being called.
    memset(&writer, 0, sizeof writer);
    uint16_t* values = (uint16_t*)calloc((size_t)w * h, sizeof(uint16_t));
    bool ok = values && fx_canvas_create(&canvas, w, h) && anim_writer_create(&writer, w, h);
    for (int f = 0; ok && f < frames; f++) {
        // hold must be at least 1. With 2, frames 0, 2, 4 and so on are painted and each odd frame
        // repeats the one before.
        if (f % hold == 0) {
            draw(user, f, &canvas);
            fx_quantize(&canvas, values, dither);
            ok = anim_writer_add_frame(&writer, values);
        } else {
            ok = fx_add_same_frame(&writer);
        }
    }
    if (ok) {
        *out = writer.bytes;
        // The buffer now belongs to *out, so the writer must let go of it before it is destroyed.
        writer.bytes.data = NULL;
        writer.bytes.size = writer.bytes.capacity = 0;
    }
    anim_writer_destroy(&writer);
    fx_canvas_destroy(&canvas);
    free(values);
    return ok;
}
