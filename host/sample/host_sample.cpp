// A moving test pattern through host_run: raster bars over a scrolling
// checkerboard, a soft chord on the sound output. Escape or closing the
// window ends it. Used to see the host and the presenter at work.
#include <math.h>
#include <stdint.h>
#include <stdlib.h>

#include "host/frame_pacer.h"
#include "host/host.h"

enum { SAMPLE_W = 420, SAMPLE_H = 300 };

typedef struct sample_t {
    uint32_t pixels[SAMPLE_W * SAMPLE_H];
    uint32_t phase[3];
} sample_t;

// Packs opaque alpha on top and red in the lowest byte. Nothing is masked, so each channel must
// already be 0 to 255.
static uint32_t sample_rgb(int r, int g, int b)
{
    return 0xFF000000u | (uint32_t)(b << 16) | (uint32_t)(g << 8) | (uint32_t)r;
}

static void sample_draw(sample_t* s, int frame)
{
    for (int y = 0; y < SAMPLE_H; ++y)
        for (int x = 0; x < SAMPLE_W; ++x) {
            // Tiles are 30 pixels wide, and the pattern moves two pixels left and one up per
            // frame. In frame 0, x = 30, y = 0 gives 1 ^ 0, the lighter tile; x = 30, y = 30 gives
            // 1 ^ 1, the darker one.
            const int cx = (x + frame * 2) / 30, cy = (y + frame) / 30;
            const int v = ((cx ^ cy) & 1) ? 40 : 18;
            s->pixels[y * SAMPLE_W + x] = sample_rgb(v, v, v + 24);
        }
    for (int bar = 0; bar < 6; ++bar) {
        // Each bar runs 0.52 radians ahead of the one before, so the six follow each other along
        // the same sine.
        const double t = frame * 0.035 + bar * 0.52;
        const int centre = (int)(SAMPLE_H / 2 + sin(t) * 110.0);
        const int hue = bar % 3;
        for (int dy = -9; dy <= 9; ++dy) {
            const int y = centre + dy;
            if (y < 0 || y >= SAMPLE_H)
                continue;
            // Falls from 255 in the middle row to 30 at nine rows away, so it never goes negative.
            const int level = 255 - abs(dy) * 25;
            const uint32_t c =
                sample_rgb(hue == 0 ? level : level / 4, hue == 1 ? level : level / 3, hue == 2 ? level : level / 2);
            for (int x = 0; x < SAMPLE_W; ++x)
                s->pixels[y * SAMPLE_W + x] = c;
        }
    }
    // The square needs no clipping: bx stays within 20 to 360 and by within 20 to 240, so its last
    // column is at most 399 and its last row 279.
    const int bx = (int)(SAMPLE_W / 2 - 20 + cos(frame * 0.05) * 170.0);
    const int by = (int)(SAMPLE_H / 2 - 20 + sin(frame * 0.083) * 110.0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            s->pixels[(by + y) * SAMPLE_W + bx + x] = sample_rgb(255, 220 - y * 3, 40 + x * 4);
}

static void sample_sound(int16_t* out, int32_t frames, void* user)
{
    sample_t* s = (sample_t*)user;
    static const uint32_t steps[3] = {26843546u, 33820100u, 40211890u}; // A3, C#4, E4 at 44.1 kHz
    for (int32_t i = 0; i < frames; ++i) {
        int32_t v = 0;
        for (int k = 0; k < 3; ++k) {
            // The unsigned phase wraps at the end of a cycle, and its top bit picks the half of a
            // square wave. Keeping it in the record lets the tone continue smoothly from one call
            // to the next.
            s->phase[k] += steps[k];
            // Three voices sum to at most 3600 either way, well within 16 bits.
            v += (s->phase[k] >> 31) ? 1200 : -1200;
        }
        out[2 * i] = out[2 * i + 1] = (int16_t)v;
    }
}

static int32_t sample_proc(host_t* host, void* user)
{
    sample_t* s = (sample_t*)user;
    const uint32_t hidden = 0;
    host_set_scale_mode(host, QUADVIEW_SCALE_INTEGER);
    host_set_pointer_image(host, 1, 1, &hidden, 0, 0);
    host_sound_open(host, 5840, sample_sound, s);
    frame_pacer_t* pacer = frame_pacer_create();
    frame_pacer_set_rate(pacer, 60);
    const char* limit = getenv("HOST_SAMPLE_FRAMES");
    // Zero means no limit, which is also what atoi gives for text without a leading number.
    const int max_frames = limit ? atoi(limit) : 0;
    int frame = 0;
    bool running = true;
    while (running && host_yield(host)) {
        int32_t count;
        const host_event_t* events = host_take_events(host, &count);
        // Escape still lets this pass draw and present its frame, since `running` is tested at the
        // top of the loop.
        for (int32_t i = 0; i < count; ++i)
            if (events[i].kind == HOST_EVENT_PRESS && events[i].data.i[0] == HOST_KEY_ESCAPE)
                running = false;
        frame_pacer_wait(pacer);
        sample_draw(s, frame++);
        host_present(host, s->pixels, SAMPLE_W, SAMPLE_H, 0xFFFFFF, 0x000000);
        if (max_frames > 0 && frame >= max_frames)
            running = false;
    }
    frame_pacer_destroy(pacer);
    // Takes the callback away before returning, because main frees the record it works on.
    host_sound_open(host, 0, nullptr, nullptr);
    return 0;
}

int main()
{
    // On the heap because the pixels alone take 504,000 bytes; the zeroed phases start all three
    // voices together.
    sample_t* s = (sample_t*)calloc(1, sizeof(sample_t));
    const int32_t result = host_run(sample_proc, s);
    free(s);
    // It plays sound: end as the programs do when a device's release hangs.
    return host_main_result(result == 0 ? 0 : 1);
}
