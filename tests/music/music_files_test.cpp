// The generated Oggs as the menu will read them: format, length, levels,
// silences, and whether they sound in their key.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>

#include "catalog/catalog.h"
#include "content/music/mus_pieces.h"
#include "media/music.h"
#include "media/pcm.h"
#include "tests/common/test_fft.h"
#include "tests/music/music_test_util.h"

namespace {

typedef struct ogg_case_t {
    int piece;
    double min_seconds, max_seconds;
} ogg_case_t;

const ogg_case_t OGG_CASES[] = {
    {0, 90, 180},
    {1, 90, 180},
    {2, 90, 180},
    {3, 90, 180},
    {4, 90, 180},
    {5, 90, 180},
    {6, 90, 180},
    {7, 90, 180},
    {8, 90, 180},
    {MUS_PIECE_INTRO, 34.5, 60}, // the intro fades out from 30 s over 255 frames
    {MUS_PIECE_MORE, 20, 120},
    {MUS_PIECE_HEXFALL, 73, 77}, // as long as the 75-second show
};

// The first 30 seconds of each file, decoded once for all tests (whole
// files would take too long under the sanitizers; the register frames are
// checked end to end elsewhere).
const size_t MEASURED = 30 * 44100;

const music_pcm_t& opening(int piece)
{
    static std::map<int, music_pcm_t> cache;
    auto it = cache.find(piece);
    if (it == cache.end()) {
        music_pcm_t pcm;
        music_decode(music_tree(mus_pieces[piece].path), MEASURED, &pcm);
        it = cache.emplace(piece, pcm).first;
    }
    return it->second;
}

class MusicOgg : public ::testing::TestWithParam<ogg_case_t> { };

TEST_P(MusicOgg, IsStereo44100OfTheExpectedLength)
{
    const ogg_case_t c = GetParam();
    size_t frames = 0;
    int channels = 0, rate = 0;
    ASSERT_TRUE(music_probe(music_tree(mus_pieces[c.piece].path), &frames, &channels, &rate))
        << mus_pieces[c.piece].path;
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
    double seconds = (double)frames / 44100.0;
    EXPECT_GE(seconds, c.min_seconds) << mus_pieces[c.piece].path;
    EXPECT_LE(seconds, c.max_seconds) << mus_pieces[c.piece].path;
}

TEST_P(MusicOgg, LevelsAreSensibleAndNeverClip)
{
    const ogg_case_t c = GetParam();
    const music_pcm_t& pcm = opening(c.piece);
    ASSERT_GT(pcm.frames(), (size_t)44100 * 15);
    double peak, rms;
    music_levels(pcm, 0, pcm.frames(), &peak, &rms);
    double peak_db = 20.0 * log10(peak), rms_db = 20.0 * log10(rms);
    EXPECT_LT(peak_db, -0.3) << mus_pieces[c.piece].path;
    EXPECT_GT(peak_db, -6.0) << mus_pieces[c.piece].path;
    EXPECT_GT(rms_db, -24.0) << mus_pieces[c.piece].path;
    EXPECT_LT(rms_db, -12.0) << mus_pieces[c.piece].path;
    EXPECT_LT(music_longest_silence(pcm, 0, pcm.frames()), 1.0) << mus_pieces[c.piece].path;
}

// The ear's test of harmony in numbers: the energy of the notes sits on the
// seven pitch classes of the declared key, more than on the same scale
// moved to any other tonic (random notes would put 7/12 of it on each), and
// the tonic is among the strongest three pitch classes.
TEST_P(MusicOgg, SoundsInItsKey)
{
    const ogg_case_t c = GetParam();
    const mus_piece_t* p = &mus_pieces[c.piece];
    const music_pcm_t& pcm = opening(c.piece);
    std::vector<double> chroma = test_chroma(pcm.samples.data(), pcm.channels, pcm.frames(), pcm.rate);
    int scale[8];
    mus_scale_pitch_classes(p, scale);
    double share[12];
    for (int t = 0; t < 12; t++) {
        share[t] = 0.0;
        for (int i = 0; i < 7; i++)
            share[t] += chroma[(scale[i] + t) % 12];
    }
    EXPECT_GT(share[0], 0.7) << p->path;
    for (int t = 1; t < 12; t++)
        EXPECT_GT(share[0], share[t]) << p->path << " moved by " << t;
    std::vector<int> order(12);
    for (int i = 0; i < 12; i++)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return chroma[a] > chroma[b]; });
    EXPECT_TRUE(order[0] == p->key || order[1] == p->key || order[2] == p->key)
        << p->path << ": strongest pitch classes " << order[0] << " " << order[1] << " " << order[2];
}

INSTANTIATE_TEST_SUITE_P(Generated, MusicOgg, ::testing::ValuesIn(OGG_CASES));

// The More screen's loop player asks for 2920 frames at a time and starts
// again when the next block would reach the end: with the file one frame
// longer than a whole number of blocks, it plays every frame of the loop up
// to the spare one and then goes on with the first, so there is no seam.
TEST(MusicMoreLoop, ComesRoundInTheMenusLoopPlayerWithoutASeam)
{
    pcm_loop_t loop;
    loop.samples = NULL;
    loop.frames = 0;
    loop.position = 0;
    ASSERT_TRUE(pcm_loop_load(&loop, music_tree(CATALOG_MORE_MUSIC_PATH).c_str()));
    const int32_t block = 2920;
    EXPECT_EQ((loop.frames - 1) % block, 0);
    std::vector<int16_t> out(2 * block);
    int32_t played_to = -1;
    for (int guard = 0; guard < 10000; guard++) {
        int32_t old = loop.position;
        pcm_loop_callback(out.data(), block, &loop);
        if (loop.position == 0) {
            played_to = old + block;
            break;
        }
    }
    EXPECT_EQ(played_to, loop.frames - 1);
    // The join is no bigger a step than the music takes from one frame to the
    // next anywhere in its first seconds.
    int largest = 0;
    for (int32_t i = 1; i < 2 * 44100; i++)
        for (int c = 0; c < 2; c++)
            largest = std::max(largest, abs(loop.samples[2 * i + c] - loop.samples[2 * (i - 1) + c]));
    for (int c = 0; c < 2; c++)
        EXPECT_LE(abs(loop.samples[c] - loop.samples[2 * (loop.frames - 2) + c]), largest);
    pcm_loop_free(&loop);
}

TEST(MusicTable, FileNamesAreTheMenusOwn)
{
    for (int i = 0; i < MUS_JUKEBOX_COUNT; i++)
        EXPECT_STREQ(mus_pieces[i].path, jukebox_tracks[i]);
    EXPECT_STREQ(mus_pieces[MUS_PIECE_MORE].path, CATALOG_MORE_MUSIC_PATH);
    EXPECT_STREQ(mus_pieces[MUS_PIECE_INTRO].path, "data/intro.ogg");
    EXPECT_STREQ(mus_pieces[MUS_PIECE_HEXFALL].path, "data/hexfall/hexfall.ogg");
    EXPECT_STREQ(mus_pieces[MUS_PIECE_DEMO].path, "217.lzh");
}

TEST(MusicTable, JukeboxTracksDifferInKeyAndCharacter)
{
    std::set<int> keys;
    std::set<std::string> files;
    for (int i = 0; i < MUS_JUKEBOX_COUNT; i++) {
        const mus_piece_t* p = &mus_pieces[i];
        keys.insert(p->key);
        files.insert(test_file_read(music_tree(p->path)));
        for (int j = 0; j < i; j++) {
            const mus_piece_t* q = &mus_pieces[j];
            bool same = p->speed == q->speed && p->swing == q->swing && p->mode == q->mode &&
                        p->drum_style == q->drum_style && p->bass_inst == q->bass_inst;
            EXPECT_FALSE(same) << p->title << " and " << q->title << " would sound alike";
        }
    }
    EXPECT_EQ(keys.size(), (size_t)MUS_JUKEBOX_COUNT);
    EXPECT_EQ(files.size(), (size_t)MUS_JUKEBOX_COUNT);
}

} // namespace
