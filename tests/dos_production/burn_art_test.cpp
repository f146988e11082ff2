// Burning Bytes' pictures and texts: what the program draws must fit the
// screen, keep out of each other's way and show only what the font has.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "productions/dos/burn_art.h"

namespace {

// Checks the generated picture data, scroll text, font and palette against the limits of the
// screen and of each other. overlay_runs decodes the overlay's byte stream: a 16-bit little-endian
// screen position, a length byte, then that many pixel bytes, repeated until the position 0xFFFF.
// Two tests build on the decoded runs, one for their placement and one to repaint the overlay and
// look up the colour above each fed heat cell.
struct run_t {
    int at, len;
};

std::vector<run_t> overlay_runs(const std::vector<uint8_t>& bytes, bool* ended)
{
    std::vector<run_t> out;
    *ended = false;
    size_t i = 0;
    while (i + 2 <= bytes.size()) {
        int at = bytes[i] | bytes[i + 1] << 8;
        // The end marker counts only when it is the last two bytes; with data after it, ended
        // stays false.
        if (at == 0xFFFF) {
            *ended = i + 2 == bytes.size();
            break;
        }
        if (i + 3 > bytes.size())
            break;
        int len = bytes[i + 2];
        out.push_back(run_t {at, len});
        // A run whose pixels are cut short is still listed, but i then lies past the end, so the
        // loop stops with ended false.
        i += 3 + (size_t)len;
    }
    return out;
}

TEST(BurnArt, TheScrollerOpensWithTheMenusTitleAndHasOnlyDrawableLetters)
{
    std::string text = burn_scroll_text();
    uint8_t font[BURN_GLYPHS * 8];
    burn_font_columns(font);
    std::string shown;
    for (char g : text) {
        // The text holds glyph numbers, not ASCII: a glyph is its character code less 32, so 'A'
        // (65) is stored as 33 and a space as 0.
        int glyph = (unsigned char)g;
        ASSERT_LT(glyph, BURN_GLYPHS) << "the program's text ends at the first 0xFF";
        shown += (char)(32 + glyph);
        bool blank = true;
        for (int x = 0; x < 8; x++) {
            blank = blank && font[glyph * 8 + x] == 0;
        }
        EXPECT_EQ(blank, glyph == 0) << "'" << (char)(32 + glyph) << "' would scroll past as a gap";
    }
    // A screen's width (20 letters of 16 pixels) of blanks, then the title.
    const char* title = catalog_productions[9].title;
    EXPECT_EQ(shown.compare(0, 20, std::string(20, ' ')), 0) << "the text enters from the right";
    EXPECT_EQ(shown.compare(20, strlen(title), title), 0) << shown.substr(0, 60);
    EXPECT_NE(shown.find("ESCAPE"), std::string::npos) << "the text tells how to leave";
}

TEST(BurnArt, OverlayStaysOnScreenAndClearOfTheScroller)
{
    bool ended = false;
    std::vector<run_t> runs = overlay_runs(burn_overlay_runs(), &ended);
    ASSERT_TRUE(ended) << "the run list ends with 0xFFFF and nothing after it";
    ASSERT_FALSE(runs.empty());
    // The scroller's band: its wave, two lines of shadow, 16 lines of letters.
    int band_top = BURN_SCROLL_Y, band_end = BURN_SCROLL_Y + BURN_WAVE_DEPTH + 16 + 2;
    bool title = false, word = false;
    for (const run_t& r : runs) {
        // A run's position counts pixels row by row from the top left, so the quotient is the line
        // and the remainder the column.
        int y = r.at / BURN_SCREEN_W, x = r.at % BURN_SCREEN_W;
        ASSERT_GT(r.len, 0);
        EXPECT_LE(x + r.len, BURN_SCREEN_W) << "a run wraps into the next line at y " << y;
        EXPECT_LT(y, BURN_SCREEN_H);
        EXPECT_TRUE(y < band_top || y >= band_end) << "the overlay covers the scroller at y " << y;
        title = title || y < band_top;
        word = word || y >= band_end;
    }
    EXPECT_TRUE(title && word) << "the title above the scroller, the word below it";
}

TEST(BurnArt, TheFlamesRiseFromUnderTheWord)
{
    // Every fed heat cell (2 x 2 pixels) lies under a pixel of the word.
    bool ended = false;
    std::vector<uint8_t> bytes = burn_overlay_runs();
    std::vector<run_t> runs = overlay_runs(bytes, &ended);
    std::vector<uint8_t> covered(BURN_SCREEN_W * BURN_SCREEN_H, 0);
    size_t i = 0;
    for (const run_t& r : runs) {
        for (int k = 0; k < r.len; k++) {
            // i follows the same stream in step with the runs; the 3 skips the position and length
            // bytes in front of the pixels.
            covered[r.at + k] = bytes[i + 3 + k];
        }
        i += 3 + (size_t)r.len;
    }
    std::vector<uint16_t> cells = burn_word_cells();
    // Without a minimum count, an empty cell list would pass the loop below unchecked.
    ASSERT_GT(cells.size(), 100u);
    for (uint16_t cell : cells) {
        int cx = cell % BURN_FIRE_W, cy = cell / BURN_FIRE_W;
        ASSERT_LT(cy, BURN_FIRE_ROWS) << "fed cells are in the shown field";
        // A cell maps to the top left of its 2 x 2 pixels. With 160 cells to a row, cell 165 is
        // column 5 of row 1, which is pixel 10,2.
        uint8_t colour = covered[(2 * cy) * BURN_SCREEN_W + 2 * cx];
        EXPECT_TRUE(colour >= BURN_PAL_WORD && colour < BURN_PAL_WORD_EDGE) << "cell " << cx << "," << cy;
    }
}

TEST(BurnArt, FlameColoursBrightenFromBlackToWhiteHot)
{
    uint8_t pal[768];
    burn_palette(pal);
    int last = -1;
    for (int h = 0; h <= BURN_HEAT_MAX; h++) {
        int sum = pal[3 * h] + pal[3 * h + 1] + pal[3 * h + 2];
        // Equal sums pass, so neighbouring heats may share a brightness; only a drop fails.
        EXPECT_GE(sum, last) << "heat " << h << " is darker than the heat below it";
        last = sum;
    }
    EXPECT_EQ(pal[0] + pal[1] + pal[2], 0) << "cold is black";
    EXPECT_GE(pal[3 * BURN_HEAT_MAX + 2], 40) << "the hottest flame is near white";
    for (int i = 0; i < 768; i++) {
        ASSERT_LE(pal[i], 63) << "VGA colour values have 6 bits";
    }
}

} // namespace
