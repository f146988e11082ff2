/*
 * Checks a horizontal text scroller, an 8-pixel text drawer and a text file reader. The drawing
 * tests build synthetic glyph sheets whose pixels follow a formula, so the expected output can be
 * computed without stored pictures. Scroller tests step a strip and compare its columns with the
 * position in the endless text; drawing tests compare a whole buffer with a simple model, or probe
 * chosen pixels. The reader test writes its own file into a scratch directory.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "media/font.h"
#include "tests/media/media_test_dir.h"

namespace {
// Scroller sheet whose every pixel tells where it came from: glyph number,
// column and row inside the glyph cell.
uint32_t scroll_code(int32_t glyph, int32_t x, int32_t y)
{
    // The top bit keeps every code different from 0, the value of an undrawn strip pixel. Glyph 1,
    // column 8, row 3 becomes 0x80010803.
    return 0x80000000u | ((uint32_t)glyph << 16) | ((uint32_t)x << 8) | (uint32_t)y;
}

// The default size holds 5 cells across and 13 down, glyphs 0 to 64. The image borrows the
// vector's buffer, so the struct must outlive its use and pixels must not be resized.
struct scroll_sheet_t {
    std::vector<uint32_t> pixels;
    image_t image;
    scroll_sheet_t(int32_t w = 320, int32_t h = 832)
        : pixels((size_t)w * (size_t)h)
    {
        for (int32_t y = 0; y < h; y++) {
            for (int32_t x = 0; x < w; x++) {
                // Numbering stays at 5 glyphs per row even for a narrower sheet, so a cell keeps
                // its number when the sheet is cut down.
                pixels[(size_t)(y * w + x)] = scroll_code((y / 64) * 5 + x / 64, x % 64, y % 64);
            }
        }
        image = {pixels.data(), w, h};
    }
};

std::vector<uint32_t> new_strip()
{
    return std::vector<uint32_t>(FONT_STRIP_WIDTH * FONT_STRIP_HEIGHT, 0);
}

uint32_t strip_at(const std::vector<uint32_t>& strip, int32_t x, int32_t y)
{
    return strip[(size_t)(y * FONT_STRIP_WIDTH + x)];
}

// After `steps` steps from position 0, strip column x shows scroll pixel
// p = 4 * steps - 420 + x of the endless text (p >= 0).
void expect_text_column(const std::vector<uint32_t>& strip, int steps, int32_t x, const std::string& text)
{
    // Each step moves the strip 4 pixels left and fills the 4 columns at the right. After 150
    // steps column 0 shows pixel 600 - 420 = 180, which is column 52 of the third character.
    int32_t p = 4 * steps - FONT_STRIP_WIDTH + x;
    // Too few steps would leave columns that text has not reached yet. A fatal assertion leaves
    // only this helper, and the calling loop goes on.
    ASSERT_GE(p, 0);
    // The cast matters where char is signed: 0xC5 would otherwise be negative. Text repeats
    // through the modulo, and empty text counts as a blank.
    uint8_t ch = text.empty() ? ' ' : (uint8_t)text[(size_t)(p / 64) % text.size()];
    int32_t glyph = font_scroller_glyph(ch);
    for (int32_t y = 0; y < FONT_STRIP_HEIGHT; y += 9) {
        ASSERT_EQ(strip_at(strip, x, y), scroll_code(glyph, p % 64, y)) << "column " << x << " row " << y;
    }
}
} // namespace

TEST(FontScroller, Charmap)
{
    struct {
        // An int, since values such as 0xC5 do not fit a signed char. Characters without a glyph,
        // digits among them, share glyph 33 with the space.
        int ch;
        int32_t glyph;
    } cases[] = {
        {'A', 0},   {'Z', 25},  {'.', 26}, {',', 27},  {'(', 28}, {')', 29},  {'?', 30},
        {'!', 31},  {'\'', 32}, {' ', 33}, {'a', 34},  {'z', 59}, {0xC5, 60}, {0xC4, 61},
        {0xD6, 62}, {'\n', 33}, {'0', 33}, {0xE5, 33}, {0, 33},   {0xFF, 33}, {'-', 33},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(font_scroller_glyph((uint8_t)c.ch), c.glyph) << c.ch;
    }
}

TEST(FontScroller, OneCharacterRepeatsEvery64Pixels)
{
    scroll_sheet_t sheet;
    std::vector<uint32_t> strip = new_strip();
    font_scroller_t scroller = {"W", 0};
    const int steps = 200;
    for (int i = 0; i < steps; i++) {
        font_scroller_step(&scroller, strip.data(), &sheet.image);
    }
    EXPECT_EQ(scroller.position, 4 * steps);
    for (int32_t x = 0; x < FONT_STRIP_WIDTH; x++) {
        expect_text_column(strip, steps, x, "W");
        // Compares the strip with itself, which catches a seam between repeats independently of
        // the column formula.
        if (x + 64 < FONT_STRIP_WIDTH) {
            ASSERT_EQ(strip_at(strip, x, 5), strip_at(strip, x + 64, 5));
        }
    }
}

TEST(FontScroller, TextRunsGlyphAfterGlyphWithoutAGap)
{
    scroll_sheet_t sheet;
    // Step counts must be at least 105, as 105 * 4 fills the 420 columns. The 14-character text is
    // 896 pixels long, so 300 steps put its wrap from '?' to 'H' inside the visible range 780 to
    // 1199.
    struct {
        const char* text;
        int steps;
    } cases[] = {
        {"\xC5\xC4\xD6", 150},    // the three letters past the ASCII range
        {"Hi!\nthere (x)?", 300}, // line end and unknown bytes show as blanks
        {"AB", 105},              // the strip just filled
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> strip = new_strip();
        font_scroller_t scroller = {c.text, 0};
        for (int i = 0; i < c.steps; i++) {
            font_scroller_step(&scroller, strip.data(), &sheet.image);
        }
        for (int32_t x = 0; x < FONT_STRIP_WIDTH; x++) {
            expect_text_column(strip, c.steps, x, c.text);
        }
    }
}

TEST(FontScroller, EmptyTextScrollsBlanks)
{
    scroll_sheet_t sheet;
    // Null and empty text must both draw the blank glyph. Its codes are non-zero in this sheet, so
    // a strip left untouched would fail.
    for (const char* text : {"", (const char*)nullptr}) {
        std::vector<uint32_t> strip = new_strip();
        font_scroller_t scroller = {text, 0};
        for (int i = 0; i < 110; i++) {
            font_scroller_step(&scroller, strip.data(), &sheet.image);
        }
        for (int32_t x = 0; x < FONT_STRIP_WIDTH; x++) {
            expect_text_column(strip, 110, x, "");
        }
    }
}

TEST(FontScroller, SmallOrMissingSheetAndOddPositionsStayInside)
{
    scroll_sheet_t narrow(100, 64);
    image_t empty = {nullptr, 0, 0};
    for (const image_t* sheet : {&narrow.image, &empty}) {
        // The starts cover a position off the 4-pixel grid, a negative one, and one where adding 4
        // exceeds the int32_t maximum of 2147483647.
        for (int32_t start : {0, 6, -4, 2147483644}) {
            std::vector<uint32_t> strip = new_strip();
            font_scroller_t scroller = {"zz", start};
            for (int i = 0; i < 40; i++) {
                font_scroller_step(&scroller, strip.data(), sheet);
            }
            // Glyph 'z' (59) lies outside both sheets: its columns come out 0.
            EXPECT_EQ(strip_at(strip, 419, 0), 0u);
        }
    }
}

TEST(FontScroller, ContinuesFromAGivenPosition)
{
    scroll_sheet_t sheet;
    std::vector<uint32_t> strip = new_strip();
    // Position 72 is column 8 of the second character. One step fills strip columns 416 to 419
    // from there and then advances the position to 76.
    font_scroller_t scroller = {"ABC", 64 + 8};
    font_scroller_step(&scroller, strip.data(), &sheet.image);
    for (int32_t k = 0; k < 4; k++) {
        EXPECT_EQ(strip_at(strip, 416 + k, 3), scroll_code(1, 8 + k, 3));
    }
    EXPECT_EQ(scroller.position, 76);
}

namespace {
// Title sheet: glyph f's 8 x 8 block has red 200 where (i + j + f) % 3 == 0
// and red 128 (not enough) elsewhere; the rest of each 16 x 16 cell is red 255
// and must never show.
struct title_sheet_t {
    std::vector<uint32_t> pixels;
    image_t image;
    title_sheet_t()
        : pixels(320 * 48)
    {
        for (int32_t y = 0; y < 48; y++) {
            for (int32_t x = 0; x < 320; x++) {
                // Twenty cells per row over three rows; glyph f stands for character 32 + f.
                int32_t f = (y / 16) * 20 + x / 16;
                int32_t i = y % 16, j = x % 16;
                uint32_t red = 255;
                if (i < 8 && j < 8) {
                    // Adding f shifts the diagonal pattern from one glyph to the next, so picking
                    // a neighbouring glyph shows up as a mismatch.
                    red = (i + j + f) % 3 == 0 ? 200 : 128;
                }
                pixels[(size_t)(y * 320 + x)] = 0xFF000000u | red;
            }
        }
        image = {pixels.data(), 320, 48};
    }
};

// States the sheet's pattern again from the character code; characters outside 32 to 90 have no
// lit pixels.
bool title_bit(int ch, int32_t i, int32_t j)
{
    return ch >= 32 && ch <= 90 && (i + j + (ch - 32)) % 3 == 0;
}

// What a text must leave in a width x height buffer of zeros.
std::vector<uint32_t> expected_text(int32_t width, int32_t height, int32_t x, int32_t y, const std::string& text,
                                    uint32_t colour)
{
    std::vector<uint32_t> out((size_t)width * (size_t)height, 0);
    for (size_t c = 0; c < text.size(); c++) {
        for (int32_t i = 0; i < 8; i++) {
            for (int32_t j = 0; j < 8; j++) {
                // The pen advances 8 pixels per character even when nothing is drawn for it. Unlit
                // pixels are skipped, so the background stays as it was.
                int32_t tx = x + 8 * (int32_t)c + j, ty = y + i;
                if (tx >= 0 && ty >= 0 && tx < width && ty < height && title_bit((uint8_t)text[c], i, j)) {
                    out[(size_t)(ty * width + tx)] = colour;
                }
            }
        }
    }
    return out;
}
} // namespace

TEST(FontText8, DrawsGlyphMasksClippedToTheBuffer)
{
    title_sheet_t sheet;
    struct {
        const char* text;
        int32_t x, y;
    } cases[] = {
        {"HELLO, WORLD!", 3, 2}, {"MIXED case TEXT", 0, 0},                 // lower case leaves 8-pixel gaps
        {"CLIP", -5, -3},                                                   // top left
        {"EDGE", 30, 28},                                                   // right and bottom
        {"FAR", -1000, 5},       {"FAR", 5, 1000},          {"ZZ[", 0, 10}, // '[' (91) is past the sheet's last glyph
    };
    // Small enough that clipping matters: "EDGE" at (30, 28) keeps 10 columns and 4 rows, and
    // "CLIP" at (-5, -3) starts with column 5, row 3 of its first glyph.
    const int32_t w = 40, h = 32;
    for (const auto& c : cases) {
        std::vector<uint32_t> buffer((size_t)w * (size_t)h, 0);
        font_draw_text8(buffer.data(), w, h, c.x, c.y, c.text, &sheet.image, 0xFF12ABCDu);
        EXPECT_EQ(buffer, expected_text(w, h, c.x, c.y, c.text, 0xFF12ABCDu)) << c.text;
    }
}

TEST(FontText8, LowerCaseLeavesAGap)
{
    title_sheet_t sheet;
    std::vector<uint32_t> buffer(24 * 8, 0);
    font_draw_text8(buffer.data(), 24, 8, 0, 0, "AaA", &sheet.image, 0xFFFFFFFFu);
    for (int32_t i = 0; i < 8; i++) {
        for (int32_t j = 8; j < 16; j++) {
            EXPECT_EQ(buffer[(size_t)(i * 24 + j)], 0u);
        }
    }
    // Column 16 belongs to the third character, so this lit pixel shows that the gap still took
    // its 8 pixels.
    EXPECT_EQ(buffer[(size_t)(0 * 24 + 16)], 0xFFFFFFFFu); // 'A' = glyph 33 lights (0, 0)
}

TEST(FontText8, NarrowSheetDrawsOnlyWhatItHas)
{
    title_sheet_t full;
    // Keep only the first row of cells (characters 32..51).
    image_t narrow = {full.pixels.data(), 320, 16};
    std::vector<uint32_t> buffer(16 * 8, 0);
    // '0' is cell 16 in the kept row, while 'Z' is cell 58 in the third row, so its 8 columns must
    // stay 0.
    font_draw_text8(buffer.data(), 16, 8, 0, 0, "0Z", &narrow, 1u);
    EXPECT_EQ(buffer, expected_text(16, 8, 0, 0, "0", 1u));
}

class FontFileTest : public MediaScratchDirTest { };

TEST_F(FontFileTest, ScrollTextIsReadWholeAsText)
{
    std::string path = dir + "/scroll_text.txt";
    // Mixes a CR LF pair, which must become one LF, with lone CRs and bytes above 127, which must
    // be kept. The write passes the size less 1 to leave out the terminating zero.
    const char content[] = "GREETINGS\r\nTO \xC5\xC4\xD6\r\rEND\n";
    ASSERT_TRUE(media_test_write(path, content, sizeof content - 1));
    char* text = font_read_text(path.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "GREETINGS\nTO \xC5\xC4\xD6\r\rEND\n");
    // The caller owns the returned buffer and releases it with free, also in the case of a missing
    // file below.
    free(text);

    testing::internal::CaptureStdout();
    char* missing = font_read_text((dir + "/none.txt").c_str());
    // Ending the capture before the assertions keeps their own failure output visible. A missing
    // file yields an empty string, not null, and a logged message naming the file.
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing, "");
    EXPECT_NE(log.find("none.txt"), std::string::npos);
    free(missing);
}
