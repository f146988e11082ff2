// Both languages' texts: every byte has a glyph in the house font, every
// text fits where the game draws it, and the Swedish letters really draw.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "plinkur/plinkur_draw.h"
#include "plinkur/plinkur_text.h"

namespace {

TEST(PlinkurText, EveryTextOfBothLanguagesIsDrawable)
{
    for (plinkur_language_t language : {PLINKUR_ENGLISH, PLINKUR_SWEDISH}) {
        const plinkur_texts_t* texts = plinkur_texts(language);
        for (int32_t i = 0; i < PLINKUR_TEXT_COUNT; ++i) {
            const char* text = plinkur_text_at(texts, i);
            ASSERT_NE(text, nullptr) << "language " << language << ", text " << i;
            EXPECT_GT(strlen(text), 0u) << "language " << language << ", text " << i;
            EXPECT_TRUE(plinkur_text_drawable(text)) << text;
            // One line across the 320-pixel screen at the smallest scale.
            EXPECT_LE(plinkur_text_width(text, 1), PLINKUR_WIDTH - 16) << text;
        }
        // The side panels are 52 pixels wide.
        for (const char* label : {texts->score, texts->best, texts->balls})
            EXPECT_LE(plinkur_text_width(label, 1), 52) << label;
    }
    EXPECT_EQ(plinkur_text_at(plinkur_texts(PLINKUR_ENGLISH), PLINKUR_TEXT_COUNT), nullptr);
}

TEST(PlinkurText, TheLanguagesDiffer)
{
    const plinkur_texts_t* en = plinkur_texts(PLINKUR_ENGLISH);
    const plinkur_texts_t* sv = plinkur_texts(PLINKUR_SWEDISH);
    EXPECT_STREQ(en->press_to_play, "PRESS SPACE TO PLAY");
    EXPECT_STREQ(sv->press_to_play, "TRYCK MELLANSLAG F\xD6R ATT SPELA");
    // The Swedish table uses all three of its own letters.
    std::string all;
    for (int32_t i = 0; i < PLINKUR_TEXT_COUNT; ++i)
        all += plinkur_text_at(sv, i);
    for (char letter : {'\xC5', '\xC4', '\xD6'})
        EXPECT_NE(all.find(letter), std::string::npos) << (int)(unsigned char)letter;
}

// Lit pixels of one glyph drawn at (0, 0), scale 1, without shadow.
std::vector<int> glyph_pixels(const char* text)
{
    std::vector<uint32_t> screen(PLINKUR_WIDTH * PLINKUR_HEIGHT, 0);
    plinkur_draw_text(screen.data(), 0, 0, text, 1, 0xFFFFFF, 0xFFFFFF, 0);
    std::vector<int> lit;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (screen[y * PLINKUR_WIDTH + x])
                lit.push_back(y * 8 + x);
    return lit;
}

TEST(PlinkurText, SwedishLettersHaveTheirMarks)
{
    // Each of A-ring, A-dots and O-dots is its base letter with something in
    // the top row, where the plain capital has nothing... and it is not the
    // plain capital's picture.
    struct {
        const char *swedish, *base;
    } cases[] = {{"\xC5", "A"}, {"\xC4", "A"}, {"\xD6", "O"}};
    for (const auto& c : cases) {
        const std::vector<int> mark = glyph_pixels(c.swedish), plain = glyph_pixels(c.base);
        ASSERT_FALSE(mark.empty()) << c.base;
        EXPECT_NE(mark, plain) << c.base;
        EXPECT_LT(mark.front(), 8) << "a mark in the top row over " << c.base;
    }
    EXPECT_TRUE(glyph_pixels("\x01").empty()) << "a byte the font lacks draws nothing";
    EXPECT_FALSE(plinkur_text_drawable("\xE5")) << "lower-case a-ring is not in the font";
}

TEST(PlinkurText, DrawingClipsAtTheEdges)
{
    std::vector<uint32_t> screen(PLINKUR_WIDTH * PLINKUR_HEIGHT + 1, 0xDEADBEEF);
    screen.back() = 0x12345678; // a guard after the screen
    plinkur_draw_text(screen.data(), PLINKUR_WIDTH - 12, PLINKUR_HEIGHT - 6, "\xC5\xC4\xD6", 3, 0xFFFFFF, 0, 1);
    plinkur_draw_text(screen.data(), -20, -10, "PLINKUR", 4, 0xFFFFFF, 0, 1);
    EXPECT_EQ(screen.back(), 0x12345678u);
}

} // namespace
