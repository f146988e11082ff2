#include "content/sheet.h"

#include <string>
#include <vector>

#include "content/draw.h"
#include "content/font8.h"

#include <stb_image_write.h>

struct sheet_t {
    std::vector<std::string> labels;
    std::vector<cimg_t> images;
};

sheet_t *sheet_create(void) { return new sheet_t(); }

void sheet_destroy(sheet_t *s)
{
    if (!s) return;
    for (cimg_t &i : s->images) cimg_destroy(&i);
    delete s;
}

void sheet_add(sheet_t *s, const char *label, const cimg_t *img, int max_w)
{
    if (!img->px) return;
    int f = 1;
    while (img->w / f > max_w) f++;
    cimg_t copy = f > 1 ? cimg_downscale(img, f) : cimg_resize_nearest(img, img->w, img->h);
    s->labels.push_back(label);
    s->images.push_back(copy);
}

static void sheet_text(cimg_t *img, int x, int y, const char *t)
{
    for (; *t; t++, x += 6) {
        int ch = (unsigned char)*t;
        if (ch >= 'a' && ch <= 'z') ch -= 32;
        uint8_t rows[8];
        font8_rows(ch, rows);
        // Half-size labels: sample every other pixel of the 8x8 glyph.
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 4; i++)
                if (font8_pixel(rows, i * 2, j * 2) || font8_pixel(rows, i * 2 + 1, j * 2))
                    cimg_set(img, x + i, y + j, 255, 255, 160, 255);
    }
}

bool sheet_write(const sheet_t *s, const char *path)
{
    const int W = 1680, gap = 8, label_h = 7;
    // Shelf packing in insertion order.
    std::vector<int> xs, ys;
    int x = gap, y = gap, shelf = 0;
    for (const cimg_t &i : s->images) {
        if (x + i.w + gap > W) { x = gap; y += shelf + gap + label_h; shelf = 0; }
        xs.push_back(x); ys.push_back(y + label_h);
        x += i.w + gap;
        if (i.h > shelf) shelf = i.h;
    }
    int H = y + shelf + gap + label_h;
    cimg_t sheet = cimg_create(W, H);
    for (int j = 0; j < H; j++)
        for (int i = 0; i < W; i++) {
            // Grey checkerboard shows which parts are transparent.
            int v = ((i / 8 + j / 8) & 1) ? 56 : 44;
            cimg_set(&sheet, i, j, v, v, v + 6, 255);
        }
    for (size_t k = 0; k < s->images.size(); k++) {
        cimg_over(&sheet, &s->images[k], xs[k], ys[k]);
        sheet_text(&sheet, xs[k], ys[k] - label_h + 1, s->labels[k].c_str());
    }
    // Only people look at the sheet: fast compression keeps the build quick.
    int level = stbi_write_png_compression_level;
    stbi_write_png_compression_level = 1;
    bool ok = cimg_write_png_rgb(&sheet, path);
    stbi_write_png_compression_level = level;
    cimg_destroy(&sheet);
    return ok;
}
