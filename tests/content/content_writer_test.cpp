// The paletted PNG writer, the colour reducer and the TGA writer.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>

#include "content/cimg.h"
#include "content/quant.h"
#include "content_test_util.h"

namespace {

// Writes pictures to a scratch folder and loads them again to check that the PNG and TGA writers
// keep every channel, and checks the colour reducer directly in memory. The last tests cover
// failure: a bad input must load as an empty picture, and a writer must return false when it
// cannot do its job.
std::string scratch(const char* name)
{
    mkdir(CONTENT_TEST_SCRATCH, 0755);
    return std::string(CONTENT_TEST_SCRATCH) + "/" + name;
}

TEST(ContentWriter, PalettedPngRoundTrips)
{
    cimg_t img = cimg_create(7, 5);
    // Red depends only on x and green only on y, so all 35 pixels differ and still fit a 256-entry
    // palette.
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++)
            cimg_set(&img, x, y, x * 30, y * 50, (x + y) & 1 ? 255 : 0, 255);
    std::string path = scratch("pal.png");
    ASSERT_TRUE(cimg_write_png_paletted(&img, path.c_str()));
    EXPECT_EQ((uint8_t)test_file_read(path)[25], 3);
    TestPic p(path);
    ASSERT_EQ(p.w, 7);
    ASSERT_EQ(p.h, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++)
            EXPECT_EQ(memcmp(p.at(x, y), cimg_at(&img, x, y), 4), 0);
    cimg_destroy(&img);
}

TEST(ContentWriter, PalettedPngRefusesMoreThan256Colours)
{
    cimg_t img = cimg_create(300, 1);
    // Green takes the ninth bit of x, so 256 becomes (0, 1, 0) and not a second (0, 0, 0): 300
    // distinct colours.
    for (int x = 0; x < 300; x++)
        cimg_set(&img, x, 0, x & 255, x >> 8, 0, 255);
    EXPECT_FALSE(cimg_write_png_paletted(&img, scratch("too_many.png").c_str()));
    cimg_destroy(&img);
}

TEST(ContentWriter, ReducerKeepsChosenColoursExact)
{
    cimg_t img = cimg_create(64, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            // From column 2 on, red runs from 8 to 252, so no source pixel there is black or
            // magenta. If one turns up afterwards, the reducer has merged a neighbour into a kept
            // colour.
            if (x == 0)
                cimg_set(&img, x, y, 0, 0, 0, 255);
            else if (x == 1)
                cimg_set(&img, x, y, 255, 0, 255, 255);
            else
                cimg_set(&img, x, y, x * 4, y * 4, (x * y) & 255, 255);
        }
    const uint32_t keep[] = {0x000000, 0xFF00FF};
    quant_reduce(&img, 256, keep, 2);
    EXPECT_LE(cimg_count_colours(&img), 256);
    for (int y = 0; y < 64; y++) {
        EXPECT_EQ(cimg_at(&img, 0, y)[0] | cimg_at(&img, 0, y)[1] | cimg_at(&img, 0, y)[2], 0);
        EXPECT_EQ(cimg_at(&img, 1, y)[0], 255);
        EXPECT_EQ(cimg_at(&img, 1, y)[1], 0);
        for (int x = 2; x < 64; x++) {
            const uint8_t* p = cimg_at(&img, x, y);
            bool black = !p[0] && !p[1] && !p[2], magenta = p[0] == 255 && !p[1] && p[2] == 255;
            EXPECT_FALSE(black || magenta) << x << "," << y;
        }
    }
    cimg_destroy(&img);
}

TEST(ContentWriter, TgaRoundTripsWithAlpha)
{
    cimg_t img = cimg_create(3, 2);
    // Unequal channel values expose swapped red and blue, and the two pixels sit in opposite
    // corners so that a flipped picture fails.
    cimg_set(&img, 0, 0, 10, 20, 30, 40);
    cimg_set(&img, 2, 1, 200, 100, 50, 255);
    std::string path = scratch("t.tga");
    ASSERT_TRUE(cimg_write_tga(&img, path.c_str()));
    TestPic p(path);
    ASSERT_EQ(p.w, 3);
    EXPECT_EQ(memcmp(p.at(0, 0), cimg_at(&img, 0, 0), 4), 0);
    EXPECT_EQ(memcmp(p.at(2, 1), cimg_at(&img, 2, 1), 4), 0);
    cimg_destroy(&img);
}

TEST(ContentWriter, UnreadablePictureLoadsEmpty)
{
    std::string garbage = scratch("garbage.png"), empty = scratch("empty.png");
    FILE* f = fopen(garbage.c_str(), "wb");
    ASSERT_TRUE(f);
    // The first eight bytes are a valid PNG signature, so the loader has to fail on what follows
    // and not on the file type.
    fputs("\x89PNG\r\n\x1a\nnot really a picture", f);
    fclose(f);
    f = fopen(empty.c_str(), "wb");
    ASSERT_TRUE(f);
    // Opening for writing and closing at once leaves a file of zero bytes.
    fclose(f);
    struct {
        std::string path;
        const char* why;
    } cases[] = {
        {scratch("no_such_picture.png"), "missing"},
        {garbage, "PNG signature, then rubbish"},
        {empty, "no bytes at all"},
    };
    for (auto& c : cases) {
        cimg_t img = cimg_load(c.path.c_str());
        EXPECT_EQ(img.px, nullptr) << c.why;
        EXPECT_EQ(img.w, 0) << c.why;
        EXPECT_EQ(img.h, 0) << c.why;
    }
}

TEST(ContentWriter, UnwritablePathIsReported)
{
    cimg_t img = cimg_create(2, 2);
    // Nothing can be created under /proc, even by root, so the open fails whoever runs the tests.
    EXPECT_FALSE(cimg_write_png(&img, "/proc/no/such/place.png"));
    EXPECT_FALSE(cimg_write_tga(&img, "/proc/no/such/place.tga"));
    // The path is writable this time; the picture without pixels is what must be refused.
    cimg_t none = {0, 0, nullptr};
    EXPECT_FALSE(cimg_write_png_paletted(&none, scratch("none.png").c_str()));
    cimg_destroy(&img);
}

} // namespace
