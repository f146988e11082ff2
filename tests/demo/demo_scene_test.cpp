// The scene against the program's own resources: glyph cutting, bubbles,
// the slideshow timing, the scroller and leaving with Space.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string.h>

#include <algorithm>
#include <string>

#include <vector>

#include "demo/demo_resource_ids.h"
#include "demo/demo_scene.h"

namespace {

// A sheet with magenta lines every 32 pixels from column and row 31.
std::vector<uint32_t> grid_sheet(int32_t w, int32_t h)
{
    std::vector<uint32_t> px((size_t)w * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            px[(size_t)y * w + x] =
                (x % 32 == 31 || y % 32 == 31) ? 0xFFFF00FFu : 0xFF000000u | (uint32_t)(y / 32 * 10 + x / 32);
    return px;
}

TEST(DemoGlyphs, CutsFiftyNineCellsOf31x31InReadingOrder)
{
    std::vector<uint32_t> px = grid_sheet(320, 192);
    demo_glyph_t glyphs[DEMO_GLYPHS];
    ASSERT_EQ(demo_cut_glyphs(demo_image_t {px.data(), 320, 192, -1}, glyphs), DEMO_GLYPHS);
    for (int i = 0; i < DEMO_GLYPHS; ++i) {
        EXPECT_EQ(glyphs[i].image.width, 31);
        EXPECT_EQ(glyphs[i].image.height, 31);
        EXPECT_EQ(glyphs[i].image.pixels[0] & 0xFF, (uint32_t)i) << "cell " << i;
        EXPECT_EQ(glyphs[i].character, demo_font_chars[i]);
        free(glyphs[i].image.pixels);
    }
    EXPECT_EQ(demo_font_chars[3], 0xC5);
    EXPECT_EQ(demo_font_chars[6], '&');
    EXPECT_EQ(demo_font_chars[58], 'Z');
}

TEST(DemoGlyphs, ASheetWithoutSeparatorsEndsTheCutInsteadOfLooping)
{
    std::vector<uint32_t> px(64 * 64, 0xFF000000u);
    demo_glyph_t glyphs[DEMO_GLYPHS];
    EXPECT_EQ(demo_cut_glyphs(demo_image_t {px.data(), 64, 64, -1}, glyphs), 0);
    std::vector<uint32_t> half = grid_sheet(320, 40); // one full row of cells only
    const int32_t n = demo_cut_glyphs(demo_image_t {half.data(), 320, 40, -1}, glyphs);
    EXPECT_GE(n, 10);
    EXPECT_LT(n, DEMO_GLYPHS);
    for (int i = 0; i < n; ++i)
        free(glyphs[i].image.pixels);
}

struct DemoScene : ::testing::Test {
    demo_scene_t* scene = nullptr;
    void SetUp() override
    {
        demo_rand_reset();
        memset(demo_keys, 0, sizeof demo_keys);
        scene = (demo_scene_t*)calloc(1, sizeof(demo_scene_t));
        demo_scene_setup(scene);
    }
    void TearDown() override
    {
        demo_scene_release(scene);
        free(scene);
    }
    void frame()
    {
        demo_fade_step(&demo_fade);
        demo_scene_frame(scene);
    }
};

TEST_F(DemoScene, ShippedResourcesGiveTheWholeFontAndPictures)
{
    EXPECT_EQ(scene->glyph_count, DEMO_GLYPHS);
    EXPECT_EQ(scene->background.width, 320);
    EXPECT_EQ(scene->logo.width, 286);
    EXPECT_EQ(scene->logo.height, 42);
    for (const demo_image_t& p : scene->photos) {
        EXPECT_EQ(p.width, 100);
        EXPECT_EQ(p.height, 78);
    }
    ASSERT_GT(scene->text_size, 0u);
    for (uint32_t i = 0; i < scene->text_size; ++i)
        EXPECT_TRUE(memchr(demo_font_chars, scene->text[i], DEMO_GLYPHS)) << "byte " << i << " has no glyph";
}

TEST_F(DemoScene, BubblesStartBelowTheScreenWithTheFirstRandomNumbers)
{
    demo_rand_reset();
    const int32_t type = demo_rand() % 3;
    EXPECT_EQ(scene->bubbles[0].type, type);
    for (const demo_bubble_t& b : scene->bubbles) {
        EXPECT_GE(b.y, 240.0f);
        EXPECT_GE(b.speed, 3.0f);
        EXPECT_LT(b.speed, 10.0f);
    }
}

TEST_F(DemoScene, BubbleBelowMinus40MinusItsHeightIsRebornAt240)
{
    demo_bubble_t& b = scene->bubbles[0];
    b.type = 0; // 35 pixels: reborn once trunc(y) < -75
    b.speed = 9.0f;
    b.y = -75.0f;
    frame();
    EXPECT_LT(b.y, -75.0f) << "trunc(-75.6) = -75 is not below -75 yet";
    frame();
    EXPECT_EQ(b.y, 240.0f);
    EXPECT_GE(b.speed, 3.0f);
    EXPECT_GE(b.x, 0.0f);
    EXPECT_LT(b.x, 320.0f);
}

TEST(DemoLogo, FullZoomCoversTheWidthAndRows79To121)
{
    int32_t top, bottom, left, right;
    demo_logo_rect(1.0f, &top, &bottom, &left, &right);
    EXPECT_EQ(top, 79);
    EXPECT_EQ(bottom, 121);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 320) << "the 321st column falls outside the screen";
    demo_logo_rect(0.4f, &top, &bottom, &left, &right);
    EXPECT_EQ(left, 96);
    EXPECT_EQ(right, 224);
}

namespace {
void append(void* bytes, void* data, int size)
{
    ((std::string*)bytes)->append((const char*)data, (size_t)size);
}

// A grey PNG of w x h pixels, in memory.
std::string grey_png(int32_t w, int32_t h)
{
    std::vector<uint8_t> grey((size_t)w * h, 0x80);
    std::string bytes;
    stbi_write_png_to_func(append, &bytes, w, h, 1, grey.data(), w);
    return bytes;
}

// The same with an empty IDAT chunk ahead of the picture data, on which the
// decoder offsets a null pointer.
std::string empty_data_first_png()
{
    std::string bytes = grey_png(8, 8);
    bytes.insert(bytes.find("IDAT") - 4, std::string("\x00\x00\x00\x00IDAT\x35\xaf\x06\x1e", 12));
    return bytes;
}
} // namespace

// The logo zoom steps through a picture in 16.16 fixed point, which once
// overflowed for a logo 32768 pixels wide and read before the picture: the
// demo takes no picture with a side over 1024, and says so.
TEST(DemoImage, PicturesOver1024PixelsASideOrNotPngAreRefused)
{
    struct {
        std::string bytes;
        int32_t width; // 0: refused
        const char* says;
    } cases[] = {
        {grey_png(1024, 2), 1024, ""},
        {grey_png(2, 1024), 2, ""},
        {grey_png(1025, 1), 0, "Demo picture 127: larger than 1024 x 1024"},
        {grey_png(32768, 1), 0, "Demo picture 127: larger than 1024 x 1024"},
        {grey_png(1, 40000), 0, "Demo picture 127: larger than 1024 x 1024"},
        {std::string("BM") + std::string(60, '\0'), 0, "Demo picture 127: not a PNG picture"},
        {grey_png(8, 8).substr(0, 30), 0, "Demo picture 127: the file ends before its picture"},
        {empty_data_first_png(), 0, "Demo picture 127: empty first picture data chunk"},
        {std::string(), 0, "Demo picture 127: missing"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        demo_image_t image = demo_decode_image((const uint8_t*)c.bytes.data(), (uint32_t)c.bytes.size(), 127);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(image.width, c.width) << c.says;
        EXPECT_EQ(image.pixels != nullptr, c.width > 0) << c.says;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.width > 0 ? 0 : 1) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        demo_free_image(&image);
    }
}

// Should a logo wider than the loader takes reach the zoom all the same,
// it is drawn from inside the picture.
TEST_F(DemoScene, ALogoTooWideForThe32BitZoomStillDrawsFromInside)
{
    const int32_t width = 40000, height = 2;
    std::vector<uint32_t> wide((size_t)width * height, 0xFF123456u);
    demo_free_image(&scene->logo);
    scene->logo = demo_image_t {wide.data(), width, height, -1};
    for (int i = 0; i < 3; ++i)
        frame();
    scene->logo = demo_image_t {nullptr, 0, 0, -1};
    // Row 100 is inside the logo's band at every zoom; the scroller has no
    // glyph to draw over it in the first frames.
    const uint32_t* row = demo_screen.pixels + 100 * DEMO_WIDTH;
    EXPECT_EQ(std::count(row + 100, row + 220, 0xFF123456u), 120);
}

TEST_F(DemoScene, SlideshowWaitsThreeSecondsThenFadesIn)
{
    int first_visible = -1;
    for (int f = 1; f <= 400 && first_visible < 0; ++f) {
        frame();
        if (scene->phase > 0.0f)
            first_visible = f;
    }
    EXPECT_NEAR(first_visible, 182, 2) << "delay counts down while it is >= 0";
}

TEST_F(DemoScene, ScrollerConsumesOneCharacterPer12Point8Frames)
{
    for (int f = 0; f < 130; ++f)
        frame();
    EXPECT_EQ(scene->text_position, 10u);
    EXPECT_GE(scene->s, 0.0f);
    EXPECT_LE(scene->s, 32.0f);
    for (int y = 0; y < DEMO_SCROLL_H; ++y)
        EXPECT_EQ(scene->scroll_buffer.pixels[y * DEMO_SCROLL_W + 351], 0u) << "column 351 stays 0";
}

TEST_F(DemoScene, SpaceStartsOneFadeOutThatASecondPressDoesNotRestart)
{
    for (int f = 0; f < 70; ++f)
        frame();
    demo_keys[HOST_KEY_SPACE] = 1;
    frame();
    EXPECT_TRUE(scene->leaving);
    EXPECT_EQ(demo_fade.counter, 0);
    frame();
    frame();
    EXPECT_EQ(demo_fade.counter, 2) << "a held or repeated Space does not restart the fade";
}

} // namespace
