// The item texts below the More screen's landscape: each character fades in
// from red through yellow to white, one after the other, and fades out
// through cyan and blue to black.
#include <string.h>

#include "menu/more/menu_more.h"

// Colours are 0xRGB with 3 bits per channel. Both ramps are walked from the last entry to the
// first, since the text counters fall: this one goes from black to white, ramp_out from white to
// black.
const uint16_t ramp_in[MENU_MORE_RAMP_LENGTH] = {
    0x777, 0x776, 0x775, 0x774, 0x773, 0x772, 0x771, 0x770, 0x760, 0x750, 0x740,
    0x730, 0x720, 0x710, 0x700, 0x600, 0x500, 0x400, 0x300, 0x200, 0x100, 0x000,
};

const uint16_t ramp_out[MENU_MORE_RAMP_LENGTH] = {
    0x000, 0x001, 0x002, 0x003, 0x004, 0x005, 0x006, 0x007, 0x017, 0x027, 0x037,
    0x047, 0x057, 0x067, 0x077, 0x177, 0x277, 0x377, 0x477, 0x577, 0x677, 0x777,
};

enum {
    MENU_MORE_GLYPH = 8,       // glyph size in pixels
    MENU_MORE_GLYPH_CELL = 16, // cell size on the font sheet
    MENU_MORE_GLYPHS_PER_ROW = 20,
    MENU_MORE_GLYPH_INK = 128, // a glyph pixel is set when its red byte is above this
    MENU_MORE_ST_LEVEL = 36,   // byte per step of a 3-bit channel
};

// Indexes run past both ends by design: characters still waiting lie beyond the last entry,
// finished ones below 0, and each holds the colour at its end.
static inline uint16_t menu_ramp_colour(const uint16_t* ramp, int32_t index)
{
    return ramp[index < 0 ? 0 : index >= MENU_MORE_RAMP_LENGTH ? MENU_MORE_RAMP_LENGTH - 1 : index];
}

static inline int32_t menu_st_brightness(uint16_t colour)
{
    return (colour >> 8 & 7) + (colour >> 4 & 7) + (colour & 7);
}

// 0xRGB with 3 bits per channel as a pixel with alpha 0.
static inline uint32_t menu_st_pixel(uint16_t colour)
{
    // The top level 7 becomes 7 * 36 = 252. For 0x750 the bytes are red 252, green 180 and blue 0,
    // with red lowest.
    const uint32_t red = (uint32_t)(colour >> 8 & 7) * MENU_MORE_ST_LEVEL;
    const uint32_t green = (uint32_t)(colour >> 4 & 7) * MENU_MORE_ST_LEVEL;
    const uint32_t blue = (uint32_t)(colour & 7) * MENU_MORE_ST_LEVEL;
    return red | green << 8 | blue << 16;
}

static void menu_more_glyph(uint32_t* scene, int32_t cell, int32_t x, int32_t y, const image_t* font, uint32_t pixel)
{
    // Cells count from the space character. "A" is cell 33, so column 13 of row 1, at pixel 208,
    // 16 on the sheet; only the top left 8 x 8 of the cell is read.
    const int32_t left = cell % MENU_MORE_GLYPHS_PER_ROW * MENU_MORE_GLYPH_CELL;
    const int32_t top = cell / MENU_MORE_GLYPHS_PER_ROW * MENU_MORE_GLYPH_CELL;
    for (int32_t gy = 0; gy < MENU_MORE_GLYPH; gy++) {
        const int32_t sy = y + gy;
        if (sy < 0 || sy >= MENU_MORE_SCENE_HEIGHT)
            continue;
        for (int32_t gx = 0; gx < MENU_MORE_GLYPH; gx++) {
            const int32_t sx = x + gx;
            if (sx < 0 || sx >= MENU_MORE_SCENE_WIDTH)
                continue;
            if ((image_pixel(font, left + gx, top + gy) & 0xFF) > MENU_MORE_GLYPH_INK)
                scene[sy * MENU_MORE_SCENE_WIDTH + sx] = pixel;
        }
    }
}

void menu_ramp_text(uint32_t* scene, const char* text, int32_t x, int32_t y, const image_t* font, int32_t i1,
                    int32_t i2)
{
    // Each character's indexes are one higher than those of the character before it, so it reaches
    // the same colour later, which makes the fade run along the text. Characters the font lacks,
    // lowercase included, draw nothing but still take up their place and their turn.
    for (const unsigned char* c = (const unsigned char*)text; *c; c++, x += MENU_MORE_GLYPH, i1++, i2++) {
        if (*c < ' ' || *c > 'Z')
            continue;
        const uint16_t in = menu_ramp_colour(ramp_in, i1);
        const uint16_t out = menu_ramp_colour(ramp_out, i2);
        // Black means absent: skipping it leaves the scene as it is instead of stamping black
        // letters.
        if (in == 0 || out == 0)
            continue;
        // The darker ramp wins, so while one rests at white the other sets the colour: 0x750 (sum
        // 12) against 0x777 (sum 21) gives 0x750.
        const uint16_t colour = menu_st_brightness(out) < menu_st_brightness(in) ? out : in;
        menu_more_glyph(scene, *c - ' ', x, y, font, menu_st_pixel(colour));
    }
}

static int32_t menu_more_entry_length(const catalog_guest_t* entry)
{
    return (int32_t)(strlen(entry->line1) + strlen(entry->line2) + strlen(entry->line3));
}

// The fade runs until a0 reaches minus the length. With 40 characters the last one is then at -40
// + 39 = -1, held at the first entry, so the whole text is white. Equal a2 and a3 keep the fade
// out at rest.
void menu_more_text_reveal(menu_more_text_t* text, const catalog_guest_t* entry)
{
    text->shown = 1;
    text->a0 = MENU_MORE_RAMP_START;
    text->a1 = -menu_more_entry_length(entry);
    text->a2 = MENU_MORE_RAMP_START;
    text->a3 = MENU_MORE_RAMP_START;
}

// a0 and a1 are left alone on purpose: menu_more_texts_advance moves a2 only once a0 has arrived,
// so a text hidden halfway through its reveal finishes fading in before it fades out.
void menu_more_text_hide(menu_more_text_t* text, const catalog_guest_t* entry)
{
    text->shown = 0;
    text->a2 = MENU_MORE_RAMP_START;
    text->a3 = -menu_more_entry_length(entry);
}

void menu_more_texts_advance(menu_more_t* more)
{
    for (menu_more_text_t& text : more->texts) {
        if (text.a0 > text.a1)
            text.a0 -= MENU_MORE_RAMP_STEP;
        else if (text.a2 > text.a3)
            text.a2 -= MENU_MORE_RAMP_STEP;
    }
}

void menu_more_texts_draw(menu_more_t* more)
{
    const int32_t rows[3] = {MENU_MORE_TEXT_ROW1, MENU_MORE_TEXT_ROW2, MENU_MORE_TEXT_ROW3};
    for (int32_t e = 0; e < CATALOG_GUEST_COUNT; e++) {
        const menu_more_text_t* text = &more->texts[e];
        // The three lines fade as one text: each continues where the one above ends.
        const catalog_guest_t* entry = &catalog_guests[e];
        const char* lines[3] = {entry->line1, entry->line2, entry->line3};
        int32_t before = 0;
        for (int32_t i = 0; i < 3; i++) {
            const int32_t length = (int32_t)strlen(lines[i]);
            // Centred by half a glyph, 4 pixels, per character: a line of 10 starts at 160 - 40 =
            // 120.
            menu_ramp_text(more->scene, lines[i], MENU_MORE_SCENE_WIDTH / 2 - MENU_MORE_GLYPH / 2 * length, rows[i],
                           &more->pictures.font, text->a0 + before, text->a2 + before);
            before += length;
        }
    }
}
