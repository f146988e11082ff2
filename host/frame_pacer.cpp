/*
 * Paces frames against a counter read through a replaceable clock. Creation copies the clock and
 * reads its frequency once; each wait then compares the counter with last_tick, sleeps out the
 * rest of the period and stores the frame's due time as the new last_tick. Without a rate or a
 * frequency it only measures.
 */
#include "host/frame_pacer.h"

#include <stdlib.h>

enum { FRAME_PACER_WAIT_LIMIT_MS = 200 };

static uint64_t frame_pacer_system_counter(void*)
{
    return sys_counter();
}

static uint64_t frame_pacer_system_frequency(void*)
{
    return sys_counter_frequency();
}

// The limit keeps a timer that never fires from freezing the screen.
static void frame_pacer_system_wait(void* user, uint64_t units, int32_t limit_ms)
{
    frame_pacer_t* pacer = (frame_pacer_t*)user;
    // A pacer whose timer could not be created returns at once, so its frames are timed but not
    // held back.
    if (!pacer->timer.handle)
        return;
    uint64_t nanoseconds = units * 100u;
    uint64_t limit = (uint64_t)limit_ms * 1000000u;
    sys_sleeper_sleep(&pacer->timer, nanoseconds < limit ? nanoseconds : limit);
}

frame_pacer_t* frame_pacer_create_with(const frame_pacer_clock_t* clock)
{
    frame_pacer_t* pacer = (frame_pacer_t*)calloc(1, sizeof *pacer);
    if (!pacer)
        return nullptr;
    pacer->clock = *clock;
    pacer->counter_frequency = pacer->clock.frequency(pacer->clock.user);
    return pacer;
}

frame_pacer_t* frame_pacer_create(void)
{
    frame_pacer_clock_t clock = {frame_pacer_system_counter, frame_pacer_system_frequency, frame_pacer_system_wait,
                                 nullptr};
    frame_pacer_t* pacer = frame_pacer_create_with(&clock);
    if (!pacer)
        return nullptr;
    // The pacer holds its own copy of the clock, so the user pointer can only be filled in once
    // the pacer exists. The wait callback needs it to reach the timer; the frequency call made
    // earlier ignores it.
    pacer->clock.user = pacer;
    sys_sleeper_create(&pacer->timer); // without it the pacer only measures
    return pacer;
}

void frame_pacer_destroy(frame_pacer_t* pacer)
{
    if (!pacer)
        return;
    if (pacer->timer.handle)
        sys_sleeper_destroy(&pacer->timer);
    free(pacer);
}

void frame_pacer_set_rate(frame_pacer_t* pacer, int32_t rate)
{
    // At 5 frames per second the period equals both the 200 ms wait limit and the 0.2 s cap on a
    // frame's duration; slower rates would exceed them.
    if (rate < 0)
        rate = 0;
    else if (rate >= 1 && rate <= 4)
        rate = 5;
    pacer->rate = rate;
}

float frame_pacer_wait(frame_pacer_t* pacer)
{
    const frame_pacer_clock_t* clock = &pacer->clock;
    if (!pacer->started) {
        pacer->last_tick = clock->counter(clock->user);
        pacer->started = 1;
    }
    pacer->frames += 1;
    uint64_t now = clock->counter(clock->user);
    uint64_t frequency = pacer->counter_frequency;

    if (pacer->rate > 0 && frequency > 0) {
        // After an early wake-up last_tick can lie ahead of the counter, which counts as nothing
        // elapsed instead of wrapping round. With frequency 10000000 and rate 50, a counter 150001
        // past last_tick gives 150000 elapsed of 200000, so the wait is 50000 units, or 5 ms.
        uint64_t elapsed = now > pacer->last_tick ? now - pacer->last_tick - 1 : 0;
        uint64_t period = frequency / (uint64_t)pacer->rate;
        if (elapsed < period) {
            uint64_t remaining = period - elapsed;
            // Frames start on a fixed grid: the frame ends at its due time, not
            // when the wait came back, so a late wake-up shortens the next wait.
            clock->wait(clock->user, remaining * 10000000u / frequency, FRAME_PACER_WAIT_LIMIT_MS);
            now += remaining;
        }
    }

    uint64_t dt_ticks = now > pacer->last_tick ? now - pacer->last_tick : 0;
    if (dt_ticks > frequency / 5)
        dt_ticks = frequency / 5;
    pacer->last_dt = frequency > 0 ? (float)((double)dt_ticks / (double)frequency) : 0.0f;
    pacer->last_tick = now;
    return pacer->last_dt;
}

float frame_pacer_last_dt(const frame_pacer_t* pacer)
{
    return pacer->last_dt;
}

int32_t frame_pacer_frames(const frame_pacer_t* pacer)
{
    return pacer->frames;
}
