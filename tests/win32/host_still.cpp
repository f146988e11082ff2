// A still picture through host_run until Escape or a close request: the same
// pixels on every platform, so that screenshots of the Linux and the Windows
// build can be compared pixel for pixel.
#include <stdint.h>

#include "host/frame_pacer.h"
#include "host/host.h"

enum { STILL_W = 420, STILL_H = 300 };

static uint32_t still_pixels[STILL_W * STILL_H];

// Bands, a diagonal ramp and single-pixel dots: every channel and every
// scaled pixel edge shows.
static void still_draw(void)
{
    for (int y = 0; y < STILL_H; ++y)
        for (int x = 0; x < STILL_W; ++x) {
            const uint32_t r = (uint32_t)(x * 255 / (STILL_W - 1));
            const uint32_t g = (uint32_t)(y * 255 / (STILL_H - 1));
            const uint32_t b = (uint32_t)(((x + y) / 10 % 2) ? 200 : 40);
            uint32_t pixel = 0xFF000000u | b << 16 | g << 8 | r;
            if (x % 37 == 0 && y % 23 == 0)
                pixel = 0xFFFFFFFFu;
            still_pixels[y * STILL_W + x] = pixel;
        }
}

static int32_t still_proc(host_t* host, void*)
{
    const uint32_t hidden = 0;
    host_set_scale_mode(host, QUADVIEW_SCALE_INTEGER);
    host_set_pointer_image(host, 1, 1, &hidden, 0, 0);
    still_draw();
    frame_pacer_t* pacer = frame_pacer_create();
    frame_pacer_set_rate(pacer, 60);
    int32_t frame = 0;
    bool running = true;
    while (running && host_yield(host)) {
        int32_t count;
        const host_event_t* events = host_take_events(host, &count);
        for (int32_t i = 0; i < count; ++i)
            if (events[i].kind == HOST_EVENT_PRESS && events[i].data.i[0] == HOST_KEY_ESCAPE)
                running = false;
        frame_pacer_wait(pacer);
        host_present(host, still_pixels, STILL_W, STILL_H, 0xFFFFFF, 0x000000);
        if (++frame == 30)
            host_log(HOST_LOG_INFO, "Still picture shown");
    }
    frame_pacer_destroy(pacer);
    return 0;
}

int main()
{
    return host_run(still_proc, nullptr);
}
