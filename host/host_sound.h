#pragma once
// Streaming stereo sound output: a looping buffer refilled half by half by
// the host's mixing thread through the application's fill callback.
#include <stdint.h>

struct host_t;

// Fills `frames` frames of interleaved stereo 16-bit samples at 44100 Hz.
// Called on the mixing thread.
typedef void (*host_sound_callback)(int16_t* samples, int32_t frames, void* user);

typedef struct host_sound_t {
    void* state; // placeholder until the stream core lands
} host_sound_t;

// Step 18 of host_run: open the platform's sound device (failures only log).
void host_sound_device_open(struct host_t* host);
// Teardown: stop the mixing thread, release buffer, device and signals.
void host_sound_device_close(struct host_t* host);

void host_sound_open(struct host_t* host, int32_t frames, host_sound_callback callback, void* user);
void host_sound_set_volume(struct host_t* host, float gain);
