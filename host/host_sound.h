#pragma once
// Streaming stereo sound output: a looping buffer refilled half by half by
// the host's mixing thread through the application's fill callback.
//
// The stream logic is the same on every platform; a backend supplies the
// device as a small table of operations on a looping buffer
// (host_sound_device_ops_t).
#include <stdint.h>

#include "host/sys.h"

struct host_t;

// Fills `frames` frames of interleaved stereo 16-bit samples at 44100 Hz.
// Called on the mixing thread.
typedef void (*host_sound_callback)(int16_t* samples, int32_t frames, void* user);

enum {
    HOST_SOUND_RATE = 44100,
    HOST_SOUND_FRAME_BYTES = 4,  // one left and one right 16-bit sample
    HOST_SOUND_SILENCE = -10000, // volume in hundredths of a decibel
    // The longest a program waits for its sound device to let go when it
    // ends; the user sees the window hang on for that long at worst.
    HOST_SOUND_RELEASE_WAIT_MS = 2000,
};

// Results of opening a device; each failure has its own log line.
enum {
    HOST_SOUND_DEVICE_OK = 0,
    HOST_SOUND_DEVICE_NO_LIBRARY = 1,     // the sound library is missing
    HOST_SOUND_DEVICE_NO_ENTRY = 2,       // the library lacks its entry point
    HOST_SOUND_DEVICE_NO_DEVICE = 3,      // no output device
    HOST_SOUND_DEVICE_NO_COOPERATION = 4, // the device refuses to share
};

// Results of locking a buffer range.
enum {
    HOST_SOUND_LOCK_OK = 0,
    HOST_SOUND_LOCK_LOST = 1, // the system took the buffer's memory; restore it
    HOST_SOUND_LOCK_FAILED = 2,
};

// A looping output buffer of `frames` frames in the stream format. Once
// playing, it raises `at_start` whenever its play position crosses offset 0
// and `at_middle` when it crosses frames × 4 / 2 bytes. Positions and
// offsets are in bytes. Functions returning int32_t return 1 on success.
typedef struct host_sound_device_ops_t {
    // Opens the default output for the host; *device is null on failure.
    int32_t (*device_open)(struct host_t* host, void** device);
    void (*device_release)(void* device);
    // A buffer of `frames` frames, not playing, or null.
    void* (*buffer_create)(void* device, int32_t frames, sys_signal_t* at_start, sys_signal_t* at_middle);
    void (*buffer_release)(void* buffer);
    // Starts looping playback from the buffer's start.
    int32_t (*buffer_play)(void* buffer);
    int32_t (*buffer_position)(void* buffer, int32_t* play_bytes);
    // Gives access to `bytes` bytes at `offset`: one area, or two when the
    // range runs past the end (the second then starts at the buffer's start).
    int32_t (*buffer_lock)(void* buffer, int32_t offset, int32_t bytes, void** area1, int32_t* bytes1, void** area2,
                           int32_t* bytes2);
    int32_t (*buffer_unlock)(void* buffer, void* area1, int32_t bytes1, void* area2, int32_t bytes2);
    int32_t (*buffer_restore)(void* buffer);
    // Hundredths of a decibel, 0 = unattenuated, -10000 = silence.
    int32_t (*buffer_set_volume)(void* buffer, int32_t volume);
} host_sound_device_ops_t;

// The sound part of host_t. Two threads touch it: the application's thread
// (open, volume, teardown) and the mixing thread (fills).
typedef struct host_sound_t {
    sys_signal_t signals[2];             // raised at offset 0 and at the middle
    const host_sound_device_ops_t* ops;  // the device's operations, or null
    void* device;                        // null while sound is disabled
    void* buffer;                        // null while no stream is open
    sys_thread_t mixing_thread;          // null while no thread runs
    volatile int32_t mixing_stop;        // 1 tells the mixing thread to end
    volatile int32_t device_failed;      // set by the mixing thread on lock/unlock failure
    int32_t stream_frames;               // buffer length in frames, 0 = no stream
    int32_t stream_volume;               // last volume handed to the buffer
    host_sound_callback stream_callback; // guarded by fill_lock
    void* stream_user;                   // guarded by fill_lock
    sys_mutex_t fill_lock;               // held for the whole of each fill
    int32_t fill_lock_ready;
    // Written by the mixing thread, over every stream of this device.
    volatile int32_t fills;      // halves refilled
    volatile int32_t late_fills; // refills that came too late to be heard
} host_sound_t;

// Opens the platform's sound device while host_run builds the host (failures only log).
void host_sound_device_open(struct host_t* host);
// The same over the given device operations (tests use fake ones).
void host_sound_device_open_with(struct host_t* host, const host_sound_device_ops_t* ops);
// Teardown: stop the mixing thread, release buffer, device and signals.
void host_sound_device_close(struct host_t* host);
// The same teardown, waiting for it at most timeout_ms: releasing a device
// waits for the audio system's own threads, which a sound server that does
// not answer holds up for ever. The release runs on a helper thread. Returns
// 1 when it finished in time (or there was no device). Returns 0, with one
// log line, when it did not: the helper goes on and still uses host->sound,
// so the caller must keep the host record allocated and not touch its sound
// again; the helper's own small record is never freed.
int32_t host_sound_device_close_within(struct host_t* host, int32_t timeout_ms);
// How many of those late releases are still inside the audio system. While
// any is, the process must not end the ordinary way (host_main_result).
int32_t host_sound_releases_stuck(void);
// The host whose device is open (the last one opened and not yet being
// released), or null. For the fatal path, which has no host at hand.
struct host_t* host_sound_open_host(void);

// frames 0 or no callback closes the stream; another length replaces it; the
// same length only exchanges callback and user pointer. Nothing happens
// without a device.
void host_sound_open(struct host_t* host, int32_t frames, host_sound_callback callback, void* user);
// gain 1.0 = full level. Nothing happens without device or stream.
void host_sound_set_volume(struct host_t* host, float gain);
// Hundredths of a decibel for a gain: 1.0 → 0, 0.5 → -602, below 1.5e-5 → -10000.
int32_t host_sound_volume_from_gain(float gain);
// How many refills of a half came too late since the device opened: the
// device had already begun to play that half again when the refill ended,
// so stale sound went out (an underrun), or a whole turn of the buffer went
// by between two looks of the mixing thread (two refills missed). Closing the
// device logs "Sound: N late fills of M" once a stream has been refilled.
int32_t host_sound_late_fills(struct host_t* host);

// Implemented by each backend: its device operations, or null without sound.
const host_sound_device_ops_t* host_platform_sound_ops(void);
// Implemented by each backend: ends the process with exit_code at once, with
// no exit handlers. sound_released 0 says that a release of the sound device
// did not finish and may still be inside the audio system on another thread,
// holding its locks: nothing that could wait for those may run any more.
[[noreturn]] void host_platform_end_process(int32_t exit_code, int32_t sound_released);
