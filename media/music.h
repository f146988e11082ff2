#pragma once
// Background music: the jukebox plays nine Ogg Vorbis tracks one after the
// other without end, decoding the current one straight into the sound
// output's buffer from the whole file held in memory.
#include <stddef.h>
#include <stdint.h>

#include <atomic>

enum { JUKEBOX_TRACK_COUNT = 9, MUSIC_SAMPLE_RATE = 44100 };

// Played in table order; made at 44,100 Hz (no rate conversion happens).
extern const char* const jukebox_tracks[JUKEBOX_TRACK_COUNT];

// The track being played and the track asked for; they differ while a change
// is pending. Written by the mixing thread (both) and by jukebox_next/prev on
// the main thread (requested only, and only while the two are equal).
extern std::atomic<int32_t> jukebox_current;
extern std::atomic<int32_t> jukebox_requested;

// Reads the whole file and opens a decoder over it; it becomes the current
// stream (an earlier one is closed first). Returns false, logs
// one line and leaves no current stream when the file cannot be read or is
// damaged or not Ogg Vorbis (media/ogg_vorbis.h has the checks). A track
// of another sample rate opens but logs one line: it plays at 44,100 Hz.
bool music_stream_open(const char* path);
// The same over malloc'd file bytes, which the stream takes over (and frees
// at once on failure); `name` labels the log line.
bool music_stream_open_memory(uint8_t* bytes, size_t size, const char* name);
// Closes the current stream and releases its file bytes; harmless when none.
void music_stream_close(void);
// Whether a current stream is open.
bool music_stream_is_open(void);
// Decodes up to `frames` stereo frames of the current stream into `samples`;
// returns the frames decoded (0 at the end of the track or without a stream).
int32_t music_stream_decode(int16_t* samples, int32_t frames);

// host_sound_callback of the main menu: silence, then up to `frames` frames of
// the current track; a track that ends (or cannot be read) makes way for the
// next one in the following callback; a requested change starts the asked-for
// track from its beginning in the next callback. `user` is not used.
void jukebox_callback(int16_t* samples, int32_t frames, void* user);
// Page Down / Page Up: ask for the next / previous track (wrapping between 8
// and 0). Ignored while an earlier request has not been taken yet.
void jukebox_next(void);
void jukebox_prev(void);
// Back to the state at process start: no stream, track 0, and every track
// given another chance. Only while no sound output runs.
void jukebox_reset(void);
