// The generator's shared parts: contact sheets laid out on shelves, and
// logos rendered to fit a box.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>

#include "content/logo_style.h"
#include "content/sheet.h"
#include "content_test_util.h"

namespace {

// Builds small pictures in memory, passes them through the sheet writer or the logo renderer, and
// checks the result. Sheets go to a scratch folder and are read back, so layout and file format
// are tested together; logos are compared in memory against an unlimited rendering. The folder is
// created on demand, and a failing mkdir is ignored because the folder may already exist.
std::string scratch(const char* name)
{
    mkdir(CONTENT_TEST_SCRATCH, 0755);
    return std::string(CONTENT_TEST_SCRATCH) + "/" + name;
}

// The colour is packed with alpha on top and red in the lowest byte, so 0xFF0000FF is opaque red.
// The caller must destroy the picture.
cimg_t solid(int w, int h, uint32_t rgba)
{
    cimg_t img = cimg_create(w, h);
    cimg_fill(&img, rgba);
    return img;
}

TEST(ContentSheet, PlainSheetPutsPicturesOnShelvesWithMarginAndGap)
{
    // Room for two 10-pixel pictures a shelf: 2 + 10 + 4 + 10 + 2.
    const sheet_style_t style = {28, 2, 4, false, 0xFF282828u, 0xFF282828u, 4, 1};
    sheet_t* s = sheet_create(&style);
    cimg_t red = solid(10, 6, 0xFF0000FFu), green = solid(10, 6, 0xFF00FF00u), blue = solid(10, 6, 0xFFFF0000u);
    cimg_t clear = cimg_create(10, 6); // transparent: keeps its place, shows the sheet
    sheet_add(s, "", &red, 10);
    sheet_add(s, "", &green, 10);
    // The third picture would start at 2 + 10 + 4 + 10 + 4 = 30, past the 28-pixel sheet, so it
    // opens the second shelf at y = 2 + 6 + 4 = 12.
    sheet_add(s, "", &clear, 10);
    sheet_add(s, "", &blue, 10);
    std::string path = scratch("plain_sheet.png");
    ASSERT_TRUE(sheet_write(s, path.c_str()));
    sheet_destroy(s);
    // Byte 25 of a PNG is the colour type in its header: 6 is RGBA, 2 is RGB and 3 is a palette.
    EXPECT_EQ((uint8_t)test_file_read(path)[25], 6) << "RGBA as the style asks";
    TestPic p(path);
    ASSERT_EQ(p.w, 28);
    ASSERT_EQ(p.h, 2 + 6 + 4 + 6 + 2);
    struct {
        int x, y;
        uint32_t rgb;
        const char* why;
    } probes[] = {
        {2, 2, 0xFF0000, "first picture inside the margin"},
        {11, 7, 0xFF0000, "its far corner"},
        {16, 2, 0x00FF00, "second picture one gap to the right"},
        {2, 12, 0x282828, "transparent picture starts the second shelf"},
        {16, 12, 0x0000FF, "fourth picture beside it"},
        {0, 0, 0x282828, "margin"},
        {13, 4, 0x282828, "gap between pictures"},
        {2, 9, 0x282828, "gap between shelves"},
    };
    for (auto& c : probes)
        EXPECT_EQ(p.rgb(c.x, c.y), c.rgb) << c.why;
    for (cimg_t* img : {&red, &green, &blue, &clear})
        cimg_destroy(img);
}

TEST(ContentSheet, LabelledSheetCaptionsEachPictureOnACheckerboard)
{
    sheet_t* s = sheet_create();
    cimg_t red = solid(40, 20, 0xFF0000FFu);
    sheet_add(s, "A", &red, 420);
    std::string path = scratch("labelled_sheet.png");
    ASSERT_TRUE(sheet_write(s, path.c_str()));
    sheet_destroy(s);
    EXPECT_EQ((uint8_t)test_file_read(path)[25], 2) << "RGB: nobody needs the alpha of a review sheet";
    TestPic p(path);
    ASSERT_GT(p.w, 40);
    // Margin 8, caption 7 rows: the picture starts at (8, 15).
    EXPECT_EQ(p.rgb(8, 15), 0xFF0000u);
    EXPECT_NE(p.rgb(8, 14), 0xFF0000u);
    // Counts caption-coloured pixels in a 4 by 4 block instead of matching exact ones, so the
    // letter's shape is left open.
    int ink = 0;
    for (int y = 9; y < 13; y++)
        for (int x = 8; x < 12; x++)
            ink += p.rgb(x, y) == 0xFFFFA0;
    EXPECT_GT(ink, 3) << "the letter A above the picture";
    // Both points lie in the top margin, 8 pixels apart, where no caption or picture can cover the
    // checkerboard.
    EXPECT_NE(p.rgb(p.w - 1, 0), p.rgb(p.w - 9, 0)) << "neighbouring checker squares differ";
    cimg_destroy(&red);
}

TEST(LogoFit, ShrinksOnlyTheDirectionsThatAreTooLarge)
{
    static const ramp_def_t face = {2, {0, 1}, {0xFFFFFF, 0x808080}};
    logo_style_t base = logo_chrome("MORVANE", 6.0f, 8.0f, &face, 2, 0x404040, 0x101010);
    cimg_t natural = logo_render(&base);
    ASSERT_TRUE(natural.px);
    struct {
        int max_w, max_h;
        const char* why;
    } cases[] = {
        {0, 0, "no limit: the plain rendering"}, {natural.w * 2 / 3, 0, "too wide only"},
        {0, natural.h * 4 / 5, "too high only"}, {natural.w * 2 / 3, natural.h * 4 / 5, "both"},
        {natural.w, natural.h, "already fits"},
    };
    for (auto& c : cases) {
        // Each case needs a fresh copy, because the fit writes the scales it settled on back into
        // the style. Comparing them with the base shows which direction was shrunk.
        logo_style_t s = base;
        cimg_t img = logo_render_fit(&s, c.max_w, c.max_h);
        ASSERT_TRUE(img.px) << c.why;
        bool wide = c.max_w && natural.w > c.max_w, high = c.max_h && natural.h > c.max_h;
        EXPECT_LE(img.w, c.max_w ? c.max_w : natural.w) << c.why;
        EXPECT_LE(img.h, c.max_h ? c.max_h : natural.h) << c.why;
        EXPECT_EQ(s.type.scale_x < base.type.scale_x, wide) << c.why;
        EXPECT_EQ(s.type.scale_y < base.type.scale_y, high) << c.why;
        if (!wide && !high) {
            ASSERT_EQ(img.w, natural.w);
            ASSERT_EQ(img.h, natural.h);
            // When nothing needs shrinking, the fit must give the plain rendering byte for byte.
            // The sizes are asserted first because they set the length compared.
            EXPECT_EQ(memcmp(img.px, natural.px, (size_t)img.w * img.h * 4), 0) << c.why;
        }
        cimg_destroy(&img);
    }
    cimg_destroy(&natural);
}

} // namespace
