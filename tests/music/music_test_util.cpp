/*
 * Opens the generated Ogg files through stb_vorbis and turns them into numbers the music tests can
 * compare. A decoded file becomes interleaved 16-bit samples in a music_pcm_t, which the level and
 * silence measurements then read. Both measurements step two samples per frame, so they expect
 * stereo data.
 */
#include "tests/music/music_test_util.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <math.h>
#include <stdio.h>

std::string music_tree(const std::string& rel)
{
    return std::string(MUSIC_TEST_TREE) + "/" + rel;
}
std::string music_demo(const std::string& rel)
{
    return std::string(MUSIC_TEST_DEMO) + "/" + rel;
}

bool music_probe(const std::string& path, size_t* frames, int* channels, int* rate)
{
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &err, NULL);
    if (!v)
        return false;
    // The outputs are written only once the file has opened; on failure the caller's values stay
    // as they were.
    stb_vorbis_info info = stb_vorbis_get_info(v);
    *frames = stb_vorbis_stream_length_in_samples(v);
    *channels = info.channels;
    *rate = (int)info.sample_rate;
    stb_vorbis_close(v);
    return true;
}

bool music_decode(const std::string& path, size_t max_frames, music_pcm_t* out)
{
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &err, NULL);
    if (!v)
        return false;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    // Set before the loop because frames() divides by it and returns 0 while it is 0, in which
    // case max_frames would never be reached.
    out->channels = 2;
    out->rate = (int)info.sample_rate;
    out->samples.clear();
    std::vector<short> buf(2 * 4096);
    while (max_frames == 0 || out->frames() < max_frames) {
        int n = stb_vorbis_get_samples_short_interleaved(v, 2, buf.data(), (int)buf.size());
        if (n <= 0)
            break;
        // The last batch is trimmed to land exactly on the limit: with 4096 frames held and a
        // limit of 5000, a batch of 4096 is cut to 904.
        size_t take = (size_t)n;
        if (max_frames && out->frames() + take > max_frames)
            take = max_frames - out->frames();
        out->samples.insert(out->samples.end(), buf.begin(), buf.begin() + 2 * take);
    }
    out->channels = info.channels == 2 ? 2 : info.channels;
    stb_vorbis_close(v);
    return true;
}

void music_levels(const music_pcm_t& pcm, size_t first, size_t count, double* peak, double* rms)
{
    double p = 0.0, sum = 0.0;
    size_t end = first + count > pcm.frames() ? pcm.frames() : first + count;
    size_t n = 0;
    for (size_t i = first * 2; i < end * 2; i++, n++) {
        double s = pcm.samples[i] / 32768.0;
        p = fabs(s) > p ? fabs(s) : p;
        sum += s * s;
    }
    *peak = p;
    *rms = n ? sqrt(sum / (double)n) : 0.0;
}

double music_longest_silence(const music_pcm_t& pcm, size_t first, size_t count)
{
    // At 44100 Hz a block is 2205 frames, so 20 quiet blocks in a row make 1.0 second. A tail
    // shorter than a block is not measured.
    const size_t block = (size_t)pcm.rate / 20;
    const double quiet = pow(10.0, -50.0 / 20.0);
    size_t end = first + count > pcm.frames() ? pcm.frames() : first + count;
    int run = 0, longest = 0;
    for (size_t b = first; b + block <= end; b += block) {
        double peak, rms;
        music_levels(pcm, b, block, &peak, &rms);
        run = rms < quiet ? run + 1 : 0;
        longest = run > longest ? run : longest;
    }
    return longest * (double)block / pcm.rate;
}
