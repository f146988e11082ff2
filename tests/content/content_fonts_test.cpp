// Font sheets and scroll texts: layouts, charmaps and the demo's glyph cutting.
#include <gtest/gtest.h>

#include <string.h>
#include <set>
#include <vector>

#include "catalog/catalog.h"
#include "content/font8.h"
#include "content/texts.h"
#include "content_test_util.h"

namespace {

// Reads font sheets and scroll texts back from disk and ties each glyph to its place in a charmap.
// The house font and scroller sheets are indexed by cell arithmetic, while the demo's sheet is cut
// by following its magenta separators, so a misplaced line shows up as a wrong cell. The text
// tests then check that every byte has a charmap entry.
const uint32_t MAGENTA = 0xFF00FF;

TEST(ContentFonts, SmallSheetsHoldTheHouseFontBlankToZ)
{
    for (const char* path : {"data/ravesfnt.png", CATALOG_MORE_FONT_PATH}) {
        TestPic p(test_tree(path));
        ASSERT_EQ(p.w, 320) << path;
        for (int ch = 32; ch <= 90; ch++) {
            // Twenty 16-pixel cells fill a 320-pixel row, starting at the blank: 'Z' is 90 - 32 =
            // 58, so column 18, row 2, at (288, 32).
            int f = ch - 32, cx = 16 * (f % 20), cy = 16 * (f / 20);
            uint8_t rows[8];
            ASSERT_TRUE(font8_rows(ch, rows)) << ch;
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++) {
                    bool ink = p.at(cx + x, cy + y)[0] > 128;
                    EXPECT_EQ(ink, font8_pixel(rows, x, y)) << path << " char " << ch << " at " << x << "," << y;
                }
        }
    }
}

TEST(ContentFonts, ScrollerSheetHasSixtyThreeGlyphsAndABlank)
{
    TestPic p(test_tree("data/gravesfont.png"));
    ASSERT_EQ(p.w, 320);
    ASSERT_EQ(p.h, 832);
    std::set<std::vector<bool>> seen;
    for (int g = 0; g < 63; g++) {
        // Five cells a row: glyph 62 lands in column 2, row 12, and 13 rows of 64 give the height
        // of 832.
        int cx = 64 * (g % 5), cy = 64 * (g / 5);
        std::vector<bool> ink(64 * 64);
        int count = 0;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                ink[y * 64 + x] = p.rgb(cx + x, cy + y) != MAGENTA;
                count += ink[y * 64 + x];
                // Even the background must be opaque: its colour, not its alpha, marks it as
                // empty.
                EXPECT_EQ(p.at(cx + x, cy + y)[3], 255);
            }
        if (g == 33) {
            EXPECT_EQ(count, 0) << "the blank";
            continue;
        }
        EXPECT_GT(count, 100) << "glyph " << g;
        // Only the ink mask is compared, so one shape in two different colours still counts as a
        // repeat.
        EXPECT_TRUE(seen.insert(ink).second) << "glyph " << g << " repeats another";
    }
}

TEST(ContentFonts, ScrollerGlyphsFollowTheCharmap)
{
    // Capital I is narrow, W is wide: their ink widths must show it.
    TestPic p(test_tree("data/gravesfont.png"));
    auto width = [&](int g) {
        int lo = 64, hi = -1;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                if (p.rgb(64 * (g % 5) + x, 64 * (g / 5) + y) != MAGENTA) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return hi - lo;
    };
    const char* map = texts_scroller_charmap;
    EXPECT_EQ(strchr(map, 'I') - map, 8);
    EXPECT_LT(width(8), width(22));     // I narrower than W
    EXPECT_LT(width(26), width(0) / 2); // '.' much narrower than A
    // The cast matters where plain char is signed: 0xC5 would otherwise compare as -59.
    EXPECT_EQ((uint8_t)map[60], 0xC5);
    EXPECT_EQ((uint8_t)map[62], 0xD6);
}

// The demo's glyph cutting, as the effect code walks the sheet.
struct Cell {
    int x, y, w, h;
};

// Scans right along the top row of a cell to the magenta line that ends it, then down the cell's
// left column to the line below. On a 32-pixel grid the first scan stops at x = 31 and gives {0,
// 0, 31, 31}; the next starts at 32. Running off the right edge moves on to the row under the last
// bottom line.
std::vector<Cell> cut_glyphs(const TestPic& p, int count)
{
    std::vector<Cell> cells;
    int sx = 0, sy = 0, xs = 0, yb = 0;
    // Points outside the sheet are not magenta, so a scan that starts at x = p.w enters the loop
    // and wraps.
    auto magenta = [&](int x, int y) { return x < p.w && y < p.h && p.rgb(x, y) == MAGENTA; };
    for (int i = 0; i < count; i++) {
        int guard = 0;
        while (!magenta(sx, sy) && guard++ < 100000) {
            sx++;
            if (sx >= p.w) {
                sx = 0;
                sy = yb + 1;
                xs = 0;
            }
            // A sheet that runs out early returns fewer cells than asked, so callers check the
            // size first.
            if (sy >= p.h)
                return cells;
        }
        int ys = sy, xe = sx, ye = ys;
        while (ye < p.h && !magenta(xs, ye))
            ye++;
        yb = ye;
        cells.push_back({xs, ys, xe - xs, ye - ys});
        sx = xs = xe + 1;
        sy = ys;
    }
    return cells;
}

TEST(ContentFonts, DemoSheetCutsIntoFiftyNineCellsOf31)
{
    TestPic p(test_demo("183.png"));
    ASSERT_EQ(p.w, 320);
    ASSERT_EQ(p.h, 192);
    std::vector<Cell> cells = cut_glyphs(p, 59);
    ASSERT_EQ(cells.size(), 59u);
    for (size_t i = 0; i < cells.size(); i++) {
        EXPECT_EQ(cells[i].w, 31) << i;
        EXPECT_EQ(cells[i].h, 31) << i;
        EXPECT_EQ(cells[i].x, 32 * (int)(i % 10)) << i;
        EXPECT_EQ(cells[i].y, 32 * (int)(i / 10)) << i;
    }
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(p.rgb(31 + 32 * k + (k == 9 ? 0 : 0), 5), MAGENTA);
        EXPECT_EQ(p.rgb(5, 31 + 32 * k), MAGENTA);
    }
}

TEST(ContentFonts, DemoGlyphsHaveInkInCharmapOrder)
{
    TestPic p(test_demo("183.png"));
    std::vector<Cell> cells = cut_glyphs(p, 59);
    ASSERT_EQ(cells.size(), 59u);
    EXPECT_EQ((uint8_t)texts_demo_charmap[3], 0xC5);
    EXPECT_EQ(texts_demo_charmap[6], '&');
    EXPECT_EQ(texts_demo_charmap[58], 'Z');
    for (size_t i = 0; i < cells.size(); i++) {
        int ink = 0, bad = 0;
        for (int y = 0; y < 31; y++)
            for (int x = 0; x < 31; x++) {
                uint32_t c = p.rgb(cells[i].x + x, cells[i].y + y);
                // Black is the background here. Magenta also counts as ink, so it is tallied
                // separately to catch a separator inside a cell.
                ink += c != 0;
                bad += c == MAGENTA;
            }
        EXPECT_EQ(bad, 0) << i;
        if (i == 0)
            EXPECT_EQ(ink, 0) << "the blank";
        else
            EXPECT_GT(ink, 20) << "cell " << i;
    }
    // '.' (cell 14) carries far less ink than 'M' (cell 45).
    auto ink_of = [&](int i) {
        int n = 0;
        for (int y = 0; y < 31; y++)
            for (int x = 0; x < 31; x++)
                n += p.rgb(cells[i].x + x, cells[i].y + y) != 0;
        return n;
    };
    EXPECT_EQ(texts_demo_charmap[14], '.');
    EXPECT_EQ(texts_demo_charmap[45], 'M');
    EXPECT_LT(ink_of(14) * 4, ink_of(45));
}

TEST(ContentFonts, MenuScrollTextUsesOnlyTheScrollerCharmap)
{
    std::string t = test_file_read(test_tree("data/scroll_text.txt"));
    EXPECT_GT(t.size(), 1500u);
    // memchr looks at exactly the 63 mapped characters; strchr would also accept a zero byte by
    // matching the terminator. Line breaks in the file are checked like any other byte.
    for (char ch : t)
        EXPECT_NE(memchr(texts_scroller_charmap, ch, 63), nullptr) << (int)(uint8_t)ch;
    EXPECT_NE(t.find("Morvane"), std::string::npos);
}

TEST(ContentFonts, DemoScrollTextHasTheExactLengthAndCharacters)
{
    std::string t = test_file_read(test_demo("181.txt"));
    EXPECT_EQ(t.size(), (size_t)TEXTS_DEMO_SCROLL_LENGTH);
    for (char ch : t)
        EXPECT_NE(memchr(texts_demo_charmap, ch, 59), nullptr) << (int)(uint8_t)ch;
    EXPECT_NE(t.find("MORVANE"), std::string::npos);
}

} // namespace
