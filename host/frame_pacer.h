#pragma once
// Fixed-rate frame timer: holds a screen to its frame rate and tells it how
// long the last frame took.
#include <stdint.h>

#include "host/sys.h"

// Where the pacer reads time and how it waits. The system clock is the
// default; tests hand in a fake one.
typedef struct frame_pacer_clock_t {
    uint64_t (*counter)(void* user);
    uint64_t (*frequency)(void* user);
    // Waits for a relative due time of `units` × 100 ns, but never longer
    // than `limit_ms` milliseconds.
    void (*wait)(void* user, uint64_t units, int32_t limit_ms);
    void* user;
} frame_pacer_clock_t;

typedef struct frame_pacer_t {
    uint64_t counter_frequency;
    uint64_t last_tick;
    float last_dt;
    int32_t started;
    int32_t frames;
    int32_t rate; // frames per second; 0 = no pacing
    sys_sleeper_t timer;
    frame_pacer_clock_t clock;
} frame_pacer_t;

// A pacer on the system's counter and timer; null when out of memory.
frame_pacer_t* frame_pacer_create(void);
// A pacer on the given clock (copied).
frame_pacer_t* frame_pacer_create_with(const frame_pacer_clock_t* clock);
void frame_pacer_destroy(frame_pacer_t* pacer);
// 1 to 4 become 5, negative values 0 (no pacing).
void frame_pacer_set_rate(frame_pacer_t* pacer, int32_t rate);
// Waits until the next frame is due; returns the duration of the frame that
// ends, in seconds, at most 0.2.
float frame_pacer_wait(frame_pacer_t* pacer);
float frame_pacer_last_dt(const frame_pacer_t* pacer);
int32_t frame_pacer_frames(const frame_pacer_t* pacer);
