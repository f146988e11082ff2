#pragma once
// Decoding and measuring the generated music.
#include <stdint.h>

#include <string>
#include <vector>

#include "tests/common/test_file.h"

typedef struct music_pcm_t {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples; // interleaved
    size_t frames() const
    {
        return channels ? samples.size() / (size_t)channels : 0;
    }
} music_pcm_t;

std::string music_tree(const std::string& rel);
std::string music_demo(const std::string& rel);

// Decodes at most max_frames frames from the start of an Ogg file (all
// when max_frames is 0). False when the file cannot be opened.
bool music_decode(const std::string& path, size_t max_frames, music_pcm_t* out);
// Length in frames, channels and rate from the stream headers alone.
bool music_probe(const std::string& path, size_t* frames, int* channels, int* rate);

// Peak magnitude and RMS of both channels over [first, first + count).
void music_levels(const music_pcm_t& pcm, size_t first, size_t count, double* peak, double* rms);
// Longest run of 50 ms blocks quieter than -50 dBFS, in seconds, inside
// [first, first + count).
double music_longest_silence(const music_pcm_t& pcm, size_t first, size_t count);
