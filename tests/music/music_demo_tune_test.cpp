// The demo's tune: a YM5 file in a level-0 -lh5- archive that our player
// and the lha tool both accept.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "content/music/mus_make.h"
#include "content/music/mus_pieces.h"
#include "tests/music/music_test_util.h"
#include "ym/lh5.h"
#include "ym/ym.h"

namespace {

const mus_piece_t* demo_piece()
{
    return &mus_pieces[MUS_PIECE_DEMO];
}

TEST(MusicDemoTune, IsALevel0Lh5ArchiveClosedByAZeroByte)
{
    std::string bytes = test_file_read(music_demo("217.lzh"));
    ASSERT_GT(bytes.size(), 30u);
    lh5_member_t m;
    const char* err = "";
    ASSERT_EQ(lh5_read_header(bytes.data(), bytes.size(), &m, &err), LH5_HEADER_OK) << err;
    EXPECT_STREQ(m.method, "-lh5-");
    EXPECT_EQ(m.level, 0);
    EXPECT_STREQ(m.name, MUS_DEMO_MEMBER);
    // Header, packed data and one more byte must account for the whole file, so nothing may follow
    // the single member. The zero byte stands where the next header's size would be, which ends
    // the archive.
    EXPECT_EQ(m.header_bytes + m.packed_size + 1, bytes.size());
    EXPECT_EQ(bytes.back(), '\0');
    EXPECT_LT(bytes.size(), m.size / 10) << "register data should pack well";
}

TEST(MusicDemoTune, LoadsInOurPlayerAsYm5At50Hz2MHzLoopingFromFrame0)
{
    std::string bytes = test_file_read(music_demo("217.lzh"));
    ym_t* ym = ym_create(44100);
    ASSERT_TRUE(ym_load_memory(ym, bytes.data(), bytes.size())) << ym_error(ym);
    ym_info_t info;
    ASSERT_TRUE(ym_get_info(ym, &info));
    EXPECT_STREQ(info.format, "YM5!");
    EXPECT_EQ(info.frame_rate, 50u);
    EXPECT_EQ(info.clock, 2000000u);
    EXPECT_EQ(info.loop_frame, 0u);
    EXPECT_STREQ(info.name, demo_piece()->title);
    EXPECT_STREQ(info.author, "Morvane");
    EXPECT_GT(info.seconds, 120.0);
    EXPECT_LT(info.seconds, 240.0);

    // Past the end, loop mode carries on from frame 0 with music, not silence.
    ym_set_loop(ym, true);
    ym_play(ym);
    std::vector<int16_t> buf(2 * 44100);
    // At 50 frames a second and 44100 Hz a frame lasts 882 samples, so this is the whole tune plus
    // two seconds. The loop below renders whole seconds and rounds up, stopping at least 100 and
    // fewer than 150 frames past the end.
    size_t total = (size_t)info.frames * 882 + 2 * 44100;
    double last_rms = 0.0, first_rms = 0.0;
    for (size_t done = 0; done < total; done += 44100) {
        ASSERT_EQ(ym_compute_stereo(ym, buf.data(), 44100), 44100);
        double sum = 0.0;
        for (int i = 0; i < 44100; i++)
            sum += (double)buf[2 * i] * buf[2 * i];
        // Overwritten on each pass, so it ends up holding the last second rendered, which lies
        // wholly after the wrap. Only the left channel is summed.
        last_rms = sqrt(sum / 44100.0) / 32768.0;
        if (done == 0)
            first_rms = last_rms;
    }
    // A player that had not wrapped would stand beyond frame 6000, as the tune lasts over 120
    // seconds.
    EXPECT_LT(ym_position(ym), 200u);
    EXPECT_GT(first_rms, 0.02);
    EXPECT_GT(last_rms, 0.02);
    ym_destroy(ym);
}

TEST(MusicDemoTune, GeneratorGivesTheSameBytesAsTheBuild)
{
    size_t size = 0;
    uint8_t* again = mus_make_ym_archive(demo_piece(), &size);
    ASSERT_NE(again, nullptr);
    std::string built = test_file_read(music_demo("217.lzh"));
    // The sizes must agree first, because memcmp reads size bytes from both buffers.
    ASSERT_EQ(built.size(), size);
    EXPECT_EQ(memcmp(built.data(), again, size), 0);
    lh5_free(again);
}

TEST(MusicDemoTune, LhaToolAcceptsTheArchive)
{
    // An empty path skips the test. Otherwise only the exit status counts, as the tool's output is
    // discarded.
    std::string lha = MUSIC_TEST_LHA;
    if (lha.empty())
        GTEST_SKIP() << "lha is not installed";
    std::string cmd = lha + " t " + music_demo("217.lzh") + " > /dev/null 2>&1";
    EXPECT_EQ(system(cmd.c_str()), 0);
}

} // namespace
