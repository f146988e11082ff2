/*
 * Drives the music player by calling jukebox_callback directly, with no audio device, and compares
 * the samples it writes with a separate decode of the same track. The player's state is global:
 * the open music stream, jukebox_current and jukebox_requested, which differ while a track change
 * is pending. Key functions alter the request, and a later callback carries it out. The fixture
 * resets this state around each test and changes the working directory, since the track paths are
 * relative.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/music.h"
#include "media/pcm.h"
#include "tests/media/media_test_dir.h"
#include "tests/media/ogg_fixture.h"

namespace {
const int32_t kCallbackFrames = 2920;
const int32_t kTrackFrames = 1000; // shorter than one callback

// `from` counts single samples, not stereo frames, and must not exceed v.size().
bool all_silent(const std::vector<int16_t>& v, size_t from = 0)
{
    return std::all_of(v.begin() + (std::ptrdiff_t)from, v.end(), [](int16_t s) { return s == 0; });
}
} // namespace

// Runs each test inside a scratch folder holding data/track01..09.ogg: nine
// short tones of different pitch.
class JukeboxTest : public ::testing::Test {
protected:
    // The order matters: the old directory is saved before chdir, and `data` is made after it,
    // because both it and the track paths are relative. Track i gets 220 x (i + 1) Hz, so
    // comparing samples tells which track is playing.
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_dir = cwd;
        dir = media_test_make_dir();
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ASSERT_EQ(mkdir("data", 0755), 0);
        for (int i = 0; i < JUKEBOX_TRACK_COUNT; i++) {
            ASSERT_TRUE(ogg_fixture_write_tone(jukebox_tracks[i], kTrackFrames, 2, 44100, 220.0f * (float)(i + 1)));
        }
        jukebox_reset();
        buffer.assign((size_t)kCallbackFrames * 2, 0);
    }
    void TearDown() override
    {
        // Resetting comes before the files are deleted, and the process leaves the scratch folder
        // before that folder is removed.
        jukebox_reset();
        EXPECT_EQ(chdir(old_dir.c_str()), 0);
        media_test_remove_dir(dir);
    }
    // One callback into a buffer full of noise, so silence must be written.
    void callback()
    {
        // 0x5A5A is a marker value: samples the callback fails to write keep it and show up as not
        // silent.
        std::fill(buffer.begin(), buffer.end(), (int16_t)0x5A5A);
        jukebox_callback(buffer.data(), kCallbackFrames, nullptr);
    }
    // Equal current and requested values mean that no change is pending, so the next callback
    // plays the stream opened here.
    void start_at(int32_t track)
    {
        jukebox_current = track;
        jukebox_requested = track;
        ASSERT_TRUE(music_stream_open(jukebox_tracks[track]));
    }
    // The expected first callback of a track: 1000 stereo frames fill 2000 samples, and the
    // remaining 3840 of the 5840 stay zero. If decoding fails the result is all silence. The
    // decoder's buffer belongs to the caller and is freed here.
    std::vector<int16_t> track_start(int32_t track)
    {
        int32_t channels = 0, rate = 0;
        int16_t* samples = nullptr;
        int32_t frames = pcm_decode_file(jukebox_tracks[track], &channels, &rate, &samples);
        std::vector<int16_t> out((size_t)kCallbackFrames * 2, 0);
        if (frames > 0) {
            std::copy(samples, samples + std::min(frames, kCallbackFrames) * 2, out.begin());
        }
        free(samples);
        return out;
    }
    std::string old_dir, dir;
    std::vector<int16_t> buffer;
};

TEST_F(JukeboxTest, KeysWrapAroundTheNineTracks)
{
    struct {
        int32_t from;
        void (*key)(void);
        int32_t to;
    } cases[] = {
        {8, jukebox_next, 0},
        {0, jukebox_prev, 8},
        {3, jukebox_next, 4},
        {3, jukebox_prev, 2},
    };
    for (const auto& c : cases) {
        jukebox_current = c.from;
        jukebox_requested = c.from;
        c.key();
        EXPECT_EQ(jukebox_requested.load(), c.to) << c.from;
        // A key press changes the request alone; the current track moves in a callback.
        EXPECT_EQ(jukebox_current.load(), c.from);
    }
}

TEST_F(JukeboxTest, PressesWhileAChangeIsPendingAreIgnored)
{
    start_at(0);
    jukebox_next();
    // The request is already 1 while the current track is 0, so this press and the next one must
    // leave it at 1.
    jukebox_next();
    jukebox_prev();
    EXPECT_EQ(jukebox_requested.load(), 1);
    callback();
    EXPECT_EQ(jukebox_current.load(), 1);
    EXPECT_EQ(jukebox_requested.load(), 1);
    jukebox_next();
    EXPECT_EQ(jukebox_requested.load(), 2);
}

TEST_F(JukeboxTest, RequestedTrackStartsFromItsBeginningInTheNextCallback)
{
    start_at(0);
    jukebox_prev();
    callback(); // still track 0; the change is taken at the end of the callback
    EXPECT_EQ(buffer, track_start(0));
    EXPECT_EQ(jukebox_current.load(), 8);
    EXPECT_EQ(jukebox_requested.load(), 8);
    callback();
    EXPECT_EQ(buffer, track_start(8));
}

TEST_F(JukeboxTest, EndedTrackGivesOneSilentCallbackThenTheNext)
{
    start_at(0);
    callback();
    EXPECT_FALSE(all_silent(buffer));
    // The offset is in samples: 2000 for the tone plus 64, or 32 frames, of slack after its end.
    EXPECT_TRUE(all_silent(buffer, (size_t)kTrackFrames * 2 + 64)); // the tail after the tone
    EXPECT_EQ(jukebox_current.load(), 0);

    callback();
    EXPECT_TRUE(all_silent(buffer));
    EXPECT_EQ(jukebox_current.load(), 1);
    EXPECT_EQ(jukebox_requested.load(), 1);

    callback();
    EXPECT_EQ(buffer, track_start(1));
}

TEST_F(JukeboxTest, LastTrackIsFollowedByTheFirst)
{
    start_at(8);
    // The first callback plays the whole short track; the second finds it ended and moves on to
    // track 0.
    callback();
    callback();
    EXPECT_EQ(jukebox_current.load(), 0);
    EXPECT_TRUE(music_stream_is_open());
}

TEST_F(JukeboxTest, BrokenTracksArePassedOverAndReportedOnce)
{
    // The text begins with Ogg's page marker but no valid page follows. Together with the deleted
    // file below, this covers a damaged track and a missing one.
    ASSERT_TRUE(media_test_write(jukebox_tracks[1], "OggS but not really", 19));
    ASSERT_EQ(unlink(jukebox_tracks[2]), 0);
    start_at(0);
    testing::internal::CaptureStdout();
    std::vector<int32_t> visited;
    // A good track takes two callbacks, one playing and one silent, so seven of them need 28 for
    // two rounds. That leaves 12 for the four visits to broken tracks.
    for (int i = 0; i < 40; i++) {
        callback();
        // Whatever happens, the buffer never keeps the noise.
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), (int16_t)0x5A5A), 0);
        if (visited.empty() || visited.back() != jukebox_current.load()) {
            visited.push_back(jukebox_current.load());
        }
    }
    std::string log = testing::internal::GetCapturedStdout();
    // Two rounds through all nine tracks, broken ones included.
    std::vector<int32_t> expect = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Checked before resize, which would otherwise pad a short list with zeros. Visits after the
    // second round are dropped.
    ASSERT_GE(visited.size(), expect.size());
    visited.resize(expect.size());
    EXPECT_EQ(visited, expect);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log; // reason + "left out", per broken track
    EXPECT_NE(log.find(jukebox_tracks[1]), std::string::npos);
    EXPECT_NE(log.find(jukebox_tracks[2]), std::string::npos);
}

TEST_F(JukeboxTest, NoMusicAtAllStillFillsSilence)
{
    for (int i = 0; i < JUKEBOX_TRACK_COUNT; i++) {
        ASSERT_EQ(unlink(jukebox_tracks[i]), 0);
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(music_stream_open(jukebox_tracks[0]));
    for (int i = 0; i < 30; i++) {
        callback();
        EXPECT_TRUE(all_silent(buffer));
    }
    std::string log = testing::internal::GetCapturedStdout();
    // One line for the direct open above and at most two for each track: 2 x 9 + 1 = 19. Logging
    // on all 30 callbacks would break this bound.
    EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 2 * JUKEBOX_TRACK_COUNT + 1) << log;
    jukebox_next();
    callback();
    EXPECT_TRUE(all_silent(buffer));
}

TEST_F(JukeboxTest, CloseIsHarmlessWithoutAStream)
{
    music_stream_close();
    music_stream_close();
    EXPECT_FALSE(music_stream_is_open());
    jukebox_callback(nullptr, 0, nullptr);
}

TEST_F(JukeboxTest, OpeningAgainReplacesTheStream)
{
    ASSERT_TRUE(music_stream_open(jukebox_tracks[0]));
    ASSERT_TRUE(music_stream_open(jukebox_tracks[5])); // the first one is closed, not leaked
    callback();
    EXPECT_EQ(buffer, track_start(5));
    testing::internal::CaptureStdout();
    // A failed open also ends the stream that was playing, so nothing is open afterwards.
    EXPECT_FALSE(music_stream_open("data/none.ogg"));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(music_stream_is_open());
}
