// YM file decoding: every format, both register layouts, digidrums, texts,
// and malformed files.
#include "ym/ym2149.h"
#include "ym/ym_song.h"
#include "tests/ym/ym_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace ymtest;

namespace {

// Appends the low n bytes of v, highest byte first: 2000000 with n = 4 gives 00 1E 84 80. With n =
// 2 the upper half of v is dropped, so counts written that way must stay below 65536.
void put_be(bytes_t* b, uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; i--)
        b->push_back((uint8_t)(v >> (8 * i)));
}

bytes_t frames_of(uint32_t count)
{
    bytes_t f((size_t)count * 16);
    // From one frame to the next a register moves by 16 * 31 + 1 = 497, which is 113 modulo 128.
    // That is odd, so no register repeats a value within 128 frames, and a mixed-up frame index
    // shows.
    for (size_t i = 0; i < f.size(); i++)
        f[i] = (uint8_t)((i * 31 + i / 16) & 0x7F);
    return f;
}

// The defaults give a small valid file: interleaved registers, no drums, no extra data. A test
// sets just the fields it is about.
struct ym56_spec {
    const char* id = "YM6!";
    uint32_t attributes = 1;
    std::vector<bytes_t> drums;
    uint32_t clock = 2000000;
    uint32_t rate = 50;
    uint32_t loop = 0;
    bytes_t extra;
    std::string name = "n", author = "a", comment = "c";
};

// The fixed header fills 34 bytes: id at 0, check string at 4, frame count at 12, attributes at
// 16, drum count at 20, clock at 22, rate at 26, loop frame at 28, extra size at 32. The
// malformed-file test patches these offsets by number, so a change of order or width here must be
// carried over there.
bytes_t build_ym56(const ym56_spec& s, const bytes_t& frames)
{
    uint32_t count = (uint32_t)(frames.size() / 16);
    bytes_t b(s.id, s.id + 4);
    const char* check = "LeOnArD!";
    b.insert(b.end(), check, check + 8);
    put_be(&b, count, 4);
    put_be(&b, s.attributes, 4);
    put_be(&b, (uint32_t)s.drums.size(), 2);
    put_be(&b, s.clock, 4);
    put_be(&b, s.rate, 2);
    put_be(&b, s.loop, 4);
    put_be(&b, (uint32_t)s.extra.size(), 2);
    b.insert(b.end(), s.extra.begin(), s.extra.end());
    for (const bytes_t& d : s.drums) {
        put_be(&b, (uint32_t)d.size(), 4);
        b.insert(b.end(), d.begin(), d.end());
    }
    for (const std::string* t : {&s.name, &s.author, &s.comment}) {
        b.insert(b.end(), t->begin(), t->end());
        b.push_back(0);
    }
    if (s.attributes & YM_ATTR_INTERLEAVED) {
        // All frames of register 0 come first, then all of register 1: register r of frame f lands
        // r * count + f bytes into the block.
        for (int r = 0; r < 16; r++)
            for (uint32_t f = 0; f < count; f++)
                b.push_back(frames[f * 16 + r]);
    } else {
        b.insert(b.end(), frames.begin(), frames.end());
    }
    const char* end = "End!";
    b.insert(b.end(), end, end + 4);
    return b;
}

// These dumps store no frame count, only the id and 14 register columns, so the decoder has to
// work it out from the file size. The tail carries YM3b's four-byte loop frame.
bytes_t build_dump(const char* id, const bytes_t& frames14, uint32_t count, const bytes_t& tail)
{
    bytes_t b(id, id + 4);
    for (int r = 0; r < 14; r++)
        for (uint32_t f = 0; f < count; f++)
            b.push_back(frames14[f * 14 + r]);
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// After a true result the caller must release the song with ym_song_free; after a false one there
// is nothing to free.
bool decode(const bytes_t& b, ym_song_t* s, std::string* err = NULL)
{
    // Starts as an empty text, not null, because it is copied into a std::string even when
    // decoding succeeds and sets no error.
    const char* e = "";
    bool ok = ym_song_decode(s, b.data(), b.size(), &e);
    if (err)
        *err = e;
    return ok;
}

} // namespace

TEST(YmSong, Ym5WriterOutputDecodesToTheSameRegisters)
{
    bytes_t frames = frames_of(123);
    size_t n = 0;
    uint8_t* p = ym5_write(frames.data(), 123, 60, 1000000, 7, "Title", "Me", "Hello", &n);
    ASSERT_NE(p, nullptr);
    bytes_t file(p, p + n);
    ym_free(p);
    EXPECT_EQ(memcmp(file.data(), "YM5!LeOnArD!", 12), 0);
    EXPECT_EQ(memcmp(file.data() + file.size() - 4, "End!", 4), 0);
    ym_song_t s;
    std::string err;
    ASSERT_TRUE(decode(file, &s, &err)) << err;
    EXPECT_STREQ(s.format, "YM5!");
    EXPECT_EQ(s.effects, YM_EFFECTS_YM5);
    EXPECT_EQ(s.frame_count, 123u);
    EXPECT_EQ(s.frame_rate, 60u);
    EXPECT_EQ(s.clock, 1000000u);
    EXPECT_EQ(s.loop_frame, 7u);
    EXPECT_EQ(s.attributes, 1u);
    EXPECT_STREQ(s.name, "Title");
    EXPECT_STREQ(s.author, "Me");
    EXPECT_STREQ(s.comment, "Hello");
    // Decoded registers lie frame by frame, 16 bytes each, although the writer stored them
    // interleaved.
    EXPECT_EQ(bytes_t(s.regs, s.regs + frames.size()), frames);
    ym_song_free(&s);
}

TEST(YmSong, InterleavedAndFrameByFrameLayoutsAgree)
{
    bytes_t frames = frames_of(40);
    for (uint32_t attributes : {0u, 1u}) {
        ym56_spec spec;
        spec.attributes = attributes;
        // The decoder must step over these bytes to find the texts and registers behind them.
        spec.extra = {1, 2, 3};
        ym_song_t s;
        std::string err;
        ASSERT_TRUE(decode(build_ym56(spec, frames), &s, &err)) << err;
        EXPECT_EQ(bytes_t(s.regs, s.regs + frames.size()), frames) << "attributes " << attributes;
        ym_song_free(&s);
    }
}

TEST(YmSong, DigidrumsInFourAndEightBits)
{
    ym56_spec spec;
    // The same bytes are decoded three times below, and only the attributes change how they are
    // read.
    spec.drums = {{0, 7, 15, 3}, {0x00, 0x80, 0xFF}};
    spec.attributes = 1 | YM_ATTR_DRUM_4BIT;
    ym_song_t s;
    ASSERT_TRUE(decode(build_ym56(spec, frames_of(5)), &s));
    ASSERT_EQ(s.drum_count, 2u);
    ASSERT_EQ(s.drums[0].count, 4u);
    EXPECT_FLOAT_EQ(s.drums[0].amp[0], 0.0f);
    // A 4-bit sample v maps to chip level 2v + 1, so 7 gives 15 and 15 gives 31; sample 0 is
    // expected to be exactly zero.
    EXPECT_FLOAT_EQ(s.drums[0].amp[1], ym_level(15));
    EXPECT_FLOAT_EQ(s.drums[0].amp[2], ym_level(31));
    ym_song_free(&s);

    spec.attributes = 1; // 8-bit unsigned: a linear ramp up to the loudest level
    ASSERT_TRUE(decode(build_ym56(spec, frames_of(5)), &s));
    EXPECT_FLOAT_EQ(s.drums[1].amp[0], 0.0f);
    EXPECT_NEAR(s.drums[1].amp[1], ym_level(31) * 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(s.drums[1].amp[2], ym_level(31));
    ym_song_free(&s);

    spec.attributes = 1 | YM_ATTR_DRUM_SIGNED; // signed: 0x80 is the lowest
    ASSERT_TRUE(decode(build_ym56(spec, frames_of(5)), &s));
    EXPECT_FLOAT_EQ(s.drums[1].amp[1], 0.0f);
    ym_song_free(&s);
}

TEST(YmSong, RegisterDumpFormats)
{
    const uint32_t count = 20;
    bytes_t f14(count * 14);
    for (size_t i = 0; i < f14.size(); i++)
        f14[i] = (uint8_t)(i * 13);
    // The loop frame's byte order is told by range: 0, 0, 0, 5 is 5 read big-endian but 83886080
    // read little-endian, far past the 20 frames. For 9, 0, 0, 0 it is the other way round.
    struct dump_case {
        const char* id;
        bytes_t tail;
        uint32_t loop;
    } cases[] = {{"YM2!", {}, 0},
                 {"YM3!", {}, 0},
                 {"YM3b", {0, 0, 0, 5}, 5},              // big-endian loop frame
                 {"YM3b", {9, 0, 0, 0}, 9},              // little-endian loop frame
                 {"YM3b", {0xFF, 0xFF, 0xFF, 0xFF}, 0}}; // out of range: from the start
    for (const dump_case& c : cases) {
        ym_song_t s;
        std::string err;
        ASSERT_TRUE(decode(build_dump(c.id, f14, count, c.tail), &s, &err)) << c.id << ": " << err;
        EXPECT_EQ(s.frame_count, count);
        // The dump has no field for clock or rate, so these are the decoder's defaults.
        EXPECT_EQ(s.clock, 2000000u);
        EXPECT_EQ(s.frame_rate, 50u);
        EXPECT_EQ(s.loop_frame, c.loop) << c.id;
        EXPECT_EQ(s.effects, YM_EFFECTS_NONE);
        for (uint32_t f = 0; f < count; f++) {
            for (int r = 0; r < 14; r++)
                ASSERT_EQ(s.regs[f * 16 + r], f14[f * 14 + r]);
            // Register 14 is not in the dump and must be filled with zero.
            EXPECT_EQ(s.regs[f * 16 + 14], 0);
        }
        ym_song_free(&s);
    }
}

TEST(YmSong, MalformedFilesFailWithClearTexts)
{
    bytes_t good = build_ym56(ym56_spec(), frames_of(10));
    // Returns a copy of the good file with bytes overwritten from offset at; bytes past the end
    // are dropped, so the size never changes.
    auto with = [&](size_t at, std::initializer_list<uint8_t> v) {
        bytes_t b = good;
        for (uint8_t x : v)
            if (at < b.size())
                b[at++] = x;
        return b;
    };
    bytes_t no_end = good;
    no_end.resize(no_end.size() - 1);
    bytes_t open_text = good;
    open_text.resize(34 + 2); // texts begin at 34: "n\0a" and nothing after
    // Each case breaks one thing. Writing 0, 0, 1, 0 at 12 claims 256 frames, or 4096 register
    // bytes, where the file holds 160. A drum count of 1 at 20 makes the text bytes "n\0a\0" read
    // as a huge drum length.
    struct bad_case {
        const char* what;
        bytes_t file;
        const char* error;
    } cases[] = {
        {"empty", {}, "file too short to be a YM file"},
        {"unknown id", {'R', 'I', 'F', 'F', 0, 0}, "unknown file format (not a YM2/YM3/YM3b/YM5/YM6 file)"},
        {"YM3 odd size",
         {'Y', 'M', '3', '!', 1, 2, 3},
         "YM2/YM3 register data is not a whole number of 14-byte frames"},
        {"short header", bytes_t(good.begin(), good.begin() + 20), "YM5/YM6 header truncated"},
        {"check string", with(4, {'x'}), "YM5/YM6 check string \"LeOnArD!\" missing"},
        {"no frames", with(12, {0, 0, 0, 0}), "YM file has no frames"},
        {"frame rate 0", with(26, {0, 0}), "YM frame rate out of range (1-1000 Hz)"},
        {"clock 0", with(22, {0, 0, 0, 0}), "YM chip clock out of range (100 kHz - 10 MHz)"},
        {"extra too long", with(32, {0xFF, 0xFF}), "YM extra data runs past the end of the file"},
        {"too many frames", with(12, {0, 0, 1, 0}), "YM register data truncated"},
        {"huge frame count", with(12, {0xFF, 0xFF, 0xFF, 0xFF}), "YM register data truncated"},
        {"drum past end", with(20, {0, 1}), "YM digidrum sample runs past the end of the file"},
        {"texts open", open_text, "YM song texts are not terminated"},
        {"no End!", no_end, "YM end marker \"End!\" missing"},
    };
    for (const bad_case& c : cases) {
        ym_song_t s;
        std::string err;
        EXPECT_FALSE(decode(c.file, &s, &err)) << c.what;
        EXPECT_EQ(err, c.error) << c.what;
        // The song was not initialised before the call, so a failing decode must itself leave regs
        // null.
        EXPECT_EQ(s.regs, nullptr);
    }
}

TEST(YmSong, EveryTruncationAndRandomDamageIsHandled)
{
    ym56_spec spec;
    spec.drums = {{1, 2, 3, 4, 5}, {9, 9}};
    bytes_t good = build_ym56(spec, frames_of(30));
    // Stops one byte short of the whole file, so even a missing last byte of "End!" must fail.
    for (size_t cut = 0; cut < good.size(); cut++) {
        ym_song_t s;
        EXPECT_FALSE(decode(bytes_t(good.begin(), good.begin() + (long)cut), &s)) << cut;
    }
    // A fixed seed repeats the same damage on each run.
    std::mt19937 rng(5);
    for (int trial = 0; trial < 500; trial++) {
        bytes_t b = good;
        // The first 40 bytes hold the header, the first drum's length at 34 and its first two
        // samples, so the damage hits the sizes and counts the decoder relies on.
        for (int k = 0; k < 3; k++)
            b[rng() % 40] = (uint8_t)rng();
        // Some damage, such as a changed drum sample, still leaves a valid file, so either result
        // is accepted and only a decoded song is freed.
        ym_song_t s;
        if (decode(b, &s))
            ym_song_free(&s);
    }
}
