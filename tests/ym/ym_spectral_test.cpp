// Spectral checks on rendered output: pitch, aliasing, DC, low-pass.
#include "tests/ym/ym_test_util.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>

using namespace ymtest;

namespace {

const double RATE = 44100.0;

// Level in dB (relative to the fundamental) of the strongest component in
// 20 Hz - 20 kHz that is not a harmonic of f0.
double worst_alias_db(const std::vector<int16_t>& x, size_t start, size_t n, double f0)
{
    std::vector<double> p = power_spectrum(x, start, n);
    double bin = RATE / (double)n;
    size_t f0_bin = (size_t)(f0 / bin + 0.5);
    double fund = 0;
    for (size_t i = f0_bin - 3; i <= f0_bin + 3; i++)
        fund = fund > p[i] ? fund : p[i];
    double worst = 0;
    for (size_t i = (size_t)(20.0 / bin); i < (size_t)(20000.0 / bin); i++) {
        double f = (double)i * bin;
        double k = floor(f / f0 + 0.5);
        if (k >= 1 && fabs(f - k * f0) < 6 * bin)
            continue; // a harmonic (or its window lobe)
        worst = worst > p[i] ? worst : p[i];
    }
    return 10.0 * log10(worst / fund);
}

} // namespace

TEST(YmSpectral, ToneHasItsPitchWithinHalfAPercent)
{
    struct pitch_case {
        int period;
        uint32_t clock;
    } cases[] = {{284, 2000000}, {142, 2000000}, {1000, 2000000}, {71, 1000000}, {500, 1773400}};
    double worst = 0.0;
    for (const pitch_case& c : cases) {
        uint8_t r[16];
        tone_regs(r, c.period, 15);
        std::vector<int16_t> x = render(ym5(steady_frames(100, r), 50, c.clock), 44100);
        double expected = c.clock / (16.0 * c.period);
        double got = test_peak_hz(power_spectrum(x, 4096, 32768), RATE);
        EXPECT_NEAR(got / expected, 1.0, 0.005) << "period " << c.period << " clock " << c.clock;
        worst = std::max(worst, fabs(got / expected - 1.0));
    }
    printf("[ measured ] worst pitch deviation: %.4f %%\n", worst * 100.0);
}

TEST(YmSpectral, HighSquareToneAliasesFarBelowItsFundamental)
{
    // 2 MHz / (16 * 28) = 4464 Hz: harmonics up to the chip's 125 kHz step
    // rate would fold all over the audio band without band limiting.
    uint8_t r[16];
    tone_regs(r, 28, 15);
    std::vector<int16_t> x = render(ym5(steady_frames(100, r)), 44100);
    double db = worst_alias_db(x, 4096, 32768, 2000000.0 / (16 * 28));
    printf("[ measured ] worst alias of a 4464 Hz square: %.1f dB\n", db);
    EXPECT_LT(db, -70.0);
}

TEST(YmSpectral, OutputHasNoDcAfterSettling)
{
    uint8_t r[16];
    tone_regs(r, 200, 15);
    std::vector<int16_t> x = render(ym5(steady_frames(150, r)), 44100 * 3);
    EXPECT_LT(fabs(mean(x, 44100 * 2, 44100)), 30.0);
    EXPECT_GT(rms(x, 44100 * 2, 44100), 1000.0);
}

TEST(YmSpectral, LowPassSwitchDampsHighFrequencies)
{
    uint8_t r[16];
    tone_regs(r, 20, 15); // 6250 Hz
    bytes_t f = ym5(steady_frames(100, r));
    render_opts on, off;
    on.lowpass = true;
    double with = rms(render(f, 44100, on), 22050, 16384);
    double without = rms(render(f, 44100, off), 22050, 16384);
    EXPECT_LT(with, without * 0.9);
    EXPECT_GT(with, without * 0.3);
}
