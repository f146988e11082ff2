#pragma once
// Short pieces of music decoded whole into memory and played in a loop.
#include <stddef.h>
#include <stdint.h>

#include <atomic>

// The longest piece decoded, in samples over all channels (128 MB; about
// twelve minutes of 44,100 Hz stereo): packets of a few bytes each decode
// to thousands of samples, so a small damaged file can hold hours.
enum { PCM_MAX_SAMPLES = 64 * 1024 * 1024 };

// Decodes a whole Ogg Vorbis file. Returns the number of sample frames (and
// writes channels, sample rate and malloc'd interleaved samples, freed by the
// caller with free()), or a negative count when the file cannot be opened or
// decoded, is longer than PCM_MAX_SAMPLES or memory runs out (then *samples
// is NULL and one line is logged).
int32_t pcm_decode_file(const char* path, int32_t* channels, int32_t* sample_rate, int16_t** samples);
// The same from file bytes in memory (not taken over); `name` labels the log line.
int32_t pcm_decode_memory(const uint8_t* bytes, size_t size, const char* name, int32_t* channels, int32_t* sample_rate,
                          int16_t** samples);

// A stereo 44,100 Hz piece: `frames` frames of (left, right) 16-bit samples.
typedef struct pcm_loop_t {
    int16_t* samples;
    int32_t frames;
    // Next frame to play; written by the mixing thread, read by the screen.
    std::atomic<int32_t> position;
} pcm_loop_t;

// Decodes a file into the loop as stereo (a mono file is spread over both
// channels, extra channels are dropped) with position 0. On failure the loop
// is left empty (plays silence) and false is returned.
bool pcm_loop_load(pcm_loop_t* loop, const char* path);
// Frees the samples and empties the loop.
void pcm_loop_free(pcm_loop_t* loop);

// host_sound_callback with a pcm_loop_t as user pointer: silence, then the
// piece from its position; the loop restarts as soon as the next callback
// would reach the end, so up to `frames` frames at the very end never play.
void pcm_loop_callback(int16_t* samples, int32_t frames, void* loop);
