// One presented frame of the demo, in its plain or CRT build (DEMO_CRT).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "demo/demo.h"
#include "demo/demo_output.h"

static uint32_t demo_screen_pixels[DEMO_WIDTH * DEMO_HEIGHT];
demo_image_t demo_screen = {demo_screen_pixels, DEMO_WIDTH, DEMO_HEIGHT, -1};
demo_fade_t demo_fade;
int32_t demo_keys[HOST_KEY_COUNT];
host_t* demo_host;

// Leaving is immediate: no fade, no clean-up, the process just ends.
static void demo_quit(void)
{
    fflush(nullptr);
    _Exit(0);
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
}
