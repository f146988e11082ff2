// The composer, driver, renderer and encoder on their own.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "content/music/mus.h"
#include "content/music/mus_make.h"
#include "content/music/mus_ogg.h"
#include "content/music/mus_pieces.h"
#include "content/music/mus_render.h"
#include "content/music/mus_tables.h"
#include "tests/music/music_test_util.h"

namespace {

struct Score : mus_score_t {
    explicit Score(const mus_piece_t* p)
    {
        ok = mus_compose(p, this);
    }
    ~Score()
    {
        mus_score_free(this);
    }
    bool ok;
};

bool in_set(const int* set, int n, int pc)
{
    for (int i = 0; i < n; i++)
        if (set[i] == pc)
            return true;
    return false;
}

TEST(MusicCompose, EveryPieceLastsAboutItsWantedLength)
{
    for (const mus_piece_t& p : mus_pieces) {
        Score s(&p);
        ASSERT_TRUE(s.ok) << p.title;
        double seconds = mus_score_frames(&s) / (double)MUS_FRAME_RATE;
        EXPECT_NEAR(seconds, p.seconds, p.seconds * 0.06) << p.title;
    }
}

// Melody and arpeggios use the key's notes (and the leading tone where the
// key asks for it); only a lifted last chorus may leave it, so the check
// covers the first two thirds of each piece.
TEST(MusicCompose, MelodyAndChordsStayInKey)
{
    for (const mus_piece_t& p : mus_pieces) {
        Score s(&p);
        ASSERT_TRUE(s.ok);
        int scale[8];
        mus_scale_pitch_classes(&p, scale);
        int lead = 0;
        for (int r = 0; r < s.rows * 2 / 3; r++) {
            const mus_cell_t* c = &s.cells[0][r];
            if (c->note >= 0) {
                lead++;
                EXPECT_TRUE(in_set(scale, 8, c->note % 12)) << p.title << " lead row " << r;
            }
            const mus_cell_t* a = &s.cells[1][r];
            for (int k = 0; a->note >= 0 && k < (a->arp_n ? a->arp_n : 1); k++)
                EXPECT_TRUE(in_set(scale, 8, (a->note + (a->arp_n ? a->arp[k] : 0)) % 12))
                    << p.title << " arp row " << r;
        }
        EXPECT_GT(lead, s.bars) << p.title << " has too few melody notes";
    }
}

// Every bar opens with the bass on its chord's root.
TEST(MusicCompose, BassPlaysTheChordRootOnTheDownbeat)
{
    for (const mus_piece_t& p : mus_pieces) {
        Score s(&p);
        ASSERT_TRUE(s.ok);
        for (int b = 0; b < s.bars && b * MUS_ROWS_PER_BAR < s.rows; b++) {
            const mus_cell_t* c = &s.cells[2][b * MUS_ROWS_PER_BAR];
            if (c->note >= 0) {
                EXPECT_EQ(c->note % 12, s.bar_chord_root[b]) << p.title << " bar " << b;
            }
        }
    }
}

// No piece falls silent for a second before its last release (the files
// themselves are measured over their opening only, to keep the tests quick).
TEST(MusicDrive, NoSecondOfSilenceBeforeTheEnd)
{
    for (const mus_piece_t& p : mus_pieces) {
        Score s(&p);
        ASSERT_TRUE(s.ok);
        uint32_t count = 0;
        uint8_t* f = mus_drive(&s, &count);
        ASSERT_NE(f, nullptr);
        uint32_t end = p.loop ? count : count - 6 * (uint32_t)p.speed;
        int run = 0, longest = 0;
        for (uint32_t i = 0; i < end; i++) {
            const uint8_t* r = f + (size_t)i * MUS_REGS;
            bool audible = (r[8] | r[9] | r[10]) != 0;
            run = audible ? 0 : run + 1;
            longest = run > longest ? run : longest;
        }
        EXPECT_LT(longest, MUS_FRAME_RATE) << p.title;
        free(f);
    }
}

TEST(MusicCompose, ALoopCanBeGivenAnExactLength)
{
    mus_piece_t p = mus_pieces[MUS_PIECE_MORE];
    ASSERT_GT(p.loop_frames, 0);
    Score s(&p);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(mus_score_frames(&s), (uint32_t)p.loop_frames);
    uint32_t count = 0;
    uint8_t* f = mus_drive(&s, &count);
    EXPECT_EQ(count, (uint32_t)p.loop_frames);
    free(f);
    // Asking for far more than a little stretch of the last row fails.
    p.loop_frames += 10 * p.speed;
    mus_score_t t;
    EXPECT_FALSE(mus_compose(&p, &t));
}

TEST(MusicCompose, SameSeedSameScoreOtherSeedOtherTune)
{
    mus_piece_t p = mus_pieces[0];
    Score a(&p), b(&p);
    ASSERT_TRUE(a.ok && b.ok);
    ASSERT_EQ(a.rows, b.rows);
    EXPECT_EQ(memcmp(a.cells[0], b.cells[0], sizeof(mus_cell_t) * (size_t)a.rows), 0);
    p.seed ^= 0x5555;
    Score c(&p);
    ASSERT_TRUE(c.ok);
    EXPECT_NE(memcmp(a.cells[0], c.cells[0], sizeof(mus_cell_t) * (size_t)a.rows), 0);
}

TEST(MusicCompose, RejectsImpossiblePieces)
{
    mus_piece_t p = mus_pieces[0];
    mus_score_t s;
    p.speed = 0;
    EXPECT_FALSE(mus_compose(&p, &s));
    p = mus_pieces[0];
    p.swing = p.speed;
    EXPECT_FALSE(mus_compose(&p, &s));
    p = mus_pieces[0];
    p.prog_b = NULL;
    EXPECT_FALSE(mus_compose(&p, &s));
    EXPECT_FALSE(mus_compose(NULL, &s));
    uint32_t count = 0;
    EXPECT_EQ(mus_drive(NULL, &count), nullptr);
    mus_audio_t audio;
    EXPECT_FALSE(mus_render(NULL, 10, false, &audio));
    size_t size = 0;
    EXPECT_EQ(mus_ogg_encode(NULL, 10, 0.1f, 1, "x", &size), nullptr);
}

// What the driver writes is what the chip can take: 12-bit tone periods,
// 5-bit noise, 4-bit volumes or the envelope flag, and register 13 either
// left alone or restarting the sawtooth of the bass.
TEST(MusicDrive, WritesOnlyValidRegisterValues)
{
    for (const mus_piece_t& p : mus_pieces) {
        Score s(&p);
        ASSERT_TRUE(s.ok);
        uint32_t count = 0;
        uint8_t* f = mus_drive(&s, &count);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(count, mus_score_frames(&s));
        int restarts = 0;
        for (uint32_t i = 0; i < count; i++) {
            const uint8_t* r = f + (size_t)i * MUS_REGS;
            for (int v = 0; v < 3; v++) {
                EXPECT_LE(r[2 * v + 1], 15);
                EXPECT_TRUE(r[8 + v] <= 15 || r[8 + v] == 0x10);
            }
            EXPECT_LE(r[6], 31);
            EXPECT_EQ(r[7] & 0xC0, 0);
            EXPECT_TRUE(r[13] == 0xFF || r[13] == 0x08);
            restarts += r[13] == 0x08;
        }
        if (p.bass_inst == MUS_BASS_BUZZ) {
            EXPECT_GT(restarts, s.bars) << p.title;
        }
        free(f);
    }
}

TEST(MusicDrive, TonePeriodsFollowEqualTemperament)
{
    EXPECT_EQ(mus_tone_period(69.0), 284); // 2 MHz / 16 / 440 Hz
    EXPECT_EQ(mus_tone_period(57.0), 568);
    EXPECT_EQ(mus_tone_period(0.0), 4095); // too low: clamped
    EXPECT_GE(mus_tone_period(140.0), 1);
}

// A short loop of the intro's style, made twice: same bytes, and a file
// the menu's decoder reads as stereo 44100 Hz with the voices spread.
TEST(MusicOggWriter, SameInputSameBytesAndAStereoSpread)
{
    mus_piece_t p = mus_pieces[MUS_PIECE_INTRO];
    p.seconds = 6;
    size_t a_size = 0, b_size = 0;
    uint8_t* a = mus_make_ogg(&p, &a_size, NULL, NULL);
    uint8_t* b = mus_make_ogg(&p, &b_size, NULL, NULL);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a_size, b_size);
    EXPECT_EQ(memcmp(a, b, a_size), 0);
    free(b);

    std::string path = ::testing::TempDir() + "music_short.ogg";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(a, 1, a_size, f);
    fclose(f);
    free(a);
    music_pcm_t pcm;
    ASSERT_TRUE(music_decode(path, 0, &pcm));
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.rate, 44100);
    Score s(&p);
    // A loop carries one spare frame at its end.
    EXPECT_EQ(pcm.frames(), (size_t)mus_score_frames(&s) * MUS_SAMPLES_PER_FRAME + 1);
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (size_t i = 0; i < pcm.frames(); i++) {
        double l = pcm.samples[2 * i], r = pcm.samples[2 * i + 1];
        lr += l * r;
        ll += l * l;
        rr += r * r;
    }
    double corr = lr / sqrt(ll * rr);
    EXPECT_LT(corr, 0.97) << "left and right should not be the same mix";
    EXPECT_GT(corr, 0.2) << "but still one piece of music";
}

} // namespace
