/*
 * Computes the constant data of a fire effect: palette, scroller text, font, overlay picture, the
 * fire cells of a word and a wave table. The public functions keep no state and can be called in
 * any order, but their results belong together. The overlay stores palette numbers that get their
 * colours from burn_palette, and the scroller text stores glyph numbers that index the table from
 * burn_font_columns. FIRE_WORD is produced twice, as overlay pixels and as fire cells, from the
 * same scale and row so that the two shapes match.
 */
#include "productions/dos/burn_art.h"

#include <ctype.h>
#include <math.h>
#include <string.h>

#include "catalog/catalog.h"
#include "content/font8.h"

namespace {

// Index into catalog_productions of the entry whose title opens the scroller, so it has to follow
// any reordering of that table.
enum { PREVIEW_BURNING = 9 };

const char* const TITLE_WORD = "BURNING";
const char* const FIRE_WORD = "BYTES";
// WORD_SCALE and WORD_ROW count fire cells; burn_overlay_runs doubles both to get screen pixels.
enum { TITLE_SCALE = 3, TITLE_Y = 8, WORD_SCALE = 2, WORD_ROW = 58 };

// The flames use the colour stops of the menu's preview of this production.
const uint32_t FLAME_STOPS[] = {0x000000, 0x200000, 0x800000, 0xE02000, 0xFF8000, 0xFFD040, 0xFFFFC0};
const uint32_t TITLE_STOPS[] = {0xFFFFE8, 0xFFE060, 0xFF9820, 0xD03008};
const uint32_t WORD_STOPS[] = {0xFFFFF0, 0xFFF8C0, 0xFFE070, 0xFFC030};
const uint32_t SCROLL_STOPS[] = {0xD8F0FF, 0xFFFFFF, 0x70A8FF, 0x2840C0};

// Credits and greetings of the 1996 release. Upper case: the scroller has
// the font's capitals, digits and punctuation only.
const char* const CREDIT_PARTS[] = {
    "Morvane's first production for the PC, released at the Attic Summer meeting.",
    "Code by Kestrel, who swore he would never touch an x86. Fire tuned by Orrin until the "
    "flames looked hot enough to toast bread.",
    "Logo by Pella. AdLib music by Salvia, typed in on the party place with headphones on.",
    "320 x 200 pixels, 256 colours, seventy frames a second and not one byte of it wasted.",
    "Greetings to Lowland Crew, Northwind, Blue Arc, Glowbyte, the Quiet Ones, Paper Moon, "
    "Cobalt Sisters, Tundra, Fjord Systems, Ember and Ash, Nova Drift and Cold Coffee Crew.",
    "Press Escape to leave the fire and go back to DOS.",
};

// The VGA DAC takes six bits per channel, so the low two are dropped: 0xE0 becomes 56.
void put_dac(uint8_t* out, uint32_t rgb)
{
    out[0] = (uint8_t)(((rgb >> 16) & 0xFF) >> 2);
    out[1] = (uint8_t)(((rgb >> 8) & 0xFF) >> 2);
    out[2] = (uint8_t)((rgb & 0xFF) >> 2);
}

// Colour at t (0-1) along evenly spaced stops.
uint32_t ramp(const uint32_t* stops, int n, float t)
{
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    // With 7 stops, t = 0.25 gives position 1.5, halfway from stop 1 to stop 2: 0x200000 and
    // 0x800000 mix to 0x500000.
    float pos = t * (float)(n - 1);
    int i = (int)pos;
    // At t = 1 there is no stop to the right to blend with.
    if (i >= n - 1)
        return stops[n - 1];
    float f = pos - (float)i;
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        float a = (float)((stops[i] >> shift) & 0xFF), b = (float)((stops[i + 1] >> shift) & 0xFF);
        out |= (uint32_t)lroundf(a + (b - a) * f) << shift;
    }
    return out;
}

} // namespace

void burn_palette(uint8_t out[768])
{
    // Entries that nothing below sets stay black.
    memset(out, 0, 768);
    int flames = (int)(sizeof FLAME_STOPS / sizeof FLAME_STOPS[0]);
    for (int h = 0; h <= BURN_HEAT_MAX; h++) {
        put_dac(out + 3 * h, ramp(FLAME_STOPS, flames, (float)h / BURN_HEAT_MAX));
    }
    // One entry for each of the title's 24 pixel rows, matching the way overlay_word counts up
    // from its face colour.
    for (int r = 0; r < 8 * TITLE_SCALE; r++) {
        put_dac(out + 3 * (BURN_PAL_TITLE + r), ramp(TITLE_STOPS, 4, (float)r / (8 * TITLE_SCALE - 1)));
    }
    put_dac(out + 3 * BURN_PAL_TITLE_EDGE, 0x701800);
    put_dac(out + 3 * BURN_PAL_TITLE_SHADOW, 0x280400);
    for (int r = 0; r < 16; r++) {
        put_dac(out + 3 * (BURN_PAL_SCROLL + r), ramp(SCROLL_STOPS, 4, (float)r / 15));
    }
    put_dac(out + 3 * BURN_PAL_SCROLL_SHADOW, 0x000010);
    // The word's colours go round once, white-hot to orange and back, so the
    // program can roll them up through the letters like rising heat.
    for (int r = 0; r < BURN_WORD_COLOURS; r++) {
        // t is 0 at r = 0, reaches 1 halfway and comes back, so the last colour leads into the
        // first without a jump when the range is rolled.
        float t = 0.5f - 0.5f * cosf(2.0f * (float)M_PI * (float)r / BURN_WORD_COLOURS);
        put_dac(out + 3 * (BURN_PAL_WORD + r), ramp(WORD_STOPS, 4, t));
    }
    put_dac(out + 3 * BURN_PAL_WORD_EDGE, 0x902000);
}

std::string burn_scroll_text(void)
{
    // A screen's width of blanks first, so the title comes in from the right
    // at the start and the text has a pause before it comes round again.
    std::string s(BURN_SCREEN_W / 16, ' ');
    s += catalog_productions[PREVIEW_BURNING].title;
    for (const char* part : CREDIT_PARTS) {
        s += "      ";
        s += part;
    }
    std::string out;
    for (char ch : s) {
        // The cast keeps bytes above 127 from reaching toupper as negative values.
        int up = toupper((unsigned char)ch);
        // Characters become glyph numbers, 'A' (65) being 33, and whatever the font lacks becomes
        // 0, the blank. The string is therefore full of zero bytes and must be read by its size,
        // not as a C string.
        out += (char)(up >= 32 && up < 32 + BURN_GLYPHS ? up - 32 : 0);
    }
    return out;
}

void burn_font_columns(uint8_t out[BURN_GLYPHS * 8])
{
    for (int g = 0; g < BURN_GLYPHS; g++) {
        uint8_t rows[8];
        if (!font8_rows(32 + g, rows))
            memset(rows, 0, sizeof rows);
        for (int x = 0; x < 8; x++) {
            // The font is turned on its side: one byte per column, with the top row in bit 0. A
            // column lit in its first and last rows is 0x81.
            uint8_t bits = 0;
            for (int y = 0; y < 8; y++) {
                if (font8_pixel(rows, x, y))
                    bits |= (uint8_t)(1u << y);
            }
            out[g * 8 + x] = bits;
        }
    }
}

namespace {

// A word in the house font at a whole-number scale on the overlay: face
// colours from `face` down its rows, a one-pixel dark edge around it and,
// when `shadow` is not 0, a shadow down and to the right.
void overlay_word(uint8_t* pic, const char* word, int scale, int top, int face, int edge, int shadow)
{
    int len = (int)strlen(word), w = len * 8 * scale, h = 8 * scale;
    int x0 = (BURN_SCREEN_W - w) / 2;
    // Tells whether a screen pixel belongs to a letter, and answers false outside the word, so the
    // edge and shadow tests can probe past its borders. At scale 3, gx = 31 is letter 1, column 7
    // / 3 = 2.
    auto ink = [&](int x, int y) {
        int gx = x - x0, gy = y - top;
        if (gx < 0 || gx >= w || gy < 0 || gy >= h)
            return false;
        uint8_t rows[8];
        if (!font8_rows(word[gx / (8 * scale)], rows))
            return false;
        return font8_pixel(rows, (gx % (8 * scale)) / scale, gy / scale);
    };
    // The extra rows make room for the edge above and the shadow below. `top` must be at least 1,
    // because the row above it is written too.
    for (int y = top - 1; y < top + h + 4 && y < BURN_SCREEN_H; y++) {
        for (int x = 0; x < BURN_SCREEN_W; x++) {
            uint8_t* p = pic + y * BURN_SCREEN_W + x;
            if (ink(x, y)) {
                *p = (uint8_t)(face + y - top);
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1; dy++) {
                for (int dx = -1; dx <= 1; dx++) {
                    near = near || ink(x + dx, y + dy);
                }
            }
            // The first match wins: letter, then edge, then shadow, so the shadow shows only where
            // neither of the others is. Probing two and three pixels up and left makes it reach
            // past the one-pixel edge.
            if (near)
                *p = (uint8_t)edge;
            else if (shadow && (ink(x - 3, y - 3) || ink(x - 2, y - 2)))
                *p = (uint8_t)shadow;
        }
    }
}

} // namespace

// Packs the overlay's non-zero pixels as runs: a 16-bit screen offset, low byte first, a length
// byte and then the pixels. The offset 0xFFFF ends the list, so the picture must stay small enough
// never to reach it.
std::vector<uint8_t> burn_overlay_runs(void)
{
    // 0 means nothing to draw here, so the overlay cannot use palette entry 0 as a colour.
    std::vector<uint8_t> pic(BURN_SCREEN_W * BURN_SCREEN_H, 0);
    overlay_word(pic.data(), TITLE_WORD, TITLE_SCALE, TITLE_Y, BURN_PAL_TITLE, BURN_PAL_TITLE_EDGE,
                 BURN_PAL_TITLE_SHADOW);
    overlay_word(pic.data(), FIRE_WORD, 2 * WORD_SCALE, 2 * WORD_ROW, BURN_PAL_WORD, BURN_PAL_WORD_EDGE, 0);
    std::vector<uint8_t> out;
    for (int y = 0; y < BURN_SCREEN_H; y++) {
        const uint8_t* row = pic.data() + y * BURN_SCREEN_W;
        for (int x = 0; x < BURN_SCREEN_W;) {
            if (!row[x]) {
                x++;
                continue;
            }
            int run = 0;
            // The length has to fit a byte, so 300 pixels in a row become a run of 255 and one of
            // 45.
            while (x + run < BURN_SCREEN_W && row[x + run] && run < 255)
                run++;
            uint16_t at = (uint16_t)(y * BURN_SCREEN_W + x);
            out.push_back((uint8_t)(at & 0xFF));
            out.push_back((uint8_t)(at >> 8));
            out.push_back((uint8_t)run);
            out.insert(out.end(), row + x, row + x + run);
            x += run;
        }
    }
    out.push_back(0xFF);
    out.push_back(0xFF);
    return out;
}

// Lists the fire-buffer offsets covered by FIRE_WORD, row by row from the top. Each font pixel
// becomes a 2 x 2 block of cells, and the word is centred as in the overlay.
std::vector<uint16_t> burn_word_cells(void)
{
    std::vector<uint16_t> out;
    int len = (int)strlen(FIRE_WORD), cell = 8 * WORD_SCALE;
    int x0 = (BURN_FIRE_W - len * cell) / 2;
    for (int y = 0; y < cell; y++) {
        for (int x = 0; x < len * cell; x++) {
            uint8_t rows[8];
            if (font8_rows(FIRE_WORD[x / cell], rows) && font8_pixel(rows, (x % cell) / WORD_SCALE, y / WORD_SCALE)) {
                out.push_back((uint16_t)((WORD_ROW + y) * BURN_FIRE_W + x0 + x));
            }
        }
    }
    return out;
}

void burn_wave(uint8_t out[256])
{
    for (int i = 0; i < 256; i++) {
        double s = sin(2.0 * M_PI * i / 256.0);
        // Shifts the sine to 0..BURN_WAVE_DEPTH: entry 0 is half the depth, 64 the full depth and
        // 192 is 0. The 256 entries make one full period, so a byte index wraps smoothly.
        out[i] = (uint8_t)lround((s + 1.0) * 0.5 * BURN_WAVE_DEPTH);
    }
}
