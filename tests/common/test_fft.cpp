/*
 * Turns interleaved 16-bit audio into spectra and reads pitch from them. Frames are mixed to mono,
 * windowed and transformed in place, and the lower half of the squared magnitudes becomes the
 * power spectrum. The peak search works on such a spectrum, while the note energies sum one
 * spectrum per block and the chroma folds those sums by octave. No state is kept between calls.
 */
#include "tests/common/test_fft.h"

#include <math.h>

#include <complex>
#include <utility>

typedef std::complex<double> test_complex_t;

// Iterative radix-2 transform in place.
static void test_fft(std::vector<test_complex_t>& a)
{
    const size_t n = a.size();
    // Puts the input in bit-reversed order, which the butterflies below need: j counts along with
    // i but carries from the top bit down. With n = 8, index 1 swaps with 4 and 3 with 6; i < j
    // keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        double angle = -2.0 * M_PI / (double)len;
        test_complex_t step(cos(angle), sin(angle));
        for (size_t i = 0; i < n; i += len) {
            test_complex_t w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; k++) {
                test_complex_t u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

static double test_window(test_window_t window, size_t i, size_t n)
{
    double t = 2.0 * M_PI * (double)i / (double)(n - 1);
    if (window == TEST_WINDOW_HANN)
        return 0.5 - 0.5 * cos(t);
    return 0.35875 - 0.48829 * cos(t) + 0.14128 * cos(2.0 * t) - 0.01168 * cos(3.0 * t);
}

std::vector<double> test_power_spectrum(const int16_t* frames, int channels, size_t n, test_window_t window)
{
    std::vector<test_complex_t> a(n);
    for (size_t i = 0; i < n; i++) {
        double sum = 0.0;
        for (int c = 0; c < channels; c++)
            sum += frames[i * (size_t)channels + (size_t)c];
        a[i] = test_complex_t(sum / channels * test_window(window, i, n), 0.0);
    }
    test_fft(a);
    std::vector<double> power(n / 2);
    for (size_t k = 0; k < n / 2; k++)
        power[k] = std::norm(a[k]);
    return power;
}

double test_peak_hz(const std::vector<double>& power, double rate, double min_hz)
{
    const size_t n = power.size() * 2;
    // Starting at bin 1 or higher and ending before the last bin leaves a neighbour on both sides
    // of the peak for the parabola.
    size_t low = (size_t)(min_hz * (double)n / rate) + 1, best = low;
    for (size_t k = low; k + 1 < power.size(); k++)
        if (power[k] > power[best])
            best = k;
    // The tiny addend keeps the logarithm finite when a bin holds no power.
    double a = log(power[best - 1] + 1e-30), b = log(power[best] + 1e-30), c = log(power[best + 1] + 1e-30);
    double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
    return ((double)best + offset) * rate / (double)n;
}

std::vector<double> test_note_energy(const int16_t* frames, int channels, size_t count, double rate)
{
    const size_t block = 8192;
    std::vector<double> notes(128, 0.0);
    for (size_t start = 0; start + block <= count; start += block) {
        std::vector<double> power =
            test_power_spectrum(frames + start * (size_t)channels, channels, block, TEST_WINDOW_HANN);
        for (size_t k = 1; k < block / 2; k++) {
            double hz = (double)k * rate / (double)block;
            if (hz < 60.0 || hz > 2000.0)
                continue;
            // Adding 0.5 before the floor rounds to the nearest note: 440 Hz gives 69, and the
            // limits of 60 Hz and 2000 Hz give 35 and 95, so the index stays inside the 128
            // entries.
            notes[(size_t)floor(69.0 + 12.0 * log2(hz / 440.0) + 0.5)] += power[k];
        }
    }
    double total = 0.0;
    for (double e : notes)
        total += e;
    if (total > 0.0)
        for (double& e : notes)
            e /= total;
    return notes;
}

std::vector<double> test_chroma(const int16_t* frames, int channels, size_t count, double rate)
{
    std::vector<double> notes = test_note_energy(frames, channels, count, rate);
    std::vector<double> chroma(12, 0.0);
    for (size_t note = 0; note < notes.size(); note++)
        chroma[note % 12] += notes[note];
    return chroma;
}
