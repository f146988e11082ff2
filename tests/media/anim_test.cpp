/*
 * Checks a format that stores 9-bit pictures as differences between frames, mostly by encoding
 * frames, decoding them and comparing every value. A record is a 16-bit little-endian length, a
 * run list of (skip, count) byte pairs of that length, and the covered values packed at nine bits
 * each. Each frame is encoded against the one before it, the first against black, so a reader has
 * to go through the records in order. Its cursor moves on record by record; at the end
 * anim_next_frame starts again from black, while anim_play_frame stops. Other tests feed damaged
 * records, files on disk and arguments that must be refused.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "media/anim.h"
#include "media/anim_writer.h"
#include "tests/media/media_test_dir.h"

namespace {
const int32_t kW = ANIM_PREVIEW_WIDTH;
const int32_t kH = ANIM_PREVIEW_HEIGHT;
const int32_t kValues = kW * kH;

// Each frame is compared with its predecessor, and the first has none, so it is encoded against
// black. EXPECT is used because gtest's ASSERT macros need a function that returns void.
std::vector<uint8_t> encode(const std::vector<std::vector<uint16_t>>& frames, int32_t count)
{
    anim_bytes_t out = {};
    const uint16_t* previous = nullptr;
    for (const auto& f : frames) {
        EXPECT_TRUE(anim_encode_record(&out, previous, f.data(), count));
        previous = f.data();
    }
    // The bytes are copied out before the encoder's buffer is freed.
    std::vector<uint8_t> bytes(out.data, out.data + out.size);
    anim_bytes_free(&out);
    return bytes;
}

// Hands the reader an exactly sized heap copy so any read past the end is
// caught by AddressSanitizer.
void open_bytes(anim_t* anim, const std::vector<uint8_t>& bytes, int32_t w = kW, int32_t h = kH)
{
    // malloc(0) may return null, so an empty file still gets one byte; the size passed on stays 0.
    uint8_t* copy = (uint8_t*)malloc(bytes.size() ? bytes.size() : 1);
    if (!bytes.empty()) {
        memcpy(copy, bytes.data(), bytes.size());
    }
    // Opening succeeds for damaged contents too, and the damage test relies on that. A failed
    // ASSERT here leaves only this helper, not the calling test.
    ASSERT_TRUE(anim_open_memory(anim, copy, bytes.size(), w, h, "test.anm"));
}

// Returns a copy, so a later decode into anim.frame cannot change a picture already taken.
std::vector<uint16_t> frame_of(const anim_t& anim)
{
    return std::vector<uint16_t>(anim.frame, anim.frame + (size_t)anim.width * (size_t)anim.height);
}

// Values lie in low..511. With the default low of 1 no pixel is black, so each one differs from
// the empty frame and must be stored; with 0 some pixels may count as unchanged. The fixed seed
// makes a failure repeatable.
std::vector<uint16_t> random_picture(uint32_t seed, int32_t count, uint16_t low = 1)
{
    std::mt19937 rng(seed);
    std::vector<uint16_t> f((size_t)count);
    for (auto& v : f) {
        v = (uint16_t)(low + rng() % (512u - low));
    }
    return f;
}
} // namespace

TEST(Anim, ColourValueToPixel)
{
    // A value holds three 3-bit levels. Bits 6-8 go to the lowest byte of the pixel, bits 3-5 to
    // the second and bits 0-2 to the third, with the top byte fixed at 0xFF. A level is multiplied
    // by 32: 7 gives 0xE0, and 0x049, which is level 1 in all three, gives 0x20 in each.
    struct {
        uint16_t value;
        uint32_t pixel;
    } cases[] = {
        {0x000, 0xFF000000u}, {0x1FF, 0xFFE0E0E0u}, {0x1C0, 0xFF0000E0u},
        {0x038, 0xFF00E000u}, {0x007, 0xFFE00000u}, {0x049, 0xFF202020u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(anim_value_to_pixel(c.value), c.pixel) << c.value;
    }
    uint16_t frame[2] = {0x1C0, 0x007};
    uint32_t pixels[2];
    anim_frame_to_pixels(frame, 2, pixels);
    EXPECT_EQ(pixels[0], 0xFF0000E0u);
    EXPECT_EQ(pixels[1], 0xFFE00000u);
}

TEST(Anim, StillPictureIsOneFullRecordAndRedrawsAfterRestart)
{
    std::vector<uint16_t> picture = random_picture(1, kValues);
    std::vector<uint8_t> bytes = encode({picture}, kValues);
    // (0, 255) pairs covering the frame, then the packed values.
    size_t pairs = (kValues + 254) / 255;
    // Two length bytes, two bytes per pair, then nine bits per value rounded up to whole bytes. A
    // count fits in one byte, so a pair covers at most 255 pixels and the number of pairs is
    // rounded up as well.
    ASSERT_EQ(bytes.size(), 2 + 2 * pairs + (9 * (size_t)kValues + 7) / 8);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, (int)(2 * pairs));
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 255);
    // The last pair's count is whatever the full pairs of 255 left over.
    EXPECT_EQ(bytes[2 + 2 * pairs - 1], kValues - 255 * (pairs - 1));

    anim_t anim;
    open_bytes(&anim, bytes);
    // Opening decodes nothing into the frame: it stays black until the first anim_next_frame.
    EXPECT_EQ(frame_of(anim), std::vector<uint16_t>(kValues, 0));
    anim_next_frame(&anim);
    EXPECT_EQ(frame_of(anim), picture);
    EXPECT_TRUE(anim_at_end(&anim));
    anim_next_frame(&anim);
    EXPECT_EQ(frame_of(anim), picture);
    anim_close(&anim);
}

TEST(Anim, UnchangedFrameIsATwoByteRecord)
{
    std::vector<uint16_t> picture = random_picture(2, kValues, 0);
    std::vector<uint8_t> bytes = encode({picture, picture}, kValues);
    std::vector<uint8_t> first = encode({picture}, kValues);
    ASSERT_EQ(bytes.size(), first.size() + 2);
    // The record is only a run-list length of 0, with no pairs and no values after it.
    EXPECT_EQ(bytes[first.size()], 0);
    EXPECT_EQ(bytes[first.size() + 1], 0);

    anim_t anim;
    open_bytes(&anim, bytes);
    anim_next_frame(&anim);
    size_t cursor = anim.cursor;
    anim_next_frame(&anim);
    // The cursor has to step over the empty record even though no pixel changes.
    EXPECT_EQ(anim.cursor, cursor + 2);
    EXPECT_EQ(frame_of(anim), picture);
    anim_close(&anim);
}

TEST(Anim, LongSkipsBecomeCountZeroPairs)
{
    // A skip is one byte. Position 255 still fits in a single pair, 256 needs (255, 0) and then
    // (1, 1), and 1000 is three skips of 255 plus 235.
    struct {
        int32_t position;
        std::vector<uint8_t> runs;
    } cases[] = {
        {0, {0, 1}},       {255, {255, 1}}, {256, {255, 0, 1, 1}}, {1000, {255, 0, 255, 0, 255, 0, 235, 1}},
        {kValues - 1, {}},
    };
    cases[4].runs.clear();
    // The comparison is > and not >=, because a remaining skip of exactly 255 belongs in the final
    // pair together with its count.
    for (int32_t left = kValues - 1; left > 255; left -= 255) {
        cases[4].runs.insert(cases[4].runs.end(), {255, 0});
    }
    cases[4].runs.insert(cases[4].runs.end(), {(uint8_t)((kValues - 1) % 255), 1});

    for (const auto& c : cases) {
        std::vector<uint16_t> picture(kValues, 0);
        picture[(size_t)c.position] = 0x155;
        std::vector<uint8_t> bytes = encode({picture}, kValues);
        // Length, run list, and two bytes for the single nine-bit value.
        ASSERT_EQ(bytes.size(), 2 + c.runs.size() + 2) << c.position;
        EXPECT_EQ(bytes[0] | bytes[1] << 8, (int)c.runs.size());
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2, bytes.end() - 2), c.runs) << c.position;
        // 0x155 is split into its low eight bits, 0x55, and its ninth bit, which is bit 0 of the
        // last byte.
        EXPECT_EQ(bytes[bytes.size() - 2], 0x55);
        EXPECT_EQ(bytes[bytes.size() - 1], 0x01);

        anim_t anim;
        open_bytes(&anim, bytes);
        anim_next_frame(&anim);
        EXPECT_EQ(frame_of(anim), picture) << c.position;
        anim_close(&anim);
    }
}

TEST(Anim, NineValuesPackIntoElevenBytes)
{
    std::vector<uint16_t> picture(kValues, 0);
    for (int i = 0; i < 9; i++) {
        picture[(size_t)(10 + i)] = (uint16_t)(0x1FF - i);
    }
    std::vector<uint8_t> bytes = encode({picture}, kValues);
    // 9 values of 9 bits are 81 bits, which need 11 bytes. The other four bytes are the length and
    // the one pair (10, 9).
    EXPECT_EQ(bytes.size(), 2u + 2u + 11u);

    // Least significant bit first: 0x1FF then 0x001 is 1111 1111 | 1 1 ...
    std::vector<uint16_t> two(kValues, 0);
    two[0] = 0x1FF;
    two[1] = 0x001;
    std::vector<uint8_t> packed = encode({two}, kValues);
    // The pair (0, 2) covers both values. 0x1FF fills byte 0 and bit 0 of the next byte; 0x001
    // starts at bit 1 there, which gives 0x03. The 18 bits end in a third byte.
    EXPECT_EQ(packed, (std::vector<uint8_t> {2, 0, 0, 2, 0xFF, 0x03, 0x00}));
}

TEST(Anim, RestartShowsTheFirstRecordOnBlack)
{
    std::vector<uint16_t> a(kValues, 0), b;
    std::fill(a.begin(), a.begin() + 100, 5);
    b = a;
    // The first 100 pixels are the same in both frames, so the second record carries only pixels
    // 200..299.
    std::fill(b.begin() + 200, b.begin() + 300, 7);
    std::vector<uint8_t> bytes = encode({a, b}, kValues);

    anim_t anim;
    open_bytes(&anim, bytes);
    anim_next_frame(&anim);
    EXPECT_EQ(frame_of(anim), a);
    anim_next_frame(&anim);
    EXPECT_EQ(frame_of(anim), b);
    anim_next_frame(&anim); // back to the start: pixels 200..299 are black again
    EXPECT_EQ(frame_of(anim), a);
    anim_close(&anim);
}

TEST(Anim, WriterRoundTripsAMovingSequence)
{
    // A square moving over noise plus a few scattered changes per frame.
    std::mt19937 rng(7);
    anim_writer_t writer;
    ASSERT_TRUE(anim_writer_create(&writer, kW, kH));
    std::vector<std::vector<uint16_t>> frames;
    std::vector<uint16_t> f = random_picture(3, kValues, 0);
    for (int n = 0; n < 20; n++) {
        for (int y = 0; y < 30; y++) {
            for (int x = 0; x < 30; x++) {
                // The 30 x 30 square starts at row 50 and moves 5 pixels to the right per frame.
                // Its value reaches 19 * 25 = 475, which still fits in nine bits.
                f[(size_t)((y + 50) * kW + x + 5 * n)] = (uint16_t)(n * 25);
            }
        }
        for (int k = 0; k < 40; k++) {
            f[rng() % (uint32_t)kValues] = (uint16_t)(rng() & 0x1FF);
        }
        frames.push_back(f);
        // f is changed in place between calls, so the writer needs its own copy of the previous
        // frame. With only the pointer it would compare the new picture with itself and find no
        // change.
        ASSERT_TRUE(anim_writer_add_frame(&writer, f.data()));
    }
    EXPECT_EQ(writer.frames, 20);
    std::vector<uint8_t> bytes(writer.bytes.data, writer.bytes.data + writer.bytes.size);
    anim_writer_destroy(&writer);

    anim_t anim;
    open_bytes(&anim, bytes);
    // The second round starts by wrapping from the last record to the first, so it also checks
    // that nothing from frame 20 remains.
    for (int round = 0; round < 2; round++) {
        for (const auto& expect : frames) {
            anim_next_frame(&anim);
            ASSERT_EQ(frame_of(anim), expect);
        }
    }
    anim_close(&anim);
}

TEST(Anim, ScatteredChangesStayWithinTheRunListLimit)
{
    // Every other pixel of the show frame changes: one pair per pixel would
    // need far more than 65534 run-list bytes.
    const int32_t count = ANIM_SHOW_WIDTH * ANIM_SHOW_HEIGHT;
    std::vector<uint16_t> a = random_picture(4, count, 0), b = a;
    for (int32_t i = 0; i < count; i += 2) {
        // Adding 1 modulo 512 changes each chosen pixel, even 511, which becomes 0.
        b[(size_t)i] = (uint16_t)((a[(size_t)i] + 1) & 0x1FF);
    }
    std::vector<uint8_t> bytes = encode({a, b}, count);
    std::vector<uint8_t> first = encode({a}, count);
    // The first record comes out the same in both encodings, so its size is the offset of the
    // second record's length field.
    size_t run_bytes = bytes[first.size()] | bytes[first.size() + 1] << 8;
    // 65534 is the largest even number that the 16-bit length can hold, and pairs are two bytes.
    // To stay below it, the encoder has to let runs cover unchanged pixels too.
    EXPECT_LE(run_bytes, 65534u);
    EXPECT_EQ(run_bytes % 2, 0u);

    anim_t anim;
    open_bytes(&anim, bytes, ANIM_SHOW_WIDTH, ANIM_SHOW_HEIGHT);
    EXPECT_TRUE(anim_play_frame(&anim));
    EXPECT_TRUE(anim_play_frame(&anim));
    EXPECT_EQ(frame_of(anim), b);
    anim_close(&anim);
}

TEST(Anim, ShowPlaysOnceWithoutLooping)
{
    const int32_t count = ANIM_SHOW_WIDTH * ANIM_SHOW_HEIGHT;
    std::vector<uint16_t> a(count, 0), b;
    a[0] = 0x1FF;
    b = a;
    b[(size_t)count - 1] = 0x0AA;
    std::vector<uint8_t> bytes = encode({a, b}, count);

    anim_t anim;
    open_bytes(&anim, bytes, ANIM_SHOW_WIDTH, ANIM_SHOW_HEIGHT);
    EXPECT_TRUE(anim_play_frame(&anim));
    EXPECT_EQ(frame_of(anim), a);
    EXPECT_TRUE(anim_play_frame(&anim));
    EXPECT_EQ(frame_of(anim), b);
    EXPECT_TRUE(anim_at_end(&anim));
    // The end is a lasting state: repeated calls keep returning false and leave the last picture
    // in place.
    EXPECT_FALSE(anim_play_frame(&anim));
    EXPECT_FALSE(anim_play_frame(&anim));
    EXPECT_EQ(frame_of(anim), b);
    anim_close(&anim);
}

TEST(Anim, DamagedFilesNeverReachOutsideAndAreReportedOnce)
{
    // Each case: file bytes, and the frame value expected at a few positions
    // after one decode (everything else stays 0).
    struct {
        // One byte is too short for the length field. The next case announces 100 run-list bytes
        // but has 3. Then a run of 20 values needs 23 bytes and finds 3. With the odd length 3 the
        // pair (0, 1) is used, the stray byte 9 is passed over, and the value 0x155 follows it.
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::pair<int32_t, uint16_t>> expect;
    } cases[] = {
        {"one byte", {7}, {}},
        {"run list past the end", {100, 0, 0, 1, 0x55}, {}},
        {"values past the end", {2, 0, 0, 20, 1, 2, 3}, {}},
        {"odd length", {3, 0, 0, 1, 9, 0x55, 0x01}, {{0, 0x155}}},
        {"skips past the frame", {}, {}},
        {"run over the frame's end", {}, {{kValues - 2, 0x0AB}, {kValues - 1, 0x0AB}}},
        {"length bigger than the file", {0xFF, 0xFF}, {}},
    };
    // 120 pairs of (255, 0) land past 29610, then three values there.
    for (int i = 0; i < 120; i++) {
        cases[4].bytes.insert(cases[4].bytes.end(), {255, 0});
    }
    cases[4].bytes.insert(cases[4].bytes.end(), {0, 3});
    // Taken before the two length bytes are put in front, since the field counts only the run
    // list: 121 pairs, or 242 bytes.
    uint16_t l4 = (uint16_t)(cases[4].bytes.size());
    cases[4].bytes.insert(cases[4].bytes.begin(), {(uint8_t)(l4 & 0xFF), (uint8_t)(l4 >> 8)});
    // Three values take 27 bits, so four bytes complete the record; its only damage is the
    // position.
    cases[4].bytes.insert(cases[4].bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    // Skip to two pixels before the end, then four values of 0x0AB.
    {
        std::vector<uint8_t> runs;
        int32_t left = kValues - 2;
        for (; left > 255; left -= 255) {
            runs.insert(runs.end(), {255, 0});
        }
        // The run starts two pixels before the end and has four values, so two must be written and
        // two dropped.
        runs.insert(runs.end(), {(uint8_t)left, 4});
        std::vector<uint16_t> values(kValues, 0);
        auto& b = cases[5].bytes;
        b = {(uint8_t)(runs.size() & 0xFF), (uint8_t)(runs.size() >> 8)};
        b.insert(b.end(), runs.begin(), runs.end());
        // 4 values of 9 bits are 36 bits, which fit in 5 bytes.
        uint8_t packed[5] = {};
        for (int k = 0; k < 4; k++) {
            int bit = 9 * k;
            // Value k starts at bit 9k and always crosses into the next byte. For k = 1 that is
            // bit 1 of byte 1: 0x0AB shifted left leaves 0x56 there, and the next line puts the
            // remaining 1 into byte 2. The last value ends in byte 4, so the index stays within
            // the array.
            packed[bit / 8] |= (uint8_t)(0x0AB << (bit % 8));
            packed[bit / 8 + 1] |= (uint8_t)(0x0AB >> (8 - bit % 8));
        }
        b.insert(b.end(), packed, packed + 5);
    }

    for (const auto& c : cases) {
        anim_t anim;
        // The damage is named when the file is opened, and not again by the frames.
        testing::internal::CaptureStdout();
        open_bytes(&anim, c.bytes);
        // Five calls on a single record also pass through restarts, which must neither change the
        // picture nor log again.
        for (int i = 0; i < 5; i++) {
            anim_next_frame(&anim);
            std::vector<uint16_t> expect(kValues, 0);
            for (const auto& e : c.expect) {
                expect[(size_t)e.first] = e.second;
            }
            ASSERT_EQ(frame_of(anim), expect) << c.what;
        }
        std::string log = testing::internal::GetCapturedStdout();
        // One line break in the captured output means exactly one message.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what << ": " << log;
        EXPECT_NE(log.find("test.anm"), std::string::npos) << c.what;
        anim_close(&anim);
    }
}

TEST(Anim, DecodeRecordReportsWhatItFound)
{
    // The first record skips one pixel and sets the next to 7, which takes 6 bytes. The last two
    // bytes are an empty record, so the cursor goes to 6, then 8, and then the end is reported.
    std::vector<uint8_t> ok = {2, 0, 1, 1, 0x07, 0x00, 0, 0};
    std::vector<uint16_t> frame(4, 0);
    size_t cursor = 0;
    EXPECT_EQ(anim_decode_record(ok.data(), ok.size(), &cursor, frame.data(), 4), ANIM_RECORD_OK);
    EXPECT_EQ(cursor, 6u);
    EXPECT_EQ(frame, (std::vector<uint16_t> {0, 7, 0, 0}));
    EXPECT_EQ(anim_decode_record(ok.data(), ok.size(), &cursor, frame.data(), 4), ANIM_RECORD_OK);
    EXPECT_EQ(cursor, 8u);
    EXPECT_EQ(anim_decode_record(ok.data(), ok.size(), &cursor, frame.data(), 4), ANIM_RECORD_END);
    EXPECT_EQ(anim_decode_record(nullptr, 0, &cursor, frame.data(), 4), ANIM_RECORD_END);
    // Without a frame the cursor still moves and nothing is written.
    cursor = 0;
    // The run does not fit a frame of 0 values, hence DAMAGED, but the record's size is still
    // known and the cursor can move to the next one.
    EXPECT_EQ(anim_decode_record(ok.data(), ok.size(), &cursor, nullptr, 0), ANIM_RECORD_DAMAGED);
    EXPECT_EQ(cursor, 6u);
}

class AnimFileTest : public MediaScratchDirTest { };

TEST_F(AnimFileTest, WrittenFileReadsBack)
{
    std::vector<uint16_t> picture = random_picture(9, kValues, 0);
    anim_writer_t writer;
    ASSERT_TRUE(anim_writer_create(&writer, kW, kH));
    ASSERT_TRUE(anim_writer_add_frame(&writer, picture.data()));
    std::string path = dir + "/p.anm";
    ASSERT_TRUE(anim_bytes_write_file(&writer.bytes, path.c_str()));
    anim_writer_destroy(&writer);

    anim_t anim;
    ASSERT_TRUE(anim_open(&anim, path.c_str()));
    // The file contains only records and no picture size; anim_open gives it the preview size.
    EXPECT_EQ(anim.width, kW);
    EXPECT_EQ(anim.height, kH);
    anim_next_frame(&anim);
    EXPECT_EQ(frame_of(anim), picture);
    anim_close(&anim);
}

TEST_F(AnimFileTest, MissingFileShowsBlack)
{
    anim_t anim;
    testing::internal::CaptureStdout();
    // A failed open still leaves a black frame of preview size, so the calls below need no special
    // case.
    EXPECT_FALSE(anim_open(&anim, (dir + "/none.anm").c_str()));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("none.anm"), std::string::npos);
    for (int i = 0; i < 3; i++) {
        anim_next_frame(&anim);
    }
    EXPECT_FALSE(anim_play_frame(&anim));
    EXPECT_EQ(frame_of(anim), std::vector<uint16_t>(kValues, 0));
    anim_close(&anim);
    // Closing a second time must do no harm.
    anim_close(&anim);
}

TEST(AnimWriter, OnlyNineBitsCountAndBadSizesAreRefused)
{
    std::vector<uint16_t> black(kValues, 0), high(kValues, 0);
    high[3] = 0x200;  // bit 9 alone: still black
    high[4] = 0xFE07; // reads as 0x007
    std::vector<uint8_t> bytes = encode({high}, kValues);
    anim_t anim;
    open_bytes(&anim, bytes);
    anim_next_frame(&anim);
    std::vector<uint16_t> expect = black;
    // Only the low nine bits count: 0xFE07 & 0x1FF is 0x007, and 0x200 becomes 0, which equals
    // black and is not stored as a change.
    expect[4] = 0x007;
    EXPECT_EQ(frame_of(anim), expect);
    anim_close(&anim);

    anim_writer_t writer;
    EXPECT_FALSE(anim_writer_create(&writer, 0, 10));
    // After a refused create, the writer must still be in a state where adding a frame fails
    // cleanly and destroy can be called.
    EXPECT_FALSE(anim_writer_add_frame(&writer, black.data()));
    anim_writer_destroy(&writer);
    anim_bytes_t out = {};
    EXPECT_FALSE(anim_encode_record(&out, nullptr, nullptr, 5));
    EXPECT_FALSE(anim_encode_record(&out, nullptr, black.data(), -1));
    EXPECT_TRUE(anim_encode_record(&out, nullptr, black.data(), 0));
    // Two bytes are the empty record for a count of 0. The size also shows that the two refused
    // calls before it appended nothing.
    EXPECT_EQ(out.size, 2u);
    anim_bytes_free(&out);
}
