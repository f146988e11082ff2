#pragma once
// YM chip-music player: plays YM2!/YM3!/YM3b/YM5!/YM6! files, plain or
// packed in a level-0 -lh5- LHA archive, through a band-limited YM2149
// emulation. Pure C++: no host, no SDL. Our own tunes are written with
// ym/ym5_write.h and packed with ym/lh5.h.
//
// Use: ym_create(44100); ym_load_memory(...); ym_set_lowpass(p, true);
// ym_set_loop(p, true); ym_play(p); then ym_compute_stereo(p, frames, n)
// from the mixing thread; ym_stop(p); ym_destroy(p).

#include <stddef.h>
#include <stdint.h>

typedef struct ym_t ym_t;

typedef struct ym_info_t {
    const char* format; // "YM5!", "YM3b", ...
    uint32_t frames;
    uint32_t frame_rate; // register frames per second
    uint32_t clock;      // chip clock in Hz
    uint32_t loop_frame;
    uint32_t drums;
    const char* name;
    const char* author;
    const char* comment;
    double seconds; // one pass of the song
} ym_info_t;

// A stopped, empty player for the given output rate (8000-192000 Hz), with
// the low-pass filter on. NULL when out of memory or the rate is absurd.
ym_t* ym_create(uint32_t sample_rate);
void ym_destroy(ym_t* ym);

// Copies the bytes, depacks them when they start with an -lh5- LHA header,
// decodes the YM file. On success the player is ready and unpaused at frame
// 0; on failure it is silent and ym_error tells why.
bool ym_load_memory(ym_t* ym, const void* data, size_t size);
const char* ym_error(const ym_t* ym); // "" when there was no error

void ym_set_lowpass(ym_t* ym, bool on);
void ym_set_loop(ym_t* ym, bool on);
void ym_play(ym_t* ym);
void ym_pause(ym_t* ym);
// Pauses and rewinds to frame 0.
void ym_stop(ym_t* ym);

// Fills exactly `count` stereo frames (left, right; the same mono value in
// both). Zeros when not ready, paused or past the end of a non-looping
// tune. Returns the number of frames that carry music.
int ym_compute_stereo(ym_t* ym, int16_t* frames, int count);

bool ym_is_ready(const ym_t* ym);
// True once a non-looping tune has played to its end.
bool ym_is_over(const ym_t* ym);
// The next song frame to be played.
uint32_t ym_position(const ym_t* ym);
// False when no song is loaded.
bool ym_get_info(const ym_t* ym, ym_info_t* info);
