/*
 * Builds small pictures with stb_image_write or by hand, loads them through image_load and
 * image_load_memory, and compares the pixels, the emptiness and the logged line with what is
 * expected. The ImageTest cases write files into the scratch folder `dir`, while the ImageFormat
 * cases stay in memory and get their log text from load_logged. Refusals are checked by capturing
 * stdout around a load, so captures must not be nested.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <string>

#include "media/font.h"
#include "media/image.h"
#include "tests/media/media_test_dir.h"

namespace {
// Output callback for the stb writers: `bytes` is the context pointer handed to the writer, here a
// std::string. It appends, because a writer may deliver one picture in several calls.
void append(void* bytes, void* data, int size)
{
    ((std::string*)bytes)->append((const char*)data, (size_t)size);
}

// A small picture in each format stb_image_write knows, in memory.
std::string encoded(int (*write)(stbi_write_func*, void*, int, int, int, const void*))
{
    // Two rows of two RGB pixels, top row first: red and green, then blue and (10, 20, 30). With
    // no two pixels alike, a swapped row or channel would show.
    const unsigned char rgb[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    std::string bytes;
    write(append, &bytes, 2, 2, 3, rgb);
    return bytes;
}

// Separate from encoded() because the PNG writer takes one more argument, the row stride: 2 pixels
// x 3 bytes = 6.
std::string png_bytes()
{
    const unsigned char rgb[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    std::string bytes;
    stbi_write_png_to_func(append, &bytes, 2, 2, 3, rgb, 6);
    return bytes;
}

// Loads from memory and returns the one log line.
std::string load_logged(const std::string& bytes, const char* name, image_t* image)
{
    // GoogleTest allows one stdout capture at a time, so this helper can't be called while a test
    // is capturing.
    testing::internal::CaptureStdout();
    *image = image_load_memory(bytes.data(), bytes.size(), name);
    return testing::internal::GetCapturedStdout();
}
} // namespace

class ImageTest : public MediaScratchDirTest { };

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
    // image_pixel reads the four bytes with red lowest and alpha highest. At (1, 1) the bytes 10,
    // 20, 30, 255 are 0A, 14, 1E, FF in hex, which gives 0xFF1E140A.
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

        // The buffer starts at zero and the text colour is opaque white, so a glyph drawn from the
        // empty font picture would leave a nonzero pixel.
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
    // Both loads run inside one capture: the missing file must give the reason for the failed
    // open, the three-byte junk file the reason for its format.
    image_t missing = image_load((dir + "/nothing.png").c_str());
    image_t bad = image_load(junk.c_str());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("can't fopen"), std::string::npos) << log;
    EXPECT_NE(log.find("junk.tga\": not a PNG or TGA picture"), std::string::npos) << log;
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
    // Ten bytes keep the 8-byte PNG signature and two bytes of the first chunk's length, so this
    // input looks like a PNG but ends before its header.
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
    // This is a global switch inside stb_image_write, so it is set back to 1 after the plain file
    // is written. The two files then cover both ways of storing the pixels.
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
        // One byte less is enough to be refused. The whole file was loaded just before, so the
        // refusal can come from nothing but the missing byte.
        image_t cut = image_load_memory(bytes, size - 1, "cut.tga");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(image_is_empty(&cut)) << file;
        EXPECT_NE(log.find("Can't load image \"cut.tga\": the file ends before its picture"), std::string::npos) << log;
    }
}

// Only PNG and TGA are ours. stb decodes BMP just as readily (and GIF, JPEG,
// PSD, HDR...), so other formats are refused before it sees them; a TGA,
// which has no signature, passes only with a header that holds together.
TEST(ImageFormat, OnlyPngAndTgaReachTheDecoder)
{
    // The colour-mapped case is an 18-byte header, two 3-byte palette entries and two 1-byte
    // indices, 26 bytes in all. Its header gives the palette length as 02 00, the entry size as
    // 0x18 = 24 bits, the picture as 2 x 1 and the index size as 8 bits.
    struct {
        const char* why;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"PNG", png_bytes(), true},
        {"TGA as stb writes it", encoded(stbi_write_tga_to_func), true},
        {"colour-mapped TGA, two palette entries",
         std::string("\x00\x01\x01\x00\x00\x02\x00\x18\x00\x00\x00\x00\x02\x00\x01\x00\x08\x20"
                     "\xff\x00\x00\x00\xff\x00\x00\x01",
                     26),
         true},
        {"BMP", encoded(stbi_write_bmp_to_func), false},
        {"GIF signature", std::string("GIF89a\x02\x00\x02\x00\x00\x00\x00", 13) + std::string(20, '\0'), false},
        {"TGA with colour-map flag 2", std::string("\x00\x02\x02", 3) + std::string(15, '\0'), false},
        {"TGA of 0 x 0", std::string("\x00\x00\x02", 3) + std::string(13, '\0') + "\x20\x20", false},
        {"TGA with 7-bit pixels",
         std::string("\x00\x00\x02", 3) + std::string(9, '\0') + "\x01\x00\x01\x00\x07\x20\x00", false},
    };
    for (const auto& c : cases) {
        image_t image;
        const std::string log = load_logged(c.bytes, "picture", &image);
        EXPECT_EQ(!image_is_empty(&image), c.loads) << c.why << ": " << log;
        if (!c.loads) {
            EXPECT_NE(log.find("Can't load image \"picture\": not a PNG or TGA picture"), std::string::npos)
                << c.why << ": " << log;
        }
        image_free(&image);
    }
}

// The declared size is checked before the decoder allocates for it: an
// 18-byte TGA declaring 16383 x 16383 used to take 1.8 GB.
TEST(ImageFormat, DeclaredSizeBeyondTheLimitIsRefusedUpFront)
{
    // TGA stores sizes low byte first, so FF 3F is 0x3FFF = 16383. The string is the 3 + 9 + 6 =
    // 18 header bytes with no pixels behind them.
    const std::string tga = std::string("\x00\x00\x02", 3) + std::string(9, '\0') + "\xff\x3f\xff\x3f\x20\x20";
    std::string png = png_bytes();
    // Width and height start at offset 16, after the 8-byte signature and the IHDR chunk's 4-byte
    // length and 4-byte type. They are stored high byte first: 00 00 20 01 is 8193. The explicit
    // length 8 keeps the zero bytes, at which a plain literal would end.
    png.replace(16, 8, std::string("\x00\x00\x20\x01\x00\x00\x20\x00", 8)); // 8193 x 8192
    std::string wide = png_bytes();
    // 65536 x 1024 is exactly 8192 x 8192 = 67,108,864 pixels, so 1025 rows exceed that area by a
    // single row.
    wide.replace(16, 8, std::string("\x00\x01\x00\x00\x00\x00\x04\x01", 8)); // 65536 x 1025
    struct {
        const std::string& bytes;
        const char* line;
    } cases[] = {
        {tga, "16383 x 16383 pixels is more than 8192 x 8192"},
        {png, "8193 x 8192 pixels is more than 8192 x 8192"},
        {wide, "65536 x 1025 pixels is more than 8192 x 8192"},
    };
    for (const auto& c : cases) {
        image_t image;
        const std::string log = load_logged(c.bytes, "big", &image);
        EXPECT_TRUE(image_is_empty(&image));
        EXPECT_NE(log.find(std::string("Can't load image \"big\": ") + c.line), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

TEST(ImageFormat, PngWhoseChunksDoNotHoldTogetherIsRefused)
{
    const std::string png = png_bytes();
    // An empty IDAT chunk ahead of the real one makes the decoder offset a
    // null pointer.
    const size_t data = png.find("IDAT") - 4;
    std::string empty_first = png;
    // A complete PNG chunk of 12 bytes: a length of 0, the type and the CRC of a chunk without
    // data.
    empty_first.insert(data, std::string("\x00\x00\x00\x00IDAT\x35\xaf\x06\x1e", 12));
    std::string empty_later = png;
    // A chunk begins with its 4-byte length, so stepping back 4 from the type gives its first
    // byte, as for `data` above.
    const size_t end = png.find("IEND") - 4;
    empty_later.insert(end, std::string("\x00\x00\x00\x00IDAT\x35\xaf\x06\x1e", 12));
    // The cut at data + 20 keeps the chunk's 8 bytes of length and type and 12 bytes of its
    // contents. The last case overwrites the 4 length bytes with 0x7FFFFFFF, the largest length
    // PNG allows, and keeps the rest.
    struct {
        const char* why;
        std::string bytes;
        const char* reason; // null: it loads
    } cases[] = {
        {"empty IDAT first", empty_first, "empty first picture data chunk"},
        {"empty IDAT after the data", empty_later, nullptr},
        {"cut inside the data chunk", png.substr(0, data + 20), "the file ends before its picture"},
        {"no IEND", png.substr(0, end), "the file ends before its picture"},
        {"chunk length past the end", png.substr(0, data) + "\x7f\xff\xff\xff" + png.substr(data + 4),
         "the file ends before its picture"},
    };
    for (const auto& c : cases) {
        image_t image;
        const std::string log = load_logged(c.bytes, "chunks.png", &image);
        // A case with a reason must give an empty image, and a null reason must give a loaded one.
        EXPECT_EQ(image_is_empty(&image), c.reason != nullptr) << c.why << ": " << log;
        if (c.reason) {
            EXPECT_NE(log.find(std::string("\"chunks.png\": ") + c.reason), std::string::npos) << c.why << ": " << log;
        }
        image_free(&image);
    }
}
