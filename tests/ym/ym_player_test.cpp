// The player API as the demo uses it, the loop, the chip's envelope, noise
// and the YM5/YM6 effects.
#include "ym/lh5.h"
#include "ym/ym2149.h"
#include "ym/ym_song.h"
#include "tests/ym/ym_test_util.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <random>
#include <string>

using namespace ymtest;

namespace {

bytes_t packed(const bytes_t& file, const char* name = "song.ym")
{
    size_t n = 0;
    uint8_t* a = lh5_pack(name, file.data(), file.size(), &n);
    bytes_t out(a, a + n);
    lh5_free(a);
    return out;
}

// A little tune: a moving tone on A, a fixed one on B, noise hits on C.
bytes_t tune_frames(uint32_t count)
{
    bytes_t f((size_t)count * 16);
    for (uint32_t i = 0; i < count; i++) {
        uint8_t* r = &f[(size_t)i * 16];
        int p = 300 + (int)(i % 24) * 10;
        r[0] = (uint8_t)p;
        r[1] = (uint8_t)(p >> 8);
        r[2] = 200;
        r[6] = 3;
        r[7] = (i % 8 == 0) ? 0x1C : 0x3C;
        r[8] = 12;
        r[9] = 9;
        r[10] = (i % 8 == 0) ? 13 : 0;
        r[13] = 0xFF;
    }
    return f;
}

bool all_zero(const std::vector<int16_t>& v, size_t from, size_t to)
{
    for (size_t i = from; i < to; i++)
        if (v[i] != 0)
            return false;
    return true;
}

} // namespace

TEST(YmPlayer, SilentUntilLoadedAndWhilePaused)
{
    ym_t* ym = ym_create(44100);
    ASSERT_NE(ym, nullptr);
    std::vector<int16_t> buf(2920 * 2, 123);
    EXPECT_EQ(ym_compute_stereo(ym, buf.data(), 2920), 0);
    EXPECT_TRUE(all_zero(buf, 0, buf.size()));
    ym_play(ym); // play without music is still silence
    EXPECT_EQ(ym_compute_stereo(ym, buf.data(), 2920), 0);

    bytes_t file = ym5(tune_frames(100));
    ASSERT_TRUE(ym_load_memory(ym, file.data(), file.size()));
    EXPECT_STREQ(ym_error(ym), "");
    EXPECT_EQ(ym_compute_stereo(ym, buf.data(), 2920), 2920); // loading unpauses
    EXPECT_FALSE(all_zero(buf, 0, buf.size()));
    for (size_t i = 0; i < buf.size(); i += 2)
        ASSERT_EQ(buf[i], buf[i + 1]);
    ym_pause(ym);
    std::fill(buf.begin(), buf.end(), 77);
    EXPECT_EQ(ym_compute_stereo(ym, buf.data(), 2920), 0);
    EXPECT_TRUE(all_zero(buf, 0, buf.size()));
    ym_destroy(ym);
    ym_destroy(NULL);
    EXPECT_EQ(ym_create(10), nullptr);
}

TEST(YmPlayer, PackedAndPlainFilesPlayTheSame)
{
    bytes_t file = ym5(tune_frames(150));
    std::vector<int16_t> plain = render(file, 44100);
    std::vector<int16_t> lha = render(packed(file), 44100);
    ASSERT_EQ(plain.size(), 44100u);
    EXPECT_EQ(plain, lha);
    EXPECT_GT(rms(plain, 0, plain.size()), 500.0);
}

TEST(YmPlayer, RegistersSurviveYm5AndLh5RoundTrip)
{
    bytes_t frames = tune_frames(500);
    bytes_t archive = packed(ym5(frames, 50, 2000000, 17));
    lh5_member_t m;
    const char* err = "";
    uint8_t* file = lh5_extract(archive.data(), archive.size(), &m, &err);
    ASSERT_NE(file, nullptr) << err;
    ym_song_t song;
    ASSERT_TRUE(ym_song_decode(&song, file, m.size, &err)) << err;
    EXPECT_EQ(bytes_t(song.regs, song.regs + frames.size()), frames);
    EXPECT_EQ(song.loop_frame, 17u);
    ym_song_free(&song);
    lh5_free(file);

    ym_t* ym = ym_create(44100);
    ASSERT_TRUE(ym_load_memory(ym, archive.data(), archive.size())) << ym_error(ym);
    ym_info_t info;
    ASSERT_TRUE(ym_get_info(ym, &info));
    EXPECT_STREQ(info.format, "YM5!");
    EXPECT_EQ(info.frames, 500u);
    EXPECT_EQ(info.loop_frame, 17u);
    EXPECT_DOUBLE_EQ(info.seconds, 10.0);
    ym_destroy(ym);
}

TEST(YmPlayer, PlaysTheFixturePackedByAnotherTool)
{
    bytes_t archive = read_fixture("jlha_tune.lzh");
    ASSERT_FALSE(archive.empty());
    ym_t* ym = ym_create(44100);
    ASSERT_TRUE(ym_load_memory(ym, archive.data(), archive.size())) << ym_error(ym);
    ym_info_t info;
    ASSERT_TRUE(ym_get_info(ym, &info));
    EXPECT_EQ(info.frames, 300u);
    EXPECT_STREQ(info.name, "Fixture tune");
    ym_destroy(ym);
}

TEST(YmPlayer, LoadFailuresKeepTheirTextAndPlaySilence)
{
    bytes_t archive = packed(ym5(tune_frames(50)));
    bytes_t level1 = archive;
    level1[20] = 1;
    bytes_t bad_crc = archive;
    bad_crc[22 + 7] ^= 0x55; // the stored CRC of "song.ym"
    uint8_t sum = 0;
    for (size_t i = 2; i < (size_t)bad_crc[0] + 2; i++)
        sum = (uint8_t)(sum + bad_crc[i]);
    bad_crc[1] = sum;
    bytes_t cut = archive;
    cut.resize(archive.size() / 2);
    struct load_case {
        const char* what;
        bytes_t data;
        const char* error;
    } cases[] = {
        {"header level 1", level1, "LHARC Header must be 0 !"},
        {"CRC mismatch", bad_crc, "LHA CRC error: unpacked data damaged"},
        {"truncated archive", cut, "LHA packed data truncated"},
        {"not music", {'h', 'e', 'l', 'l', 'o'}, "unknown file format (not a YM2/YM3/YM3b/YM5/YM6 file)"},
        {"nothing", {}, "no music data"},
    };
    for (const load_case& c : cases) {
        ym_t* ym = ym_create(44100);
        EXPECT_FALSE(ym_load_memory(ym, c.data.data(), c.data.size())) << c.what;
        EXPECT_STREQ(ym_error(ym), c.error) << c.what;
        EXPECT_FALSE(ym_is_ready(ym));
        ym_set_loop(ym, true);
        ym_play(ym);
        std::vector<int16_t> buf(1000 * 2, 5);
        EXPECT_EQ(ym_compute_stereo(ym, buf.data(), 1000), 0);
        EXPECT_TRUE(all_zero(buf, 0, buf.size())) << c.what;
        ym_destroy(ym);
    }
}

TEST(YmPlayer, BytesWithoutLhaHeaderGoStraightToTheDecoder)
{
    bytes_t ym3 = {'Y', 'M', '3', '!'};
    uint8_t r[16];
    tone_regs(r, 100, 15);
    for (int reg = 0; reg < 14; reg++)
        for (int f = 0; f < 50; f++)
            ym3.push_back(r[reg]);
    ym_t* ym = ym_create(44100);
    ASSERT_TRUE(ym_load_memory(ym, ym3.data(), ym3.size())) << ym_error(ym);
    ym_info_t info;
    ym_get_info(ym, &info);
    EXPECT_STREQ(info.format, "YM3!");
    EXPECT_EQ(info.frames, 50u);
    ym_destroy(ym);
}

TEST(YmPlayer, AdvancesOneRegisterFramePerFrameOfOutput)
{
    struct pace_case {
        uint32_t frame_rate;
        uint32_t per_frame; // output frames per register frame at 44.1 kHz
    } cases[] = {{50, 882}, {60, 735}, {25, 1764}};
    for (const pace_case& c : cases) {
        ym_t* ym = ym_create(44100);
        bytes_t file = ym5(tune_frames(100), c.frame_rate);
        ASSERT_TRUE(ym_load_memory(ym, file.data(), file.size()));
        std::vector<int16_t> buf((size_t)c.per_frame * 2);
        for (int k = 1; k <= 20; k++) {
            ym_compute_stereo(ym, buf.data(), (int)c.per_frame);
            EXPECT_EQ(ym_position(ym), (uint32_t)k) << c.frame_rate << " Hz, frame " << k;
        }
        ym_destroy(ym);
    }
}

TEST(YmPlayer, NonLoopingTuneEndsInSilence)
{
    ym_t* ym = ym_create(44100);
    bytes_t file = ym5(tune_frames(10));
    ASSERT_TRUE(ym_load_memory(ym, file.data(), file.size()));
    ym_set_loop(ym, false);
    std::vector<int16_t> buf(20000 * 2);
    int got = ym_compute_stereo(ym, buf.data(), 20000);
    // Ten frames and one fade-out frame that ends at zero: no click.
    EXPECT_GE(got, 11 * 882);
    EXPECT_LE(got, 11 * 882 + 1);
    EXPECT_GT(rms(std::vector<int16_t>(buf.begin(), buf.begin() + 2 * 8000), 0, 16000), 1000.0);
    EXPECT_LE(abs(buf[(size_t)(got - 1) * 2]), 40);
    EXPECT_TRUE(ym_is_over(ym));
    EXPECT_TRUE(all_zero(buf, (size_t)got * 2, buf.size()));
    EXPECT_EQ(ym_compute_stereo(ym, buf.data(), 100), 0);
    // Stop rewinds: playing again gives the same start.
    std::vector<int16_t> first = render(file, 4000);
    ym_stop(ym);
    EXPECT_FALSE(ym_is_over(ym));
    EXPECT_EQ(ym_position(ym), 0u);
    EXPECT_EQ(ym_compute_stereo(ym, buf.data(), 100), 0); // stopped is paused
    ym_set_lowpass(ym, false);
    ym_play(ym);
    ym_compute_stereo(ym, buf.data(), 4000);
    for (size_t i = 0; i < 4000; i++)
        ASSERT_EQ(buf[i * 2], first[i]) << i;
    ym_destroy(ym);
}

TEST(YmPlayer, LoopContinuesAtTheLoopFrameWithoutGapOrClick)
{
    // A steady tone whose pitch changes only before the loop frame: after the
    // loop the tune must go on at once, sounding like the loop frame does.
    const uint32_t count = 100, loop = 40;
    bytes_t frames((size_t)count * 16);
    for (uint32_t i = 0; i < count; i++) {
        uint8_t r[16];
        tone_regs(r, i < loop ? 500 : 250, 15);
        memcpy(&frames[(size_t)i * 16], r, 16);
    }
    bytes_t file = ym5(frames, 50, 2000000, loop);
    render_opts o;
    o.loop = true;
    const size_t end = (size_t)count * 882;
    std::vector<int16_t> x = render(file, end + 30 * 882, o);
    ym_t* ym = ym_create(44100);
    ASSERT_TRUE(ym_load_memory(ym, file.data(), file.size()));
    ym_set_loop(ym, true);
    std::vector<int16_t> buf((end + 882) * 2);
    ym_compute_stereo(ym, buf.data(), (int)(end + 882));
    EXPECT_EQ(ym_position(ym), loop + 1);
    ym_destroy(ym);
    // No gap: every 5 ms window across the loop point carries the tone.
    for (size_t w = end - 4410; w + 220 < end + 4410; w += 220)
        EXPECT_GT(rms(x, w, 220), 3000.0) << "window at " << w;
    // No click: the largest step near the loop point is no larger than the
    // largest step of the steady tone before it.
    int steady = 0, around = 0;
    for (size_t i = end - 20000; i < end - 2000; i++)
        steady = std::max(steady, abs(x[i + 1] - x[i]));
    for (size_t i = end - 2000; i < end + 2000; i++)
        around = std::max(around, abs(x[i + 1] - x[i]));
    EXPECT_LE(around, steady + 2);
    // After the loop the pitch is the loop frame's.
    double f = test_peak_hz(power_spectrum(x, end + 2000, 16384), 44100.0);
    EXPECT_NEAR(f, 2000000.0 / (16 * 250), 5.0);
}

// The envelope's 16 shapes, sampled at each of its steps on the chip.
TEST(YmChip, EnvelopeShapesFollowTheirPatterns)
{
    auto expected = [](int shape, int step) -> int {
        bool attack = shape & 4;
        if (step < 32)
            return attack ? step : 31 - step;
        if (!(shape & 8))
            return 0;
        if (shape & 1)
            return (attack ^ ((shape >> 1) & 1)) ? 31 : 0;
        int cycle = step / 32, pos = step % 32;
        if ((shape & 2) && (cycle & 1))
            attack = !attack;
        return attack ? pos : 31 - pos;
    };
    for (int shape = 0; shape < 16; shape++) {
        ym2149_t chip;
        ASSERT_TRUE(ym2149_init(&chip, 2000000, 44100, 4096));
        uint8_t r[16] = {0};
        r[7] = 0x3F;
        r[8] = 0x10; // voice A follows the envelope
        r[11] = 3;   // a step every 3 chip steps
        r[13] = (uint8_t)shape;
        ym2149_write_frame(&chip, r, true);
        std::vector<float> dst(4096);
        // Events due exactly at the end of a run belong to the next run, so
        // each look is taken one chip step after the envelope step.
        const uint64_t t0 = chip.now;
        for (int step = 0; step < 100; step++) {
            ASSERT_EQ(chip.env_value, expected(shape, step)) << "shape " << shape << " step " << step;
            ASSERT_FLOAT_EQ(chip.level, ym_level(expected(shape, step)));
            ym2149_run(&chip, t0 + 3 * (uint64_t)(step + 1) + 1);
            ym2149_take(&chip, dst.data(), 4096);
        }
        ym2149_free(&chip);
    }
}

TEST(YmChip, WritingTheShapeRegisterRestartsTheEnvelope)
{
    ym2149_t chip;
    ASSERT_TRUE(ym2149_init(&chip, 2000000, 44100, 4096));
    uint8_t r[16] = {0};
    r[7] = 0x3F;
    r[8] = 0x10;
    r[11] = 1;
    r[13] = 0x0C; // repeating saw up
    ym2149_write_frame(&chip, r, true);
    ym2149_run(&chip, chip.now + 21);
    EXPECT_EQ(chip.env_value, 20);
    ym2149_write_frame(&chip, r, false); // 0xFF in the file: no restart
    EXPECT_GE(chip.env_value, 20);       // (the step due at this very moment may be taken)
    ym2149_write_frame(&chip, r, true);
    EXPECT_EQ(chip.env_value, 0);
    ym2149_free(&chip);
}

TEST(YmPlayer, PeriodicEnvelopesSoundAtTheirCycleRate)
{
    struct env_case {
        uint8_t shape;
        int steps_per_cycle;
    } cases[] = {{0x08, 32}, {0x0C, 32}, {0x0A, 64}, {0x0E, 64}};
    for (const env_case& c : cases) {
        uint8_t r[16];
        tone_regs(r, 1, 0x10, 0x3F);
        r[11] = 10;
        std::vector<uint8_t> frames = steady_frames(100, r);
        frames[13] = c.shape;
        std::vector<int16_t> x = render(ym5(frames), 44100);
        double expected = 2000000.0 / 8 / (10.0 * c.steps_per_cycle);
        double got = test_peak_hz(power_spectrum(x, 4096, 32768), 44100.0);
        EXPECT_NEAR(got / expected, 1.0, 0.005) << "shape " << (int)c.shape;
    }
}

TEST(YmPlayer, NoiseOnlySoundsWhenTheMixerLetsItThrough)
{
    uint8_t r[16];
    tone_regs(r, 100, 15, 0x3F); // tone and noise off: a constant level
    r[6] = 1;
    std::vector<int16_t> off = render(ym5(steady_frames(100, r)), 44100);
    r[7] = 0x37; // noise on voice A, tone off
    std::vector<int16_t> on = render(ym5(steady_frames(100, r)), 44100);
    EXPECT_LT(rms(off, 22050, 22050), 5.0);
    EXPECT_GT(rms(on, 22050, 22050), 2000.0);
    // Broadband: no bin holds more than a sliver of the energy.
    std::vector<double> p = power_spectrum(on, 4096, 16384);
    double total = 0, peak = 0;
    for (double v : p) {
        total += v;
        peak = std::max(peak, v);
    }
    EXPECT_LT(peak / total, 0.01);
}

TEST(YmPlayer, Ym5SidVoiceGatesTheVolumeAtTheTimerRate)
{
    uint8_t r[16];
    tone_regs(r, 1, 15, 0x3F);
    r[1] = 0x10;              // SID on voice A
    r[6] = (uint8_t)(1 << 5); // prescaler 4
    r[14] = 154;              // 2457600 / 4 / 154 = 3990 ticks/s
    std::vector<int16_t> x = render(ym5(steady_frames(100, r)), 44100);
    double expected = 2457600.0 / (4 * 154) / 2;
    EXPECT_NEAR(test_peak_hz(power_spectrum(x, 4096, 32768), 44100.0) / expected, 1.0, 0.005);
}

TEST(YmPlayer, Ym5DigidrumPlaysItsSampleOnceThenStops)
{
    // 4-bit drum of 400 samples alternating loud and silent, 8 kHz timer.
    bytes_t drum(400);
    for (size_t i = 0; i < drum.size(); i++)
        drum[i] = (i & 1) ? 15 : 0;
    uint8_t r[16];
    tone_regs(r, 1, 0, 0x3F);
    r[3] = 0x10;              // digidrum on voice A
    r[8] = (uint8_t)(1 << 5); // drum 0, prescaler 4
    r[15] = 77;               // 2457600 / 4 / 77 = 7979 samples/s
    bytes_t frames = steady_frames(50, r);
    for (uint32_t f = 1; f < 50; f++)
        frames[f * 16 + 3] = 0; // triggered on frame 0 only
    bytes_t file = {'Y', 'M', '5', '!',  'L',  'e',  'O', 'n', 'A', 'r',
                    'D', '!', 0,   0,    0,    50,   0,   0,   0,   5 /* interleaved, 4-bit drums */,
                    0,   1,   0,   0x1E, 0x84, 0x80, 0,   50,  0,   0,
                    0,   0,   0,   0,    0,    0,    1,   0x90};
    file.insert(file.end(), drum.begin(), drum.end());
    file.insert(file.end(), {'d', 0, 'r', 0, 'm', 0});
    for (int reg = 0; reg < 16; reg++)
        for (uint32_t f = 0; f < 50; f++)
            file.push_back(frames[f * 16 + reg]);
    file.insert(file.end(), {'E', 'n', 'd', '!'});
    ym_t* ym = ym_create(44100);
    ASSERT_TRUE(ym_load_memory(ym, file.data(), file.size())) << ym_error(ym);
    ym_info_t info;
    ym_get_info(ym, &info);
    EXPECT_EQ(info.drums, 1u);
    ym_destroy(ym);
    std::vector<int16_t> x = render(file, 44100);
    // 400 samples at 7979 Hz last 50 ms: loud during, silent well after.
    EXPECT_GT(rms(x, 200, 1500), 3000.0);
    EXPECT_LT(rms(x, 44100 / 5, 4410), 5.0);
    double expected = 2457600.0 / (4 * 77) / 2;
    EXPECT_NEAR(test_peak_hz(power_spectrum(x, 0, 2048), 44100.0) / expected, 1.0, 0.01);
}

TEST(YmPlayer, Ym6SyncBuzzerAndSinusSidRunAtTheTimerRate)
{
    struct fx_case {
        const char* what;
        uint8_t type;
        uint8_t volume;
        double divide; // timer ticks per output period
    } cases[] = {{"sync buzzer", 3, 0x0C, 1.0}, {"sinus SID", 2, 15, 8.0}, {"SID", 0, 15, 2.0}};
    for (const fx_case& c : cases) {
        uint8_t r[16];
        tone_regs(r, 1, c.volume, 0x3F);
        r[1] = (uint8_t)((c.type << 6) | 0x10); // effect 1 on voice A
        r[6] = (uint8_t)(4 << 5);               // prescaler 50
        r[14] = 98;                             // 501.6 ticks/s
        r[11] = 40;                             // slow envelope for the buzzer
        bytes_t frames = steady_frames(100, r);
        bytes_t file = ym5(frames);
        file[3] = '!';
        file[2] = '6';
        std::vector<int16_t> x = render(file, 44100);
        double expected = 2457600.0 / (50 * 98) / c.divide;
        EXPECT_NEAR(test_peak_hz(power_spectrum(x, 4096, 32768), 44100.0, 30.0) / expected, 1.0, 0.005) << c.what;
    }
}

TEST(YmPlayer, RandomRegistersAndEffectsPlaySafely)
{
    // Every register byte random, YM6 effects included, three short drums.
    const bytes_t file = random_effects_tune(100);
    for (bool lowpass : {false, true}) {
        render_opts o;
        o.loop = true;
        o.lowpass = lowpass;
        std::vector<int16_t> x = render(packed(file), 44100 * 3, o);
        ASSERT_EQ(x.size(), 44100u * 3);
        EXPECT_GT(rms(x, 0, x.size()), 100.0);
    }
}

TEST(YmChip, ZeroPeriodsCountAsOne)
{
    ym2149_t chip;
    ASSERT_TRUE(ym2149_init(&chip, 2000000, 44100, 4096));
    uint8_t r[16] = {0};
    r[0] = 5;
    r[6] = 7;
    r[11] = 9;
    ym2149_write_frame(&chip, r, false);
    EXPECT_EQ(chip.tone_period[0], 5u);
    EXPECT_EQ(chip.noise_period, 7u);
    EXPECT_EQ(chip.env_period, 9u);
    memset(r, 0, sizeof r);
    ym2149_write_frame(&chip, r, false);
    for (int v = 0; v < 3; v++)
        EXPECT_EQ(chip.tone_period[v], 1u);
    EXPECT_EQ(chip.noise_period, 1u);
    EXPECT_EQ(chip.env_period, 1u);
    // Coarse tone bits above the fourth are not part of the period.
    r[1] = 0xF1;
    ym2149_write_frame(&chip, r, false);
    EXPECT_EQ(chip.tone_period[0], 0x100u);
    ym2149_free(&chip);
}

TEST(YmPlayer, Ym6SecondEffectSlotPlaysADigidrumOnVoiceB)
{
    // Effect 2 lives in r3 (type 01 = digidrum, voice B), its timer in r8's
    // top bits and r15; the drum number sits in voice B's volume register.
    bytes_t drum(800);
    for (size_t i = 0; i < drum.size(); i++)
        drum[i] = (i & 1) ? 0xFF : 0x00; // 8-bit
    uint8_t r[16];
    tone_regs(r, 1, 0, 0x3F);
    r[3] = (uint8_t)((1 << 6) | (2 << 4));
    r[8] = (uint8_t)(1 << 5); // prescaler 4 (voice A stays silent)
    r[9] = 1;                 // drum 1
    r[15] = 100;              // 2457600 / 4 / 100 = 6144 samples/s
    bytes_t frames = steady_frames(50, r);
    for (uint32_t f = 1; f < 50; f++)
        frames[f * 16 + 3] = 0;
    bytes_t file = {'Y', 'M', '6', '!', 'L', 'e', 'O',  'n',  'A',  'r', 'D', '!', 0, 0, 0, 50, 0,
                    0,   0,   1,   0,   2,   0,   0x1E, 0x84, 0x80, 0,   50,  0,   0, 0, 0, 0,  0};
    file.insert(file.end(), {0, 0, 0, 2, 0x80, 0x80}); // drum 0: two quiet samples
    file.insert(file.end(), {0, 0, (uint8_t)(drum.size() >> 8), (uint8_t)drum.size()});
    file.insert(file.end(), drum.begin(), drum.end());
    file.insert(file.end(), {0, 0, 0});
    for (int reg = 0; reg < 16; reg++)
        for (uint32_t f = 0; f < 50; f++)
            file.push_back(frames[f * 16 + reg]);
    file.insert(file.end(), {'E', 'n', 'd', '!'});
    std::vector<int16_t> x = render(file, 44100);
    // 800 samples at 6144 Hz last 130 ms.
    EXPECT_GT(rms(x, 500, 4000), 3000.0);
    EXPECT_LT(rms(x, 44100 / 2, 4410), 5.0);
    double expected = 2457600.0 / (4 * 100) / 2;
    EXPECT_NEAR(test_peak_hz(power_spectrum(x, 0, 4096), 44100.0) / expected, 1.0, 0.01);
}
