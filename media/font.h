#pragma once
// The two bitmap fonts of the main menu: the 64 x 64 scroller font, run
// across a 420 x 64 strip, and the 8 x 8 title font used as a colour mask.
#include <stddef.h>
#include <stdint.h>

#include "media/image.h"

enum {
    FONT_STRIP_WIDTH = 420,
    FONT_STRIP_HEIGHT = 64,
    FONT_SCROLL_GLYPH = 64, // glyph cell of the scroller sheet
    FONT_SCROLL_STEP = 4,   // pixels per frame
    FONT_BLANK_GLYPH = 33,
    FONT_TITLE_GLYPH = 8,
    FONT_TITLE_CELL = 16,
    // The sheets that hold every glyph: the scroller's 62 glyphs 5 to a row
    // in 13 rows, the title font's bytes 32..90 20 cells to a row, the last
    // ("Z", cell 58) ending on row 40.
    FONT_SCROLL_SHEET_WIDTH = 5 * FONT_SCROLL_GLYPH,
    FONT_SCROLL_SHEET_HEIGHT = 13 * FONT_SCROLL_GLYPH,
    FONT_TITLE_SHEET_WIDTH = 20 * FONT_TITLE_CELL,
    FONT_TITLE_SHEET_HEIGHT = (90 - 32) / 20 * FONT_TITLE_CELL + FONT_TITLE_GLYPH,
};

typedef struct font_scroller_t {
    const char* text; // NUL-terminated; NULL or empty scrolls blanks
    int32_t position; // in pixels
} font_scroller_t;

// Glyph number of a byte in the scroller's charmap; the blank for unknown bytes.
int32_t font_scroller_glyph(uint8_t ch);

// One frame: moves the strip (FONT_STRIP_WIDTH x FONT_STRIP_HEIGHT pixels) 4
// pixels left and draws the next 4 columns of the current glyph from the
// sheet, copied as they are. Sheet pixels outside a too-small sheet come out 0.
void font_scroller_step(font_scroller_t* scroller, uint32_t* strip, const image_t* sheet);

// Draws text with the 8 x 8 title font: glyphs for bytes 32..90 only, each
// sheet pixel with red above 128 sets the target to `colour`; every byte moves
// the pen 8 pixels. Clipped pixel by pixel to the buffer.
void font_draw_text8(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y, const char* text,
                     const image_t* sheet, uint32_t colour);

// Reads a whole text file as text (CR LF becomes one line end) with a NUL
// added; malloc'd, free with free(). A missing or empty file logs one line
// and gives an empty string (never NULL unless memory runs out).
char* font_read_text(const char* path);
// The same conversion in place over `size` malloc'd bytes followed by room
// for one more (as media_read_file gives them); returns them as the text.
char* font_text_from_bytes(uint8_t* bytes, size_t size);
