#pragma once
// Spectral measurements for the sound tests: windowed power spectra, the
// strongest frequency, and the energy per note or pitch class of rendered
// audio.
#include <stddef.h>
#include <stdint.h>

#include <vector>

typedef enum test_window_t {
    TEST_WINDOW_HANN,            // narrow main lobe: notes a semitone apart stay apart
    TEST_WINDOW_BLACKMAN_HARRIS, // side lobes below -90 dB: weak aliases stay visible
} test_window_t;

// Power |X(k)|^2 of bins k = 0 .. n/2 - 1 over n frames of `channels`
// interleaved 16-bit samples, each frame averaged to one value. n must be a
// power of two and the caller must hand n whole frames.
std::vector<double> test_power_spectrum(const int16_t* frames, int channels, size_t n, test_window_t window);

// Frequency of the strongest bin above min_hz, refined between bins by a
// parabola through the log power of its neighbours.
double test_peak_hz(const std::vector<double>& power, double rate, double min_hz = 20.0);

// Energy per note (MIDI number, equal temperament at A = 440 Hz) between
// 60 Hz and 2 kHz, from Hann-windowed blocks of 8192 frames, normalised to
// sum 1; all zero when `count` holds no whole block.
std::vector<double> test_note_energy(const int16_t* frames, int channels, size_t count, double rate);

// The same energy folded onto the 12 pitch classes (0 = C).
std::vector<double> test_chroma(const int16_t* frames, int channels, size_t count, double rate);
