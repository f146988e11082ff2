// One presented frame of the demo, in its plain or CRT build (DEMO_CRT).
#include <string.h>

#include "demo/demo.h"
#include "demo/demo_output.h"
#include "host/frame_pacer.h"

static uint32_t demo_screen_pixels[DEMO_WIDTH * DEMO_HEIGHT];
demo_image_t demo_screen = {demo_screen_pixels, DEMO_WIDTH, DEMO_HEIGHT, -1};
demo_fade_t demo_fade;
int32_t demo_keys[HOST_KEY_COUNT];
host_t* demo_host;

// Leaving is immediate: no fade, no clean-up, host_run does not get control
// back. Only the sound device is released first (host_end_process): the
// audio system's threads live as long as the device does, music or not, and
// ending the process while they wait can crash it on the way out.
static void demo_quit(void)
{
    host_end_process(demo_host, 0);
}

// The demo's timings count frames and assume 60 per second, which the swap
// interval of 1 gives on a 60 Hz display. Where swaps come faster (no retrace
// wait, a faster display, a virtual screen) a frame pacer takes over for good.
enum { DEMO_PACING_WINDOW = 30 };
static frame_pacer_t* demo_pacer;
static uint64_t demo_window_start;
static int32_t demo_window_frames;

bool demo_swap_paces(int32_t frames, double seconds)
{
    return frames <= seconds * 70.0; // slower frames cannot be helped by waiting
}

static void demo_pace(void)
{
    if (demo_pacer) {
        frame_pacer_wait(demo_pacer);
        return;
    }
    const uint64_t now = host_counter(demo_host);
    if (demo_window_frames++ == 0) {
        demo_window_start = now;
        return;
    }
    if (demo_window_frames <= DEMO_PACING_WINDOW)
        return;
    const double seconds = (double)(now - demo_window_start) / (double)host_counter_frequency(demo_host);
    demo_window_frames = 0;
    if (demo_swap_paces(DEMO_PACING_WINDOW, seconds))
        return;
    demo_pacer = frame_pacer_create();
    if (demo_pacer) {
        frame_pacer_set_rate(demo_pacer, 60);
        host_log(HOST_LOG_INFO, "Buffer swaps run faster than 60 per second; pacing the demo");
    }
}

void demo_present(void)
{
    const int32_t running = host_yield(demo_host);
    if (!running || demo_keys[HOST_KEY_ESCAPE])
        demo_quit();

    memset(demo_keys, 0, sizeof demo_keys);
    int32_t count;
    const host_event_t* events = host_take_events(demo_host, &count);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = events[i].data.i[0];
        if (events[i].kind == HOST_EVENT_PRESS && k >= 0 && k < HOST_KEY_COUNT)
            demo_keys[k] = 1;
    }

    const uint32_t level = (uint32_t)demo_fade_step(&demo_fade) & 0xFF;
    demo_output_present(demo_host, demo_screen.pixels, level * 0x010101u);
    demo_pace();
}
