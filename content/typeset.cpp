/*
 * Turns one line of text into a field of pixel coverage and, on request, a second field telling
 * which letter owns each pixel. Letters are laid out as bitmaps with their own widths, then
 * sampled on a grid three times as fine, where wave, shear and scale are undone for each sample.
 * The smooth result is blurred and compared with a weight, and nine samples are counted into each
 * final pixel.
 */
#include "content/typeset.h"

#include <math.h>
#include <string.h>
#include <vector>

#include "content/display_face.h"
#include "content/font8.h"

// Fields not set here stay zero, which means house font, upright, no wave and no rounding. The
// text is kept by pointer, so it must live until the render.
typeset_t typeset_default(const char* text, float sx, float sy)
{
    typeset_t t;
    memset(&t, 0, sizeof t);
    t.text = text;
    t.scale_x = sx;
    t.scale_y = sy;
    t.spacing = 1.0f;
    t.weight = 0.5f;
    t.margin = 4;
    return t;
}

typedef struct typeset_letter_t {
    uint16_t rows[DISPLAY_FACE_ROWS]; // bit 15 = leftmost column
    float x, y;                       // pixel position of cell column c0, row 0
    int c0, c1;                       // used columns
} typeset_letter_t;

static float typeset_cell(const typeset_letter_t* l, int cx, int cy)
{
    if (cx < l->c0 - 1 || cx > l->c1 + 1)
        return 0.0f;
    // Blending asks for neighbours past the grid; without this test, column 16 would shift by -1.
    if (cx < 0 || cx > 15 || cy < 0 || cy >= DISPLAY_FACE_ROWS)
        return 0.0f;
    return ((l->rows[cy] >> (15 - cx)) & 1) ? 1.0f : 0.0f;
}

// The caller owns the returned field and, if letter is not null, the one stored there. Letter
// numbers skip blanks: in "A B" the B is 1, and -1 marks bare pixels.
fld_t typeset_render(const typeset_t* t, fld_t* letter)
{
    std::vector<typeset_letter_t> letters;
    float pen = 0;
    bool descends = false;
    int n = (int)strlen(t->text);
    for (int i = 0; i < n; i++) {
        typeset_letter_t l;
        memset(&l, 0, sizeof l);
        int width = 0;
        if (!(t->display_face && display_face_rows((unsigned char)t->text[i], l.rows, &width))) {
            uint8_t small[8];
            font8_rows((unsigned char)t->text[i], small);
            for (int y = 0; y < 8; y++)
                l.rows[y] = (uint16_t)(small[y] << 8);
        }
        // Bounds no glyph can have; if c1 is still -1 after the scan, the character has no ink and
        // only moves the pen.
        l.c0 = 16;
        l.c1 = -1;
        for (int y = 0; y < DISPLAY_FACE_ROWS; y++)
            for (int x = 0; x < 16; x++)
                if ((l.rows[y] >> (15 - x)) & 1) {
                    if (x < l.c0)
                        l.c0 = x;
                    if (x > l.c1)
                        l.c1 = x;
                    if (y == 7 && !t->display_face)
                        descends = true;
                }
        if (l.c1 < 0) {
            pen += 4 * t->scale_x;
            continue;
        }
        l.x = pen;
        l.y = t->wave_amp * sinf(i * t->wave_freq);
        letters.push_back(l);
        // Advances by inked columns, not cell width: columns 2 to 6 with spacing 1 make 6 cells.
        pen += (l.c1 - l.c0 + 1 + t->spacing) * t->scale_x;
    }
    pen -= t->spacing * t->scale_x;
    float text_h = (t->display_face ? DISPLAY_FACE_ROWS : descends ? 8 : 7) * t->scale_y;
    float slant = fabsf(t->shear) * text_h;
    int w = (int)ceilf(pen + slant) + 2 * t->margin;
    int h = (int)ceilf(text_h + 2 * t->wave_amp) + 2 * t->margin;
    const int ss = 3;
    fld_t hi = fld_create(w * ss, h * ss);
    fld_t hil = fld_create(w * ss, h * ss);
    // Positive shear moves lower rows to the left, so the origin shifts right by the full slant to
    // make room for them.
    float ox = (float)t->margin + (t->shear > 0 ? slant : 0), oy = (float)t->margin + t->wave_amp;
    for (int Y = 0; Y < hi.h; Y++)
        for (int X = 0; X < hi.w; X++) {
            float px = (X + 0.5f) / ss, py = (Y + 0.5f) / ss;
            float best = 0, who = -1;
            for (size_t k = 0; k < letters.size(); k++) {
                const typeset_letter_t* l = &letters[k];
                float ly = py - oy - l->y;
                float lx = px - ox - l->x + t->shear * ly;
                // The half puts whole numbers at cell centres: half a cell into the letter, u is
                // c0.
                float u = lx / t->scale_x + l->c0 - 0.5f, v = ly / t->scale_y - 0.5f;
                if (u < l->c0 - 2 || u > l->c1 + 2 || v < -2 || v > DISPLAY_FACE_ROWS + 1)
                    continue;
                int iu = (int)floorf(u), iv = (int)floorf(v);
                float fu = u - iu, fv = v - iv;
                float a = typeset_cell(l, iu, iv), b = typeset_cell(l, iu + 1, iv);
                float c = typeset_cell(l, iu, iv + 1), d = typeset_cell(l, iu + 1, iv + 1);
                // Between a set and an empty cell the blend passes 0.5 at their border, so weight
                // 0.5 keeps straight strokes as wide as drawn and a lower one thickens them.
                float val = (a + (b - a) * fu) * (1 - fv) + (c + (d - c) * fu) * fv;
                if (val > best) {
                    best = val;
                    who = (float)k;
                }
            }
            *fld_ref(&hi, X, Y) = best;
            *fld_ref(&hil, X, Y) = who;
        }
    // Roundness 0.35 at scales 6 and 9 gives 2.1 + 0.5, cut to 2. Only hi is blurred, since
    // averaged letter numbers would name the wrong letter.
    int blur = (int)(t->roundness * fminf(t->scale_x, t->scale_y) * ss / 3.0f + 0.5f);
    fld_blur(&hi, blur);
    fld_t cov = fld_create(w, h);
    if (letter)
        *letter = fld_create(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int hits = 0;
            float who = -1;
            for (int j = 0; j < ss; j++)
                for (int i = 0; i < ss; i++) {
                    float v = fld_get(&hi, x * ss + i, y * ss + j);
                    if (v >= t->weight) {
                        hits++;
                        who = fld_get(&hil, x * ss + i, y * ss + j);
                    }
                }
            *fld_ref(&cov, x, y) = hits / (float)(ss * ss);
            if (letter)
                *fld_ref(letter, x, y) = hits ? who : -1.0f;
        }
    fld_destroy(&hi);
    fld_destroy(&hil);
    return cov;
}
