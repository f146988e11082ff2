// The developer tools run in a scratch folder: the sizes and layout of the
// files they write and the colours in them.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "menu/tools/menu_tools.h"
#include "tests/common/test_log.h"

namespace {

// A new empty folder as the working folder for the test's lifetime.
class scratch_folder {
public:
    // Remembers the old folder first, then makes and enters the new one. If mkdtemp fails, root_
    // stays empty, ok() gives false and the working folder is unchanged.
    scratch_folder()
    {
        previous_ = std::filesystem::current_path();
        char pattern[] = "/tmp/menu_tools_test_XXXXXX";
        if (const char* dir = mkdtemp(pattern)) {
            root_ = dir;
            std::filesystem::current_path(root_);
        }
    }
    // Goes back to the old folder before deleting the scratch one, so the process is not left in a
    // folder that is gone.
    ~scratch_folder()
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
    }
    bool ok() const
    {
        return !root_.empty();
    }
    // Counts regular files directly in the folder. Subfolders are neither counted nor entered, so
    // a picture under "data/" does not add to the number of frames.
    int32_t files() const
    {
        int32_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            n += entry.is_regular_file();
        return n;
    }

private:
    std::filesystem::path previous_;
    std::string root_;
};

// A file that cannot be opened gives an empty vector, which the callers' size checks then catch.
std::vector<uint8_t> read_bytes(const char* path)
{
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(path, "rb")) {
        // An int, so that EOF stays different from a byte of 0xFF.
        int c;
        while ((c = fgetc(file)) != EOF)
            bytes.push_back((uint8_t)c);
        fclose(file);
    }
    return bytes;
}

struct picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // Four bytes per pixel, rows from the top: in a picture 8 wide, (1, 120) starts at byte (120 *
    // 8 + 1) * 4 = 3844. The position is not checked, so tests assert the size first.
    const uint8_t* at(int x, int y) const
    {
        return &rgba[((size_t)y * width + x) * 4];
    }
};

picture load(const char* path)
{
    picture p;
    int channels = 0;
    // The last argument asks for four channels whatever the file has; a file without alpha comes
    // back with alpha 255.
    if (stbi_uc* pixels = stbi_load(path, &p.width, &p.height, &channels, 4)) {
        p.rgba.assign(pixels, pixels + (size_t)p.width * p.height * 4);
        stbi_image_free(pixels);
    }
    return p;
}

// Hue rotation goes through floats and cuts to integers: a channel may come
// back one lower than exact arithmetic gives, never higher.
void expect_channel(int got, int want, const std::string& what)
{
    EXPECT_TRUE(got == want || got == want - 1) << what << ": got " << got << ", want " << want;
}

// The LED colours the table starts from, 0xRRGGBB.
const uint32_t led_colours[8] = {0x000000, 0x000040, 0x000040, 0x000060, 0x200080, 0x4020A0, 0x6020C0, 0x8020E0};

// 360 steps of 8 colours with 3 bytes each make 8640 bytes, and the table stands in the file
// twice: 17280. The preview has one column per colour and one row per step.
TEST(MenuToolLedPalette, WritesTheTableTwiceAndAnEightBy360Preview)
{
    scratch_folder folder;
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(menu_tool_led_palette());

    const std::vector<uint8_t> table = read_bytes("ledpal.dat");
    ASSERT_EQ(table.size(), 17280u);
    // Compares the first half with the second, so the later checks need to look only at the first.
    EXPECT_TRUE(std::equal(table.begin(), table.begin() + 8640, table.begin() + 8640));
    for (uint8_t b : table)
        ASSERT_LE(b, 63) << "six-bit channels";

    const picture preview = load("ledpal.png");
    ASSERT_EQ(preview.width, 8);
    ASSERT_EQ(preview.height, 360);
    for (int step = 0; step < 360; step++) {
        // One step takes 8 * 3 = 24 bytes and colour 0 comes first in it, so step 5 starts at byte
        // 120.
        const uint8_t* black_led = &table[(size_t)step * 24];
        EXPECT_EQ(black_led[0] | black_led[1] | black_led[2], 0) << "black stays black, step " << step;
        // Colours 1 and 2 both start from 0x000040 and must stay equal through the whole turn.
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(preview.at(1, step)[c], preview.at(2, step)[c]) << "equal base colours, step " << step;
        for (int j = 0; j < 8; j++)
            EXPECT_EQ(preview.at(j, step)[3], 255);
    }
}

TEST(MenuToolLedPalette, RotatesEachColourByItsStep)
{
    scratch_folder folder;
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(menu_tool_led_palette());
    const std::vector<uint8_t> table = read_bytes("ledpal.dat");
    const picture preview = load("ledpal.png");
    ASSERT_EQ(table.size(), 17280u);
    ASSERT_EQ(preview.height, 360);

    // Step 0 gives every base colour back.
    for (int j = 0; j < 8; j++) {
        // Splits 0xRRGGBB into its channels: 0x4020A0 gives 64, 32 and 160.
        const int rgb[3] = {(int)(led_colours[j] >> 16) & 0xFF, (int)(led_colours[j] >> 8) & 0xFF,
                            (int)led_colours[j] & 0xFF};
        for (int c = 0; c < 3; c++) {
            const std::string what = "colour " + std::to_string(j) + " channel " + std::to_string(c);
            expect_channel(preview.at(j, 0)[c], rgb[c], "preview " + what);
            // Scales 0..255 to 0..63 and cuts the fraction: 224 gives 55.3 and so 55. At step 0
            // the colour's index alone gives its place in the table.
            expect_channel(table[(size_t)j * 3 + c], (int)((float)rgb[c] / 255.0f * 63.0f), "table " + what);
        }
    }

    // Colour 1 is pure blue at 0x40: a third of a turn on it is red, half a
    // turn yellow, two thirds green. 0x40 is 15 in six bits.
    struct {
        int step;
        int rgb[3];
        int six_bits[3];
    } turns[] = {
        {120, {64, 0, 0}, {15, 0, 0}},
        {180, {64, 64, 0}, {15, 15, 0}},
        {240, {0, 64, 0}, {0, 15, 0}},
    };
    for (const auto& t : turns) {
        for (int c = 0; c < 3; c++) {
            const std::string what = "step " + std::to_string(t.step) + " channel " + std::to_string(c);
            expect_channel(preview.at(1, t.step)[c], t.rgb[c], "preview " + what);
            // Colour 1 of the given step: for step 120 its red byte is at (120 * 8 + 1) * 3 =
            // 2883.
            expect_channel(table[((size_t)t.step * 8 + 1) * 3 + c], t.six_bits[c], "table " + what);
        }
    }
}

TEST(MenuToolLedPalette, AFileThatCannotBeWrittenIsNamedAndReported)
{
    scratch_folder folder;
    ASSERT_TRUE(folder.ok());
    std::filesystem::create_directory("ledpal.dat"); // not a file: cannot be opened for writing
    test_log log;
    EXPECT_FALSE(menu_tool_led_palette());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"ledpal.dat\""), std::string::npos) << log.lines()[0];
    // The table comes to nothing here, yet the preview must still have its 360 rows: one failed
    // file does not stop the other.
    EXPECT_EQ(load("ledpal.png").height, 360) << "the other file is still written";
}

// A 3 x 2 instructions picture with alpha values the frames must drop.
const uint8_t instructions[3 * 2 * 4] = {
    255, 0, 0, 255, 0, 255, 0, 0, 128, 128, 128, 255, 0, 0, 64, 10, 255, 255, 255, 255, 0, 0, 0, 255,
};

// Works in the current folder, so a scratch_folder has to exist first. The row stride is 3 pixels
// of 4 bytes.
bool write_instructions()
{
    std::filesystem::create_directory("data");
    return stbi_write_png("data/instructions.png", 3, 2, 4, instructions, 3 * 4) != 0;
}

// Checks the number of frames, then single pixels whose turned colour is known, then the alpha of
// the whole frame. The source picture lies in "data/" and is not among the 360 files counted.
TEST(MenuToolInstructionFrames, Writes360FramesEachRotatedFromThePicture)
{
    scratch_folder folder;
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(write_instructions());
    ASSERT_TRUE(menu_tool_instruction_frames());
    EXPECT_EQ(folder.files(), 360);
    // Numbers start at 0, so the last frame is 00359.
    EXPECT_FALSE(std::filesystem::exists("instructions_00360.bmp"));

    struct {
        int step, x, y;
        int rgb[3];
        const char* why;
    } cases[] = {
        {0, 0, 0, {255, 0, 0}, "step 0 leaves colours as they were"},
        {0, 1, 0, {0, 255, 0}, "a transparent pixel keeps its colour"},
        {0, 0, 1, {0, 0, 64}, "dark colours keep their brightness"},
        {120, 0, 0, {0, 255, 0}, "a third of a turn: red becomes green"},
        {240, 0, 0, {0, 0, 255}, "two thirds from the picture, not from frame 120: blue"},
        {240, 1, 0, {255, 0, 0}, "green two thirds on is red"},
        {359, 2, 0, {128, 128, 128}, "grey has no hue to turn"},
        {359, 1, 1, {255, 255, 255}, "white stays white"},
        {180, 2, 1, {0, 0, 0}, "black stays black"},
    };
    for (const auto& c : cases) {
        char name[32];
        // Five digits with leading zeros: step 120 is read from instructions_00120.bmp.
        snprintf(name, sizeof name, "instructions_%05d.bmp", c.step);
        const picture frame = load(name);
        ASSERT_EQ(frame.width, 3) << name;
        ASSERT_EQ(frame.height, 2) << name;
        for (int ch = 0; ch < 3; ch++)
            expect_channel(frame.at(c.x, c.y)[ch], c.rgb[ch], std::string(name) + ": " + c.why);
        // The source has pixels with alpha 0 and 10, which would show here if they were carried
        // over.
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++)
                EXPECT_EQ(frame.at(x, y)[3], 255) << name << ": the picture's alpha is dropped";
    }
}

// The picture missing, empty or cut short: one line names it and nothing is
// written. The tool takes a picture of any size, so a picture of another
// size than the screen's is turned into frames of its own size.
TEST(MenuToolInstructionFrames, ABadPictureIsNamedInOneLineAndNothingIsWritten)
{
    enum damage_kind { MISSING, EMPTY, CUT_IN_HEADER, CUT_IN_HALF, WRONG_SIZE };
    const struct {
        damage_kind kind;
        const char* why;
    } cases[] = {
        {MISSING, "missing"},
        {EMPTY, "empty"},
        {CUT_IN_HEADER, "cut to its first 40 bytes"},
        {CUT_IN_HALF, "cut to half its length"},
        {WRONG_SIZE, "of another size than the screen's"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so files written in one are not counted in another.
        scratch_folder folder;
        ASSERT_TRUE(folder.ok());
        std::filesystem::create_directory("data");
        std::vector<uint32_t> noise(24 * 16);
        // Multiplying by a large odd number scatters the colour bits while alpha stays 0xFF: pixel
        // 0 is 0xFF000000, pixel 1 is 0xFF9E3779. Such noise hardly compresses, so half of the
        // file is well beyond the 40 bytes of the header case.
        for (size_t i = 0; i < noise.size(); i++)
            noise[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
        ASSERT_TRUE(stbi_write_png(MENU_TOOL_INSTRUCTIONS_PICTURE, 24, 16, 4, noise.data(), 24 * 4));
        // Taken while the file is whole, since CUT_IN_HALF needs the full length.
        const auto size = std::filesystem::file_size(MENU_TOOL_INSTRUCTIONS_PICTURE);
        // WRONG_SIZE passes both branches and leaves the 24 x 16 picture as written.
        if (c.kind == MISSING)
            std::filesystem::remove(MENU_TOOL_INSTRUCTIONS_PICTURE);
        else if (c.kind != WRONG_SIZE)
            std::filesystem::resize_file(MENU_TOOL_INSTRUCTIONS_PICTURE, c.kind == EMPTY           ? 0
                                                                         : c.kind == CUT_IN_HEADER ? 40
                                                                                                   : size / 2);
        test_log log;
        const bool wrote = menu_tool_instruction_frames();
        // The one case that must succeed: nothing in the log, and the last frame as wide as the
        // picture. The checks for a refused picture are skipped.
        if (c.kind == WRONG_SIZE) {
            EXPECT_TRUE(wrote) << c.why;
            EXPECT_EQ(log.lines().size(), 0u) << c.why;
            EXPECT_EQ(load("instructions_00359.bmp").width, 24) << c.why;
            continue;
        }
        EXPECT_FALSE(wrote) << c.why;
        ASSERT_EQ(log.lines().size(), 1u) << c.why;
        EXPECT_NE(log.lines()[0].find(MENU_TOOL_INSTRUCTIONS_PICTURE), std::string::npos)
            << c.why << ": " << log.lines()[0];
        // The damaged picture itself lies in "data/", so 0 means that not a single frame was
        // begun.
        EXPECT_EQ(folder.files(), 0) << c.why;
    }
}

} // namespace
