// The music glue and the tune it carries: the packed tune plays through the
// callback without a sound device, its register frames hold the notes the
// composer wrote for the demo, and its melody sounds at those pitches.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <vector>

#include "content/music/mus.h"
#include "content/music/mus_pieces.h"
#include "demo/demo_output.h"
#include "demo/demo_resource_ids.h"
#include "tests/common/test_fft.h"
#include "ym/lh5.h"
#include "ym/ym_song.h"

namespace {

const double output_rate = 44100.0;
const size_t frame_samples = 882; // output frames per 50 Hz register frame

// Nearest equal-tempered note (MIDI number, A4 = 440 Hz) to a frequency.
int nearest_note(double hz)
{
    return (int)lround(69.0 + 12.0 * log2(hz / 440.0));
}

// `count` stereo frames pulled through the callback in the host's blocks of
// 2205. The host has no sound device, so opening the output does nothing.
std::vector<int16_t> play_through_glue(size_t count)
{
    host_t* host = (host_t*)calloc(1, sizeof(host_t));
    demo_host = host;
    demo_music_start();
    std::vector<int16_t> frames(count * 2, 0);
    for (size_t done = 0; done < count; done += 2205) {
        size_t n = count - done < 2205 ? count - done : 2205;
        demo_sound_callback(&frames[done * 2], (int32_t)n, nullptr);
    }
    demo_music_stop();
    demo_host = nullptr;
    free(host);
    return frames;
}

// The score the music generator composes for the demo, the same one it
// wrote into the demo's packed tune at build time.
class DemoTune : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mus_compose(&mus_pieces[MUS_PIECE_DEMO], &score));
        // Every row then lasts `speed` register frames.
        ASSERT_EQ(score.swing, 0);
        ASSERT_EQ(score.last_row_extra, 0);
    }
    void TearDown() override
    {
        mus_score_free(&score);
    }

    // Rows the lead voice holds the note struck at `row`.
    int held_rows(int row) const
    {
        int rows = 1;
        while (row + rows < score.rows && score.cells[0][row + rows].note == MUS_HOLD)
            rows++;
        return rows;
    }

    mus_score_t score = {};
};

TEST(DemoMusic, TunePlaysThroughTheCallbackWithoutASoundDevice)
{
    std::vector<int16_t> frames = play_through_glue(2 * 44100);
    size_t unequal = 0;
    int64_t energy = 0;
    for (size_t i = 0; i < frames.size(); i += 2) {
        unequal += frames[i] != frames[i + 1];
        energy += (int64_t)frames[i] * frames[i];
    }
    EXPECT_EQ(unequal, 0u) << "the chip is mono: both channels carry it";
    EXPECT_GT(energy, 0) << "the packed tune loads and plays";
}

TEST_F(DemoTune, RegisterFramesHoldTheComposedNotes)
{
    // The bass is a buzz: the envelope's sawtooth plays it, so its pitch is
    // the envelope period (registers 11 and 12), one cycle per 256 periods
    // of the clock; the lead is a square on voice A (registers 0 and 1),
    // one cycle per 16.
    ASSERT_EQ(mus_pieces[MUS_PIECE_DEMO].bass_inst, MUS_BASS_BUZZ);
    uint32_t size = 0;
    const uint8_t* packed = demo_resource(DEMO_RES_MUSIC, &size);
    ASSERT_NE(packed, nullptr);
    lh5_member_t member;
    const char* error = "";
    uint8_t* file = lh5_extract(packed, size, &member, &error);
    ASSERT_NE(file, nullptr) << error;
    ym_song_t song = {};
    bool decoded = ym_song_decode(&song, file, member.size, &error);
    lh5_free(file);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(song.frame_count, (uint32_t)(score.rows * score.speed));

    // A wrong note tends to come in crowds: count them, name the first.
    int lead_notes = 0, bass_notes = 0, wrong = 0, first_wrong = -1;
    for (int row = 0; row < score.rows && (uint32_t)((row + 1) * score.speed) <= song.frame_count; row++) {
        // One frame into the note: past any attack blip, before vibrato.
        const uint8_t* r = song.regs + ((size_t)row * score.speed + 1) * YM_REGS;
        int lead = score.cells[0][row].note, bass = score.cells[2][row].note;
        bool right = true;
        if (lead >= 0) {
            int period = r[0] | (r[1] & 15) << 8;
            // Heard: the mixer lets voice A's tone through at some volume.
            right =
                period > 0 && nearest_note(song.clock / (16.0 * period)) == lead && (r[7] & 1) == 0 && (r[8] & 15) > 0;
            lead_notes++;
        }
        if (bass >= 0) {
            int period = r[11] | r[12] << 8;
            right = right && period > 0 && nearest_note(song.clock / (256.0 * period)) == bass;
            bass_notes++;
        }
        if (!right && wrong++ == 0)
            first_wrong = row;
    }
    EXPECT_EQ(wrong, 0) << "rows with a wrong lead or bass note, the first is row " << first_wrong;
    EXPECT_GT(lead_notes, 100);
    EXPECT_GT(bass_notes, 100);
    ym_song_free(&song);
}

TEST_F(DemoTune, HeldMelodyNotesSoundAtTheirComposedPitch)
{
    // The first 24 bars as the demo plays them. A wrong output rate would
    // move every note and the tempo; a wrong clock or tune would move the
    // notes.
    const int rows = 24 * MUS_ROWS_PER_BAR;
    const size_t row_samples = (size_t)score.speed * frame_samples;
    std::vector<int16_t> audio = play_through_glue((size_t)rows * row_samples);
    int tried = 0, right = 0;
    for (int row = 0; row < rows - 4; row++) {
        int note = score.cells[0][row].note;
        if (note < 0 || held_rows(row) < 4)
            continue;
        // 8192 frames from two register frames into the note lie within it.
        // The lead is the loudest voice within a tritone of its own note:
        // the chords and the bass sit lower.
        size_t start = (size_t)row * row_samples + 2 * frame_samples;
        std::vector<double> energy = test_note_energy(&audio[start * 2], 2, 8192, output_rate);
        int loudest = note - 6;
        for (int n = note - 6; n <= note + 6; n++)
            if (energy[(size_t)n] > energy[(size_t)loudest])
                loudest = n;
        tried++;
        right += loudest == note;
    }
    EXPECT_GE(tried, 10) << "the melody holds a note for a beat now and then";
    // Another voice may cover the odd note; a wrong pitch misses nearly all.
    EXPECT_GE(right * 10, tried * 9) << right << " of " << tried << " held notes at their pitch";
}

} // namespace
