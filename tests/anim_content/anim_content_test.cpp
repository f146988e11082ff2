// The generated animations as the menu will meet them: every file decodes
// cleanly with the reader to its frame count, the previews loop without a
// jump, nothing goes fully black, and the generator is deterministic.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "content/anim/fx_gen.h"
#include "catalog/catalog.h"
#include "media/anim.h"
#include "media/anim_writer.h"
#include "media/media_file.h"

namespace {

struct decoded_t {
    int frames = 0;
    bool clean = true;           // every record decoded without damage
    int first_black = -1;        // first frame whose values are all 0
    int max_step = 0;            // most pixels changed between two neighbouring frames
    int first_step = 0;          // pixels changed by the second frame
    int last_step = 0;           // pixels changed by the last frame
    int wrap_step = 0;           // pixels that change from the last frame to the first
    std::vector<uint16_t> first; // frame 0
};

int differing(const uint16_t* a, const uint16_t* b, int n)
{
    int d = 0;
    for (int i = 0; i < n; i++) {
        d += a[i] != b[i];
    }
    return d;
}

// `steps`: also measure how many pixels each frame changes (costly on the big show).
decoded_t decode(const std::string& path, int width, int height, bool steps = true)
{
    decoded_t out;
    size_t size = 0;
    uint8_t* data = media_read_file(path.c_str(), &size);
    EXPECT_NE(data, nullptr) << path;
    if (!data) {
        return out;
    }
    int n = width * height;
    std::vector<uint16_t> frame(n, 0), previous(n, 0);
    size_t cursor = 0;
    for (;;) {
        if (steps) {
            previous = frame;
        }
        anim_record_result r = anim_decode_record(data, size, &cursor, frame.data(), n);
        if (r == ANIM_RECORD_END) {
            break;
        }
        out.clean = out.clean && r == ANIM_RECORD_OK;
        if (out.frames == 0) {
            out.first = frame;
        } else if (steps) {
            int step = differing(previous.data(), frame.data(), n);
            out.first_step = out.frames == 1 ? step : out.first_step;
            out.last_step = step ? step : out.last_step; // held pictures repeat: skip their empty steps
            out.max_step = step > out.max_step ? step : out.max_step;
        }
        bool black = true;
        for (int i = 0; i < n && black; i++) {
            black = frame[i] == 0;
        }
        if (black && out.first_black < 0) {
            out.first_black = out.frames;
        }
        out.frames++;
    }
    if (out.frames > 0 && steps) {
        out.wrap_step = differing(frame.data(), out.first.data(), n);
    }
    free(data);
    return out;
}

// The step from the last picture back to the first is an ordinary step:
// about as big as those around it and not beyond the largest inside.
bool loops_smoothly(const decoded_t& d)
{
    int near = d.first_step > d.last_step ? d.first_step : d.last_step;
    return d.max_step > 0 && d.wrap_step <= d.max_step * 11 / 10 && d.wrap_step <= near * 3 / 2 + 50;
}

// A 210 x 141 animation of a bright bar moving 4 columns a frame across a
// blue field and wrapping round every 50 frames; `frames` frames of it.
std::string bar_file(const char* name, int frames)
{
    std::string path = std::string(ANIM_TEST_SCRATCH) + "/" + name;
    anim_writer_t w;
    EXPECT_TRUE(anim_writer_create(&w, ANIM_PREVIEW_WIDTH, ANIM_PREVIEW_HEIGHT));
    std::vector<uint16_t> frame(ANIM_PREVIEW_WIDTH * ANIM_PREVIEW_HEIGHT);
    for (int f = 0; f < frames; f++) {
        int column = 4 * (f % 50);
        for (int y = 0; y < ANIM_PREVIEW_HEIGHT; y++) {
            for (int x = 0; x < ANIM_PREVIEW_WIDTH; x++) {
                frame[y * ANIM_PREVIEW_WIDTH + x] = ((x - column + 400) % 200 < 12) ? 0x1FF : 0x003;
            }
        }
        EXPECT_TRUE(anim_writer_add_frame(&w, frame.data()));
    }
    EXPECT_TRUE(anim_bytes_write_file(&w.bytes, path.c_str()));
    anim_writer_destroy(&w);
    return path;
}

TEST(LoopCheck, TellsAClosedLoopFromAJump)
{
    // 50 frames close the cycle; 30 frames of it jump back.
    decoded_t closed = decode(bar_file("closed.anm", 50), ANIM_PREVIEW_WIDTH, ANIM_PREVIEW_HEIGHT);
    decoded_t jumps = decode(bar_file("jumps.anm", 30), ANIM_PREVIEW_WIDTH, ANIM_PREVIEW_HEIGHT);
    EXPECT_TRUE(loops_smoothly(closed));
    EXPECT_FALSE(loops_smoothly(jumps));
}

std::string preview_path(int i)
{
    return std::string(ANIM_TEST_TREE) + "/data/" + catalog_productions[i].short_name + ".anm";
}

class PreviewFile : public ::testing::TestWithParam<int> { };

TEST_P(PreviewFile, DecodesToItsFramesAndLoopsWithoutAJump)
{
    int i = GetParam();
    decoded_t d = decode(preview_path(i), ANIM_PREVIEW_WIDTH, ANIM_PREVIEW_HEIGHT);
    EXPECT_TRUE(d.clean);
    EXPECT_EQ(d.frames, fx_preview_frames(i));
    EXPECT_GE(d.frames, 4 * 60); // 4 to 10 seconds at 60 frames a second
    EXPECT_LE(d.frames, 10 * 60);
    EXPECT_EQ(d.first_black, -1) << "frame " << d.first_black << " is all black";
    EXPECT_TRUE(loops_smoothly(d)) << "wrap " << d.wrap_step << ", largest step " << d.max_step << ", first "
                                   << d.first_step << ", last " << d.last_step;
}

INSTANTIATE_TEST_SUITE_P(AllEntries, PreviewFile, ::testing::Range(0, CATALOG_PRODUCTION_COUNT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(catalog_productions[info.param].short_name);
                         });

TEST(PreviewReader, StartsAgainOnTheFirstPictureAfterTheLast)
{
    anim_t anim;
    ASSERT_TRUE(anim_open(&anim, preview_path(6).c_str()));
    anim_next_frame(&anim);
    std::vector<uint16_t> first(anim.frame, anim.frame + ANIM_PREVIEW_WIDTH * ANIM_PREVIEW_HEIGHT);
    for (int f = 1; f < fx_preview_frames(6); f++) {
        anim_next_frame(&anim);
    }
    EXPECT_TRUE(anim_at_end(&anim));
    anim_next_frame(&anim);
    EXPECT_EQ(0, memcmp(first.data(), anim.frame, first.size() * sizeof(uint16_t)));
    anim_close(&anim);
}

TEST(HexfallFile, PlaysOnceForAboutSeventyFiveSecondsAndNeverGoesBlack)
{
    std::string path = std::string(ANIM_TEST_TREE) + "/" + CATALOG_HEXFALL_PATH;
    decoded_t d = decode(path, ANIM_SHOW_WIDTH, ANIM_SHOW_HEIGHT, false);
    EXPECT_TRUE(d.clean);
    EXPECT_EQ(d.frames, FX_HEXFALL_FRAMES);
    EXPECT_GE(d.frames, 60 * 60);
    EXPECT_LE(d.frames, 90 * 60);
    EXPECT_EQ(d.first_black, -1);

    anim_t anim;
    ASSERT_TRUE(anim_open_sized(&anim, path.c_str(), ANIM_SHOW_WIDTH, ANIM_SHOW_HEIGHT));
    int played = 0;
    while (anim_play_frame(&anim)) {
        played++;
    }
    EXPECT_EQ(played, FX_HEXFALL_FRAMES);
    EXPECT_FALSE(anim_play_frame(&anim)); // the show ends, it does not start again
    anim_close(&anim);
}

TEST(AnimationFiles, StayUnderFortyMegabytesTogether)
{
    size_t total = 0;
    for (int i = 0; i <= CATALOG_PRODUCTION_COUNT; i++) {
        std::string path =
            i < CATALOG_PRODUCTION_COUNT ? preview_path(i) : std::string(ANIM_TEST_TREE) + "/" + CATALOG_HEXFALL_PATH;
        FILE* f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path;
        fseek(f, 0, SEEK_END);
        total += (size_t)ftell(f);
        fclose(f);
    }
    EXPECT_LT(total, 40u * 1000u * 1000u);
}

TEST(Generator, RendersTheSameBytesAsTheBuild)
{
    // The build rendered these in another process, on another thread.
    fx_inputs_t in = {ANIM_TEST_TREE, ANIM_TEST_DEMO};
    for (int i : {0, 6}) {
        anim_bytes_t a = {nullptr, 0, 0};
        ASSERT_TRUE(fx_preview_make(i, &in, &a));
        size_t size = 0;
        uint8_t* built = media_read_file(preview_path(i).c_str(), &size);
        ASSERT_NE(built, nullptr);
        ASSERT_EQ(size, a.size);
        EXPECT_EQ(0, memcmp(built, a.data, size));
        free(built);
        anim_bytes_free(&a);
    }
}

TEST(Generator, MissingPictureFailsCleanly)
{
    fx_inputs_t in = {"/nonexistent/tree", "/nonexistent/demo"};
    for (int i : {0, 8, 11}) {
        anim_bytes_t out = {nullptr, 0, 0};
        EXPECT_FALSE(fx_preview_make(i, &in, &out));
        EXPECT_EQ(out.data, nullptr);
    }
    anim_bytes_t out = {nullptr, 0, 0};
    EXPECT_FALSE(fx_preview_make(12, &in, &out));
    EXPECT_FALSE(fx_preview_make(-1, &in, &out));
}

TEST(PreviewTable, TitlesFollowTheMenuRules)
{
    int with_year = 0;
    for (int i = 0; i < CATALOG_PRODUCTION_COUNT; i++) {
        const char* t = catalog_productions[i].title;
        if (i == 0) {
            EXPECT_STREQ(t, "");
            continue;
        }
        ASSERT_GT(strlen(t), 0u) << i;
        for (const char* c = t; *c; c++) {
            EXPECT_TRUE(*c >= ' ' && *c <= 'Z') << "entry " << i << ": '" << *c << "'";
            EXPECT_FALSE(*c >= 'a' && *c <= 'z');
        }
        size_t n = strlen(t);
        int year = 0;
        if (n > 7 && sscanf(t + n - 7, " (%4d)", &year) == 1 && t[n - 1] == ')') {
            EXPECT_GE(year, 1987) << t;
            EXPECT_LE(year, 2002) << t;
            with_year++;
        }
        for (int j = 0; j < i; j++) {
            EXPECT_STRNE(catalog_productions[i].short_name, catalog_productions[j].short_name);
        }
    }
    EXPECT_EQ(with_year, 10);
    EXPECT_STREQ(catalog_productions[0].short_name, "instructions");
}

} // namespace
