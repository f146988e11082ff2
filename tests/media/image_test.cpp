#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <string>

#include "media/font.h"
#include "media/image.h"
#include "tests/media/media_test_dir.h"

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { dir = media_test_make_dir(); }
    void TearDown() override { media_test_remove_dir(dir); }
    std::string dir;
};

TEST_F(ImageTest, RgbFileLoadsWithOpaqueAlphaTopRowFirst)
{
    const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    std::string path = dir + "/rgb.png";
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 3, rgb, 6));
    image_t image = image_load(path.c_str());
    ASSERT_FALSE(image_is_empty(&image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    const unsigned char* bytes = (const unsigned char*)image.pixels;
    const unsigned char expect[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255};
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(bytes[i], expect[i]) << i;
    }
    EXPECT_EQ(image_pixel(&image, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(image_pixel(&image, 1, 1), 0xFF1E140Au);
    image_free(&image);
    EXPECT_TRUE(image_is_empty(&image));
}

TEST_F(ImageTest, AlphaChannelIsKept)
{
    const unsigned char rgba[] = {1, 2, 3, 4};
    std::string path = dir + "/a.png";
    ASSERT_TRUE(stbi_write_png(path.c_str(), 1, 1, 4, rgba, 4));
    image_t image = image_load(path.c_str());
    EXPECT_EQ(image_pixel(&image, 0, 0), 0x04030201u);
    image_free(&image);
}

TEST_F(ImageTest, BadFilesGiveAnEmptyImageThatDrawsNothing)
{
    std::string junk = dir + "/junk.png";
    ASSERT_TRUE(media_test_write(junk, "not a picture", 13));
    for (const std::string& path : {dir + "/missing.png", junk, std::string()}) {
        testing::internal::CaptureStdout();
        image_t image = image_load(path.c_str());
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(image_is_empty(&image));
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
        EXPECT_NE(log.find(path), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(image_pixel(&image, 0, 0), 0u);

        uint32_t buffer[16 * 8] = {};
        font_draw_text8(buffer, 16, 8, 0, 0, "AB", &image, 0xFFFFFFFFu);
        for (uint32_t p : buffer) {
            EXPECT_EQ(p, 0u);
        }
        image_free(&image);
    }
}

TEST_F(ImageTest, FailureNamesTheDecodersReason)
{
    std::string junk = dir + "/junk.tga";
    ASSERT_TRUE(media_test_write(junk, "\x01\x02\x03", 3));
    testing::internal::CaptureStdout();
    image_t missing = image_load((dir + "/nothing.png").c_str());
    image_t bad = image_load(junk.c_str());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("can't fopen"), std::string::npos) << log;
    EXPECT_NE(log.find("unknown image type"), std::string::npos) << log;
    image_free(&missing);
    image_free(&bad);
}

TEST_F(ImageTest, LoadsFromMemory)
{
    const unsigned char rgb[] = {9, 8, 7};
    std::string path = dir + "/m.png";
    ASSERT_TRUE(stbi_write_png(path.c_str(), 1, 1, 3, rgb, 3));
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char bytes[512];
    size_t size = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    image_t image = image_load_memory(bytes, size, "m.png");
    EXPECT_EQ(image_pixel(&image, 0, 0), 0xFF070809u);
    image_free(&image);

    testing::internal::CaptureStdout();
    image_t none = image_load_memory(bytes, 0, "empty");
    image_t cut = image_load_memory(bytes, 10, "cut");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(image_is_empty(&none));
    EXPECT_TRUE(image_is_empty(&cut));
}

// A cut TGA decodes without complaint (zeros past the end), so the loader
// checks its length against the picture the header declares.
TEST_F(ImageTest, ShortTgaIsRefused)
{
    const unsigned char rgba[4 * 4 * 4] = {1, 2, 3, 255};
    std::string path = dir + "/p.tga";
    stbi_write_tga_with_rle = 0;
    ASSERT_TRUE(stbi_write_tga(path.c_str(), 4, 4, 4, rgba));
    stbi_write_tga_with_rle = 1;
    std::string rle = dir + "/r.tga";
    ASSERT_TRUE(stbi_write_tga(rle.c_str(), 4, 4, 4, rgba));
    for (const std::string& file : {path, rle}) {
        FILE* f = fopen(file.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        unsigned char bytes[256];
        const size_t size = fread(bytes, 1, sizeof bytes, f);
        fclose(f);
        image_t whole = image_load_memory(bytes, size, "whole");
        EXPECT_EQ(whole.width, 4) << file;
        image_free(&whole);
        testing::internal::CaptureStdout();
        image_t cut = image_load_memory(bytes, size - 1, "cut.tga");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(image_is_empty(&cut)) << file;
        EXPECT_NE(log.find("Can't load image \"cut.tga\": the file ends before its picture"), std::string::npos)
            << log;
    }
}
