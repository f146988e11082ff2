/*
 * Checks the looping PCM player and the Ogg loading that feeds it. The loop tests fill a
 * pcm_loop_t by hand over a numbered piece, so the output of a callback tells which frames it
 * copied, and then look at the position left for the next callback. The file tests write small Ogg
 * files into a scratch folder and send them through pcm_decode_file() or pcm_loop_load(). Sample
 * buffers are interleaved stereo, so frame i lies at 2 * i and 2 * i + 1.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "media/pcm.h"
#include "tests/media/media_test_dir.h"
#include "tests/media/ogg_fixture.h"

namespace {
// A piece whose frame i holds (i, -i) so every copied frame shows where it came from.
std::vector<int16_t> numbered_piece(int32_t frames)
{
    std::vector<int16_t> s((size_t)frames * 2);
    for (int32_t i = 0; i < frames; i++) {
        // The mask keeps the value within 0..32767, so its negative fits in 16 bits too. Numbers
        // would repeat from frame 32768 on; the longest piece here has 10000.
        s[2 * (size_t)i] = (int16_t)(i & 0x7FFF);
        s[2 * (size_t)i + 1] = (int16_t) - (i & 0x7FFF);
    }
    return s;
}

// Plays one callback and checks it carries frames [start, start + count) then silence.
void play_and_check(pcm_loop_t* loop, int32_t n, int32_t start, int32_t count)
{
    // Filled with a non-zero pattern, so a frame the callback leaves unwritten fails instead of
    // passing for silence.
    std::vector<int16_t> out((size_t)n * 2, (int16_t)0x5A5A);
    pcm_loop_callback(out.data(), n, loop);
    for (int32_t i = 0; i < n; i++) {
        int16_t l = i < count ? (int16_t)((start + i) & 0x7FFF) : 0;
        int16_t r = i < count ? (int16_t) - ((start + i) & 0x7FFF) : 0;
        // ASSERT stops this helper at the first wrong frame, but the calling test goes on.
        ASSERT_EQ(out[2 * (size_t)i], l) << "frame " << i;
        ASSERT_EQ(out[2 * (size_t)i + 1], r) << "frame " << i;
    }
}
} // namespace

TEST(PcmLoop, RestartsWhenTheNextCallbackWouldReachTheEnd)
{
    const int32_t n = 2920;
    std::vector<int16_t> piece = numbered_piece(10000);
    pcm_loop_t loop {};
    // The loop only borrows the vector's memory: the piece must outlive it, and pcm_loop_free()
    // must not be called on it.
    loop.samples = piece.data();
    loop.frames = 10000;
    // 0 -> 2920 -> 5840; then 5840 + 2 * 2920 >= 10000 restarts, and frames
    // 8760..9999 are never heard.
    struct {
        int32_t start, count, next;
    } steps[] = {{0, n, 2920}, {2920, n, 5840}, {5840, n, 0}, {0, n, 2920}};
    for (const auto& s : steps) {
        play_and_check(&loop, n, s.start, s.count);
        EXPECT_EQ(loop.position.load(), s.next);
    }
}

TEST(PcmLoop, PieceShorterThanTwoCallbacksRestartsEveryCallback)
{
    const int32_t n = 2920;
    struct {
        // 5839 is one frame short of 2 * 2920, so even the first callback restarts. From 2920 down
        // the whole piece is heard and silence fills the rest: 1000 frames, then 1920 of zeros.
        int32_t frames, count;
    } cases[] = {{5839, n}, {3000, n}, {2920, 2920}, {1000, 1000}, {1, 1}};
    for (const auto& c : cases) {
        std::vector<int16_t> piece = numbered_piece(c.frames);
        pcm_loop_t loop {};
        loop.samples = piece.data();
        loop.frames = c.frames;
        for (int k = 0; k < 3; k++) {
            play_and_check(&loop, n, 0, c.count);
            EXPECT_EQ(loop.position.load(), 0) << c.frames;
        }
    }
}

TEST(PcmLoop, ExactlyTwoCallbacksLongPlaysOnceThenRestarts)
{
    const int32_t n = 100;
    // One frame more than two callbacks: 0 + 200 < 201 moves on to 100, then 100 + 200 >= 201
    // restarts.
    std::vector<int16_t> piece = numbered_piece(2 * n + 1);
    pcm_loop_t loop {};
    loop.samples = piece.data();
    loop.frames = 2 * n + 1;
    play_and_check(&loop, n, 0, n);
    EXPECT_EQ(loop.position.load(), n);
    play_and_check(&loop, n, n, n);
    EXPECT_EQ(loop.position.load(), 0);
}

TEST(PcmLoop, EmptyOrStrayLoopPlaysSilenceSafely)
{
    std::vector<int16_t> piece = numbered_piece(50);
    pcm_loop_t empty {};
    play_and_check(&empty, 64, 0, 0);
    play_and_check(nullptr, 64, 0, 0);
    pcm_loop_t stray {};
    stray.samples = piece.data();
    stray.frames = 50;
    stray.position = 4000; // past the end, e.g. after a piece was swapped
    // A position outside the piece counts as the start: frames 0..49, then 14 of silence.
    play_and_check(&stray, 64, 0, 50);
    stray.position = -7;
    play_and_check(&stray, 64, 0, 50);
}

class PcmFileTest : public MediaScratchDirTest { };

TEST_F(PcmFileTest, DecodesAWholeFile)
{
    std::string path = dir + "/tone.ogg";
    ASSERT_TRUE(ogg_fixture_write_tone(path.c_str(), 5000, 2, 44100, 440.0f));
    int32_t channels = 0, rate = 0;
    int16_t* samples = nullptr;
    int32_t frames = pcm_decode_file(path.c_str(), &channels, &rate, &samples);
    EXPECT_EQ(frames, 5000);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
    ASSERT_NE(samples, nullptr);
    int peak = 0;
    // The returned count is in frames, so there are twice as many samples.
    for (int32_t i = 0; i < frames * 2; i++) {
        peak = std::max(peak, abs(samples[i]));
    }
    EXPECT_GT(peak, 10000); // a half-scale tone
    // The decoded buffer belongs to the caller and came from malloc's family.
    free(samples);
}

TEST_F(PcmFileTest, BadFilesGiveANegativeCount)
{
    std::string junk = dir + "/junk.ogg";
    ASSERT_TRUE(media_test_write(junk, "OggS nonsense", 13));
    for (const std::string& path : {dir + "/missing.ogg", junk}) {
        int32_t channels = 7, rate = 7;
        // Starts as a non-null pointer, so the null check below proves that the failed decode
        // cleared it.
        int16_t* samples = (int16_t*)&channels;
        testing::internal::CaptureStdout();
        int32_t frames = pcm_decode_file(path.c_str(), &channels, &rate, &samples);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_LT(frames, 0);
        EXPECT_EQ(samples, nullptr);
        EXPECT_NE(log.find(path), std::string::npos);

        pcm_loop_t loop {};
        testing::internal::CaptureStdout();
        EXPECT_FALSE(pcm_loop_load(&loop, path.c_str()));
        testing::internal::GetCapturedStdout();
        // A loop whose load failed must still be playable, as silence.
        play_and_check(&loop, 32, 0, 0);
    }
}

TEST_F(PcmFileTest, MonoPieceIsSpreadOverBothChannels)
{
    std::string path = dir + "/mono.ogg";
    ASSERT_TRUE(ogg_fixture_write_tone(path.c_str(), 3000, 1, 44100, 440.0f));
    pcm_loop_t loop {};
    ASSERT_TRUE(pcm_loop_load(&loop, path.c_str()));
    EXPECT_EQ(loop.frames, 3000);
    for (int32_t i = 0; i < loop.frames; i++) {
        ASSERT_EQ(loop.samples[2 * i], loop.samples[2 * i + 1]);
    }
    std::vector<int16_t> out(2 * 4000);
    pcm_loop_callback(out.data(), 4000, &loop); // reads only the 3000 frames there are
    EXPECT_EQ(out[2 * 3999], 0);
    // Loaded samples belong to the loop, unlike the hand-filled ones above.
    pcm_loop_free(&loop);
    EXPECT_EQ(loop.samples, nullptr);
}
