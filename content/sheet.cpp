/*
 * Collects pictures and lays them out on one PNG. sheet_add stores a copy, shrunk if it is too
 * wide, so the sheet does not depend on the caller's picture afterwards. sheet_write only reads
 * the sheet and places the copies on shelves in the order they were added. sheet_destroy frees the
 * copies together with the sheet.
 */
#include "content/sheet.h"

#include <string.h>
#include <string>
#include <vector>

#include "content/font8.h"

// The generator's sheet: the checkerboard shows which parts are
// transparent, and only people look at it, so fast compression keeps the
// build quick.
static const sheet_style_t sheet_labelled = {1680, 8, 8, true, 0xFF322C2Cu, 0xFF3E3838u, 3, 1};

// labels[k] belongs to images[k], so the two lists must grow together.
struct sheet_t {
    sheet_style_t style;
    std::vector<std::string> labels;
    std::vector<cimg_t> images;
};

enum { SHEET_LABEL_H = 7 };

// The style is copied into the sheet; null selects the labelled default.
sheet_t* sheet_create(const sheet_style_t* style)
{
    sheet_t* s = new sheet_t();
    s->style = style ? *style : sheet_labelled;
    return s;
}

void sheet_destroy(sheet_t* s)
{
    if (!s)
        return;
    for (cimg_t& i : s->images)
        cimg_destroy(&i);
    delete s;
}

void sheet_add(sheet_t* s, const char* label, const cimg_t* img, int max_w)
{
    if (!img->px)
        return;
    // The smallest whole divisor that fits: a width of 420 with max_w = 200 gives 3, since 420 / 2
    // is still 210.
    int f = 1;
    while (img->w / f > max_w)
        f++;
    // With f = 1 the resize to the same size serves as a plain copy, which sheet_destroy can free.
    cimg_t copy = f > 1 ? cimg_downscale(img, f) : cimg_resize_nearest(img, img->w, img->h);
    s->labels.push_back(label);
    s->images.push_back(copy);
}

static void sheet_text(cimg_t* img, int x, int y, const char* t)
{
    for (; *t; t++, x += 6) {
        int ch = (unsigned char)*t;
        if (ch >= 'a' && ch <= 'z')
            ch -= 32;
        uint8_t rows[8];
        font8_rows(ch, rows);
        // Half-size labels: sample every other pixel of the 8x8 glyph.
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 4; i++)
                if (font8_pixel(rows, i * 2, j * 2) || font8_pixel(rows, i * 2 + 1, j * 2))
                    cimg_set(img, x + i, y + j, 255, 255, 160, 255);
    }
}

bool sheet_write(const sheet_t* s, const char* path)
{
    const sheet_style_t* st = &s->style;
    const int W = st->width, m = st->margin, gap = st->gap, label_h = st->labels ? SHEET_LABEL_H : 0;
    // Shelf packing in insertion order.
    std::vector<int> xs, ys;
    int x = m, y = m, shelf = 0;
    for (const cimg_t& i : s->images) {
        // With width 1680 and margin and gap 8, pictures 420 wide start at 8, 436 and 864. A
        // fourth at 1292 would need 1720, so it opens a new shelf.
        if (x + i.w + m > W) {
            x = m;
            y += shelf + gap + label_h;
            shelf = 0;
        }
        xs.push_back(x);
        ys.push_back(y + label_h);
        x += i.w + gap;
        if (i.h > shelf)
            shelf = i.h;
    }
    int H = y + label_h + shelf + m;
    cimg_t sheet = cimg_create(W, H);
    if (!sheet.px)
        return false;
    for (int j = 0; j < H; j++)
        for (int i = 0; i < W; i++) {
            // The word is copied as it lies in memory: on a little-endian machine 0xFF322C2C
            // becomes the bytes 2C 2C 32 FF, alpha last.
            uint32_t back = ((i / 8 + j / 8) & 1) ? st->back_b : st->back_a;
            memcpy(cimg_at(&sheet, i, j), &back, 4);
        }
    for (size_t k = 0; k < s->images.size(); k++) {
        cimg_over(&sheet, &s->images[k], xs[k], ys[k]);
        if (st->labels)
            sheet_text(&sheet, xs[k], ys[k] - label_h + 1, s->labels[k].c_str());
    }
    bool ok = cimg_write_png_channels(&sheet, path, st->channels, st->png_level);
    cimg_destroy(&sheet);
    return ok;
}
