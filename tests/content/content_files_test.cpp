// Every generated picture loads and has the size and conventions the
// programs rely on.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "catalog/catalog.h"
#include "content_test_util.h"

namespace {

// One picture and the inclusive limits of its size; equal minimum and maximum demand an exact
// size.
struct SizeCase {
    const char* path; // under the tree unless it starts with "demo:" or "aux:"
    int min_w, min_h, max_w, max_h;
};

// Maps a table path to a real one by its prefix. The lengths 5 and 4 must match the prefixes they
// skip: "demo:127.png" becomes test_demo("127.png"), and a path without a prefix is looked up in
// the tree.
std::string resolve(const char* p)
{
    if (!strncmp(p, "demo:", 5))
        return test_demo(p + 5);
    if (!strncmp(p, "aux:", 4))
        return std::string(CONTENT_TEST_AUX) + "/" + (p + 4);
    return test_tree(p);
}

// The numbers run minimum width, minimum height, maximum width, maximum height. The entry 320, 48,
// 320, 1000 fixes the width at 320 and lets the height lie between 48 and 1000; a maximum of
// 100000 leaves that side practically open.
const SizeCase size_cases[] = {
    {"data/gravesfont.png", 320, 832, 320, 832},
    {"data/gravesback.png", 420, 64, 420, 64},
    {"data/ravesfnt.png", 320, 48, 320, 1000},
    {"data/clouds1.tga", 256, 256, 256, 256},
    {"data/clouds2.tga", 256, 256, 256, 256},
    {"data/clouds3.tga", 256, 256, 256, 256},
    {"data/palette.tga", 512, 512, 512, 512},
    {"data/blenk.png", 640, 1, 100000, 100000},
    {"data/intrologo.png", 1, 1, 348, 200},
    {"data/more/back.png", 960, 120, 100000, 100000},
    {"data/more/logo.png", 1, 1, 320, 40},
    {CATALOG_MORE_FONT_PATH, 320, 48, 320, 1000},
    {"data/more/left.png", 224, 50, 224, 50},
    {"data/more/right.png", 224, 50, 224, 50},
    {"data/plinkur/plinkur_lang.png", 420, 300, 420, 300},
    {"data/plinkur/plinkur_eng.png", 420, 300, 420, 300},
    {"data/plinkur/plinkur_swe.png", 420, 300, 420, 300},
    {"data/notdeadyet.png", 1, 1, 2000, 2000},
    {"data/instructions.png", 1, 1, 2000, 2000},
    {"demo:127.png", 286, 42, 286, 42},
    {"demo:141.png", 320, 200, 320, 200},
    {"demo:183.png", 320, 192, 320, 192},
    {"demo:198.png", 18, 18, 18, 18},
    {"demo:199.png", 26, 26, 26, 26},
    {"demo:201.png", 35, 35, 35, 35},
    {"demo:220.png", 100, 78, 100, 78},
    {"demo:225.png", 100, 78, 100, 78},
    {"demo:226.png", 100, 78, 100, 78},
    {"demo:227.png", 100, 78, 100, 78},
    {"demo:228.png", 100, 78, 100, 78},
    {"demo:229.png", 100, 78, 100, 78},
    {"demo:233.png", 320, 200, 320, 200},
    {"aux:tvframe_menu.png", 1024, 1024, 1024, 1024},
    {"aux:tvframe_fixed.png", 1024, 1024, 1024, 1024},
};

TEST(ContentFiles, EveryPictureLoadsWithItsSize)
{
    for (const SizeCase& c : size_cases) {
        TestPic p(resolve(c.path));
        // A picture without width ends the test here, while wrong sizes are gathered over the
        // whole table.
        ASSERT_GT(p.w, 0) << c.path;
        EXPECT_GE(p.w, c.min_w) << c.path;
        EXPECT_GE(p.h, c.min_h) << c.path;
        EXPECT_LE(p.w, c.max_w) << c.path;
        EXPECT_LE(p.h, c.max_h) << c.path;
    }
}

bool is_paletted_png(const std::string& bytes)
{
    // Colour type is byte 25: signature (8), IHDR length and tag (8), width, height, depth.
    return bytes.size() > 26 && !memcmp(bytes.data() + 1, "PNG", 3) && (uint8_t)bytes[25] == 3;
}

TEST(ContentFiles, DemoLogoAndFontSheetArePaletted)
{
    EXPECT_TRUE(is_paletted_png(test_file_read(test_demo("127.png"))));
    EXPECT_TRUE(is_paletted_png(test_file_read(test_demo("183.png"))));
}

TEST(ContentFiles, DemoLogoKeepsBlackAsItsBackground)
{
    TestPic p(test_demo("127.png"));
    ASSERT_EQ(p.w, 286);
    EXPECT_EQ(p.rgb(0, 0), 0u);
    EXPECT_EQ(p.rgb(285, 41), 0u);
    int lit = 0;
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++)
            lit += p.rgb(x, y) != 0;
    // At least a fifth of the picture must be lit: 286 * 42 / 5 is 2402 pixels, so an almost empty
    // logo fails although its corners are black.
    EXPECT_GT(lit, 286 * 42 / 5);
}

TEST(ContentFiles, PhotographsAreGreyAndNotFlat)
{
    for (const char* id : {"220", "225", "226", "227", "228", "229"}) {
        TestPic p(test_demo(std::string(id) + ".png"));
        ASSERT_EQ(p.w, 100) << id;
        double sum = 0, sum2 = 0;
        for (int y = 0; y < p.h; y++)
            for (int x = 0; x < p.w; x++) {
                const uint8_t* q = p.at(x, y);
                // With the three channels equal, the first one alone can stand for the brightness
                // in the sums below.
                ASSERT_TRUE(q[0] == q[1] && q[1] == q[2]) << id;
                sum += q[0];
                sum2 += q[0] * q[0];
            }
        // The standard deviation comes from the mean of the squares minus the square of the mean.
        // Half the pixels at 60 and half at 100 give 6800 - 6400 = 400, a deviation of 20, which
        // just misses the contrast asked for below.
        double n = p.w * p.h, mean = sum / n, sd = sqrt(sum2 / n - mean * mean);
        EXPECT_GT(sd, 20.0) << id;
        EXPECT_GT(mean, 40.0) << id;
        EXPECT_LT(mean, 200.0) << id;
    }
}

TEST(ContentFiles, BubblesHaveTransparentCornersAndMiddleAndAVisibleRim)
{
    for (int id : {198, 199, 201}) {
        TestPic p(test_demo(std::to_string(id) + ".png"));
        ASSERT_GT(p.w, 0);
        EXPECT_EQ(p.rgb(0, 0), 0u) << id;
        EXPECT_EQ(p.rgb(p.w - 1, p.h - 1), 0u) << id;
        // The rim at the left edge of the middle row is lit.
        int lit = 0;
        // Only the left quarter of the middle row is searched, so light elsewhere in the bubble
        // cannot stand in for the rim: for the 18 pixel picture that is x = 0 to 3.
        for (int x = 0; x < p.w / 4; x++)
            lit += p.rgb(x, p.h / 2) != 0;
        EXPECT_GT(lit, 0) << id;
    }
}

TEST(ContentFiles, SunBackgroundIsDarkWithSixteenRays)
{
    TestPic p(test_demo("233.png"));
    ASSERT_EQ(p.w, 320);
    double sum = 0;
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++)
            sum += p.at(x, y)[0];
    EXPECT_LT(sum / (320 * 200), 40.0);
    // The centre must outshine a spot near the corner by more than 20 levels, which a dark but
    // even picture would not do.
    EXPECT_GT(p.at(160, 100)[0], p.at(2, 2)[0] + 20);
    // Walk a circle around the sun and count bright stretches.
    int runs = 0;
    bool prev = false, first = false;
    // Samples every half degree at radius 70 around (160, 100), so y stays within 30 to 170 and no
    // sample leaves the picture. Sixteen evenly spaced rays would begin 45 samples apart.
    for (int i = 0; i < 720; i++) {
        double a = i * 3.14159265 / 360;
        int x = 160 + (int)lround(70 * cos(a)), y = 100 + (int)lround(70 * sin(a));
        bool bright = p.at(x, y)[0] > 24;
        // The first sample has no predecessor, so its brightness is only remembered; later samples
        // count a run at each change from dark to bright.
        if (i == 0)
            first = bright;
        else if (bright && !prev)
            runs++;
        prev = bright;
    }
    // Closes the circle. If the walk began bright and ended dark, the stretch at the start has not
    // been counted yet. If both ends are bright, they belong to one stretch that was already
    // counted where it began before the end of the walk.
    if (first && !prev)
        runs++;
    EXPECT_EQ(runs, 16);
}

TEST(ContentFiles, TitleIsWhiteOnBlack)
{
    TestPic p(test_demo("141.png"));
    ASSERT_EQ(p.w, 320);
    int white = 0, other = 0;
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            const uint8_t* q = p.at(x, y);
            // Any grey passes, so softened letter edges are allowed, but only levels above 200
            // count as white. A pixel with unequal channels is coloured and goes to other, which
            // must stay 0.
            if (q[0] == q[1] && q[1] == q[2])
                white += q[0] > 200;
            else
                other++;
        }
    EXPECT_EQ(p.rgb(0, 0), 0u);
    EXPECT_GT(white, 1000);
    EXPECT_EQ(other, 0);
}

// Sums the steps between the last and first column and row, which meet when the picture is tiled,
// and divides by the steps between two neighbouring lines at the middle. A ratio near 1 means the
// seam looks like any other place; a visible edge drives it up.
double wrap_seam_ratio(const TestPic& p, int channel)
{
    // Difference across the wrap seam against the usual neighbour difference.
    double seam = 0, inner = 0;
    for (int y = 0; y < p.h; y++) {
        seam += abs(p.at(p.w - 1, y)[channel] - p.at(0, y)[channel]);
        inner += abs(p.at(p.w / 2, y)[channel] - p.at(p.w / 2 + 1, y)[channel]);
    }
    for (int x = 0; x < p.w; x++) {
        seam += abs(p.at(x, p.h - 1)[channel] - p.at(x, 0)[channel]);
        inner += abs(p.at(x, p.h / 2)[channel] - p.at(x, p.h / 2 + 1)[channel]);
    }
    // The added 1 avoids a division by zero when the lines at the middle are identical.
    return seam / (inner + 1);
}

TEST(ContentFiles, CloudsAndPaletteTileSeamlessly)
{
    for (const char* name : {"data/clouds1.tga", "data/clouds2.tga", "data/clouds3.tga", "data/palette.tga"}) {
        TestPic p(test_tree(name));
        ASSERT_GT(p.w, 0) << name;
        // The seam may be up to about twice as rough as the middle, since neighbouring lines
        // differ by chance even in a seamless picture. Channels 0 and 1 are measured separately.
        EXPECT_LT(wrap_seam_ratio(p, 0), 2.0) << name;
        EXPECT_LT(wrap_seam_ratio(p, 1), 2.0) << name;
    }
}

TEST(ContentFiles, CloudsUseTheirWholeRange)
{
    for (const char* name : {"data/clouds1.tga", "data/clouds2.tga", "data/clouds3.tga"}) {
        TestPic p(test_tree(name));
        int lo = 255, hi = 0;
        for (int i = 0; i < p.w * p.h; i++) {
            lo = std::min(lo, (int)p.px[i * 4]);
            hi = std::max(hi, (int)p.px[i * 4]);
            // The range is taken from the first channel, and this check ties the second channel to
            // it pixel by pixel.
            ASSERT_EQ(p.px[i * 4], p.px[i * 4 + 1]) << name;
        }
        EXPECT_LT(lo, 40) << name;
        EXPECT_GT(hi, 215) << name;
    }
}

TEST(ContentFiles, ShineStripIsDarkWithGlints)
{
    TestPic p(test_tree("data/blenk.png"));
    ASSERT_GE(p.w, 640);
    double sum = 0;
    int peak = 0;
    for (int x = 0; x < p.w; x++) {
        sum += p.at(x, 0)[0];
        peak = std::max(peak, (int)p.at(x, 0)[0]);
    }
    // A low average together with a high peak asks for a few bright spots on a dark strip: an
    // evenly bright row fails the first limit and an evenly dark one the second.
    EXPECT_LT(sum / p.w, 100.0);
    EXPECT_GT(peak, 220);
}

TEST(ContentFiles, IntroLogoHasSoftAlpha)
{
    TestPic p(test_tree("data/intrologo.png"));
    ASSERT_GT(p.w, 0);
    int clear = 0, solid = 0, soft = 0;
    for (int i = 0; i < p.w * p.h; i++) {
        int a = p.px[i * 4 + 3];
        clear += a == 0;
        solid += a == 255;
        // Partly transparent pixels must exist as well as clear and solid ones, so an edge cut
        // with on or off alpha fails.
        soft += a > 0 && a < 255;
    }
    EXPECT_GT(clear, 0);
    EXPECT_GT(solid, p.w * p.h / 5);
    EXPECT_GT(soft, 0);
}

// Each sheet holds seven cells of 32 x 50 pixels side by side, 7 * 32 = 224. The cells keep their
// order in both sheets and only the figure inside each one is mirrored.
TEST(ContentFiles, WalkFramesAreSevenDistinctMirroredFigures)
{
    TestPic l(test_tree("data/more/left.png")), r(test_tree("data/more/right.png"));
    ASSERT_EQ(l.w, 224);
    ASSERT_EQ(r.w, 224);
    for (int k = 0; k < 7; k++) {
        int drawn = 0, differs = 0;
        for (int y = 0; y < 50; y++)
            for (int x = 0; x < 32; x++) {
                drawn += r.at(32 * k + x, y)[3] > 128;
                // Column x of a left cell must equal column 31 - x of the same right cell in all
                // four bytes: in cell 2, column 64 is matched with column 95.
                EXPECT_EQ(memcmp(l.at(32 * k + x, y), r.at(32 * k + 31 - x, y), 4), 0);
                // Compares the outline, alpha above 128, with that of cell 0, so a change of
                // colour alone does not count as a different pose.
                if (k > 0)
                    differs += (r.at(32 * k + x, y)[3] > 128) != (r.at(x, y)[3] > 128);
            }
        EXPECT_GT(drawn, 150) << k;
        if (k > 0) {
            EXPECT_GT(differs, 0) << k;
        }
    }
}

TEST(ContentFiles, GuestEntriesFollowTheLauncherConventions)
{
    for (int i = 0; i < CATALOG_GUEST_COUNT; i++) {
        const catalog_guest_t& e = catalog_guests[i];
        for (const char* line : {e.line1, e.line2, e.line3}) {
            EXPECT_LE(strlen(line), 40u) << i;
            EXPECT_GT(strlen(line), 0u) << i;
            // Codes 32 to 90 run from the space to 'Z', which leaves out lower-case letters.
            for (const char* c = line; *c; c++)
                EXPECT_TRUE(*c >= 32 && *c <= 90) << i << ": " << line;
        }
        // Entry 5 starts the same program in both modes and takes no command line, so the emulator
        // checks below do not apply to it. Reordering the catalog means changing this index.
        if (i == 5) {
            EXPECT_STREQ(e.program_crt, "hexfall");
            EXPECT_STREQ(e.program_plain, "hexfall");
            EXPECT_STREQ(e.command_line, "");
            continue;
        }
        EXPECT_STREQ(e.program_crt, "steem\\SteemCRT.exe");
        EXPECT_STREQ(e.program_plain, "steem\\Steem32D3D.exe");
        std::string cl = e.command_line;
        // Searching backwards from position 0 can only match at the very start, so rfind serves as
        // a prefix test; the leading space is part of the prefix.
        bool material = cl.rfind(" NONOTIFYINIT ..\\material\\", 0) == 0,
             prods = cl.rfind(" NONOTIFYINIT ..\\prods\\", 0) == 0;
        EXPECT_TRUE(material || prods) << cl;
        EXPECT_EQ(cl.substr(cl.size() - 3), ".st");
    }
}

struct FrameCase {
    const char* file;
    int x0, y0, x1, y1; // allowed opening, screen orientation, inclusive
    bool grey;
};

TEST(ContentFiles, TelevisionFramesOpenOnlyWhereTheEmulatorShowsThePicture)
{
    // The menu frame is stored bottom-up; its stored rows 32-983 are screen rows 40-991.
    const FrameCase cases[] = {
        {"tvframe_menu.png", 36, 40, 983, 991, true},
        {"tvframe_fixed.png", 122, 139, 890, 865, false},
    };
    for (const FrameCase& c : cases) {
        TestPic p(std::string(CONTENT_TEST_AUX) + "/" + c.file);
        ASSERT_EQ(p.w, 1024) << c.file;
        ASSERT_EQ(p.h, 1024) << c.file;
        long outside = 0, open = 0, grey_faults = 0;
        for (int y = 0; y < 1024; y++)
            for (int x = 0; x < 1024; x++) {
                const uint8_t* q = p.at(x, y);
                bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                // Alpha below 16 counts as open. Such a pixel outside the allowed rectangle is an
                // error, while those inside are counted to show that the opening is large enough.
                if (q[3] < 16) {
                    if (inside)
                        open++;
                    else
                        outside++;
                }
                // Applies to each pixel whatever its alpha, so the colour stored under transparent
                // parts must be grey too.
                if (c.grey && !(q[0] == q[1] && q[1] == q[2]))
                    grey_faults++;
            }
        EXPECT_EQ(outside, 0) << c.file;
        // The opening may have rounded or soft edges but must fill about 80 percent of the
        // rectangle; for the menu frame that is more than 947 * 951 * 8 / 10 = 720477 pixels.
        EXPECT_GT(open, (c.x1 - c.x0) * (c.y1 - c.y0) * 8 / 10) << c.file;
        EXPECT_EQ(grey_faults, 0) << c.file;
        EXPECT_EQ(p.at(512, 512)[3], 0) << c.file;
        // The pixel diagonally outside the top left corner, (35, 39) for the menu frame, must be
        // fully opaque.
        EXPECT_EQ(p.at(c.x0 - 1, c.y0 - 1)[3], 255) << c.file;
    }
}

TEST(ContentFiles, IconHoldsTwoImages)
{
    std::string ico = test_file_read(test_demo("104.ico"));
    // The header of 6 bytes and two directory entries of 16 must be present before the fixed
    // offsets below are read.
    ASSERT_GT(ico.size(), 6u + 32u);
    // The length is given because the header contains zero bytes, which would end a plain C
    // string. Read as little-endian 16-bit values it says 0, type 1 for an icon, and 2 images.
    EXPECT_EQ(ico.substr(0, 6), std::string("\0\0\1\0\2\0", 6));
    // Puts four little-endian bytes together. The cast to uint8_t comes first because a negative
    // char would otherwise spread its sign over the upper bits.
    auto u32 = [&](size_t at) {
        return (uint32_t)(uint8_t)ico[at] | (uint32_t)(uint8_t)ico[at + 1] << 8 | (uint32_t)(uint8_t)ico[at + 2] << 16 |
               (uint32_t)(uint8_t)ico[at + 3] << 24;
    };
    const int sizes[2] = {32, 16};
    for (int k = 0; k < 2; k++) {
        size_t e = 6 + 16 * (size_t)k;
        EXPECT_EQ((uint8_t)ico[e], sizes[k]);
        uint32_t size = u32(e + 8), offset = u32(e + 12);
        // Widening to size_t before adding keeps a huge offset from wrapping round in 32 bits and
        // passing. It has to hold before the image header is read at that offset.
        ASSERT_LE((size_t)offset + size, ico.size());
        // A DIB: 40-byte header, twice the height (colour plus mask), 32 bits.
        EXPECT_EQ(u32(offset), 40u);
        EXPECT_EQ(u32(offset + 4), (uint32_t)sizes[k]);
        EXPECT_EQ(u32(offset + 8), (uint32_t)sizes[k] * 2);
        // Header, colour pixels of 4 bytes, and a mask of one bit per pixel with rows padded to 4
        // bytes. For 32 that is 40 + 4096 + 128 = 4264, and for 16 it is 40 + 1024 + 64 = 1128.
        EXPECT_EQ(size, 40u + sizes[k] * sizes[k] * 4 + ((sizes[k] + 31) / 32) * 4 * sizes[k]);
    }
}

} // namespace
