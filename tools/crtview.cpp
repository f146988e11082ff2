// crtview: a developer's window onto the display pipeline. Shows a PNG (its
// first argument, resampled to 420x300) or a generated test card through the
// plain presenter, crtsim and crtsim_fixed.
//
// Keys: 1 plain, 2 crtsim, 3 crtsim_fixed, Space next; F frame image on/off;
// T time running/frozen at 0; M fade to black and back; W width scale
// 1.0/1.2 (crtsim_fixed); S smooth/integer scaling (plain); Escape quits.
// CRTVIEW_MODE=0..2 picks the first view, CRTVIEW_FRAMES=n stops after n
// frames, CRTVIEW_SHOT=file.png then writes that last frame as drawn, and
// CRTVIEW_TIME_US=t starts the clock at t. The afterglow keeps creeping at
// low levels for many frames, so only a picture taken at a known frame
// count can be compared from one build to the next.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "display/crtsim.h"
#include "display/crtsim_fixed.h"
#include "display/frame_image.h"
#include "display/gl_loader.h"
#include "host/frame_pacer.h"
#include "host/host.h"

enum { VIEW_W = 420, VIEW_H = 300 };
enum { VIEW_PLAIN = 0, VIEW_CRT = 1, VIEW_CRT_FIXED = 2, VIEW_COUNT = 3 };

typedef struct crtview_t {
    const char* picture_path;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> frame_image; // decoded run-length frame for crtsim
    crtsim_t* crt;
    crtsim_fixed_t* crt_fixed;
    int32_t mode;
    int32_t frame_on;
    int32_t time_running;
    int32_t fading;
    int32_t wide;
    int32_t smooth;
} crtview_t;

static uint32_t crtview_rgb(int r, int g, int b)
{
    return 0xFF000000u | ((uint32_t)b << 16) | ((uint32_t)g << 8) | (uint32_t)r;
}

// Colour bars, a grey ramp, a fine grid and a circle: enough to judge
// curvature, bleed, ghosting and the tone curve at a glance.
static void crtview_test_card(crtview_t* v)
{
    static const int bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                   {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            uint32_t c;
            if (y < 150) {
                const int* b = bars[x * 8 / VIEW_W];
                c = crtview_rgb(b[0] * 3 / 4, b[1] * 3 / 4, b[2] * 3 / 4);
            } else if (y < 190) {
                int g = x * 255 / (VIEW_W - 1);
                c = crtview_rgb(g, g, g);
            } else {
                bool line = x % 20 == 0 || y % 20 == 0;
                c = line ? crtview_rgb(230, 230, 230) : crtview_rgb(24, 24, 40);
            }
            int dx = x - VIEW_W / 2, dy = y - 245;
            int d2 = dx * dx + dy * dy;
            if (d2 < 45 * 45 && d2 > 40 * 40)
                c = crtview_rgb(255, 200, 40);
            v->pixels[(size_t)y * VIEW_W + x] = c;
        }
}

static bool crtview_load(crtview_t* v, const char* path)
{
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path, &w, &h, &n, 4);
    if (!data) {
        host_logf(HOST_LOG_WARNING, "crtview: cannot read %s (%s), showing the test card", path, stbi_failure_reason());
        return false;
    }
    // Nearest-neighbour resampling is what a retro buffer would hold.
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            const unsigned char* p = data + ((size_t)(y * h / VIEW_H) * w + (size_t)(x * w / VIEW_W)) * 4;
            v->pixels[(size_t)y * VIEW_W + x] = crtview_rgb(p[0], p[1], p[2]);
        }
    stbi_image_free(data);
    return true;
}

// Writes the window's back buffer, as the next swap would show it.
static void crtview_write_shot(host_t* host, const char* path)
{
    typedef void(GL_APIENTRY * read_pixels_fn)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    typedef void(GL_APIENTRY * read_buffer_fn)(GLenum);
    const GLenum back = 0x0405;
    read_pixels_fn read_pixels = (read_pixels_fn)gl_loader_lookup("glReadPixels");
    read_buffer_fn read_buffer = (read_buffer_fn)gl_loader_lookup("glReadBuffer");
    const int32_t w = host->presenter.window_width, h = host->presenter.window_height;
    if (!read_pixels || !read_buffer || w < 1 || h < 1) {
        host_logf(HOST_LOG_WARNING, "crtview: cannot read the window back for %s", path);
        return;
    }
    std::vector<uint8_t> rows((size_t)w * h * 4);
    read_buffer(back);
    read_pixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL counts rows from the bottom, PNG from the top.
    if (!stbi_write_png(path, w, h, 4, rows.data() + (size_t)(h - 1) * w * 4, -w * 4))
        host_logf(HOST_LOG_WARNING, "crtview: cannot write %s", path);
}

static void crtview_title(host_t* host, const crtview_t* v)
{
    static const char* names[VIEW_COUNT] = {"plain", "crtsim", "crtsim_fixed"};
    char title[160];
    snprintf(title, sizeof title, "crtview: %s | frame %s | time %s | width %.1f | %s", names[v->mode],
             v->frame_on ? "on" : "off", v->time_running ? "running" : "0", v->wide ? 1.2 : 1.0,
             v->smooth ? "smooth" : "integer");
    host_set_title(host, title);
}

static void crtview_apply_frame(crtview_t* v)
{
    if (v->crt)
        crtsim_set_frame_image(v->crt, v->frame_on ? v->frame_image.data() : nullptr, 1024, 1024);
    if (v->crt_fixed)
        crtsim_fixed_set_frame_image(v->crt_fixed, v->frame_on ? crtsim_frame_raw_image() : nullptr, 1024, 1024);
}

static void crtview_key(host_t* host, crtview_t* v, int32_t key, bool* running)
{
    if (key == HOST_KEY_ESCAPE)
        *running = false;
    else if (key == host_key_from_vk(host, '1'))
        v->mode = VIEW_PLAIN;
    else if (key == host_key_from_vk(host, '2'))
        v->mode = VIEW_CRT;
    else if (key == host_key_from_vk(host, '3'))
        v->mode = VIEW_CRT_FIXED;
    else if (key == HOST_KEY_SPACE)
        v->mode = (v->mode + 1) % VIEW_COUNT;
    else if (key == host_key_from_vk(host, 'F')) {
        v->frame_on = !v->frame_on;
        crtview_apply_frame(v);
    } else if (key == host_key_from_vk(host, 'T'))
        v->time_running = !v->time_running;
    else if (key == host_key_from_vk(host, 'M'))
        v->fading = !v->fading;
    else if (key == host_key_from_vk(host, 'W'))
        v->wide = !v->wide;
    else if (key == host_key_from_vk(host, 'S')) {
        v->smooth = !v->smooth;
        host_set_scale_mode(host, v->smooth ? QUADVIEW_SCALE_SMOOTH : QUADVIEW_SCALE_INTEGER);
    } else
        return;
    crtview_title(host, v);
}

static int32_t crtview_proc(host_t* host, void* user)
{
    crtview_t* v = (crtview_t*)user;
    v->crt = crtsim_create();
    if (!v->crt)
        host_log(HOST_LOG_WARNING, "crtview: crtsim could not be created, its view shows the plain presenter");
    v->crt_fixed = crtsim_fixed_create();
    if (!v->crt_fixed)
        host_log(HOST_LOG_WARNING, "crtview: crtsim_fixed could not be created, its view shows the plain presenter");
    v->frame_image.assign(CRTSIM_FRAME_BYTES, 0);
    crtsim_decode_frame_image(v->frame_image.data());
    crtview_apply_frame(v);
    host_set_scale_mode(host, v->smooth ? QUADVIEW_SCALE_SMOOTH : QUADVIEW_SCALE_INTEGER);
    crtview_title(host, v);

    frame_pacer_t* pacer = frame_pacer_create();
    frame_pacer_set_rate(pacer, 60);
    const char* limit = getenv("CRTVIEW_FRAMES");
    const int max_frames = limit ? atoi(limit) : 0;
    const char* shot = getenv("CRTVIEW_SHOT");
    const char* start_time = getenv("CRTVIEW_TIME_US");
    uint64_t time_us = start_time ? strtoull(start_time, nullptr, 10) : 0;
    int fade = 255;
    bool running = true;
    for (int frame = 0; running && host_yield(host); ++frame) {
        int32_t count = 0;
        const host_event_t* events = host_take_events(host, &count);
        for (int32_t i = 0; i < count; ++i)
            if (events[i].kind == HOST_EVENT_PRESS)
                crtview_key(host, v, events[i].data.i[0], &running);
        frame_pacer_wait(pacer);
        if (v->time_running)
            time_us += 16667;
        fade += v->fading ? -8 : 8;
        fade = fade < 0 ? 0 : (fade > 255 ? 255 : fade);
        uint32_t modulate = (uint32_t)fade * 0x010101u;

        const bool last = max_frames > 0 && frame + 1 >= max_frames;
        if (v->mode == VIEW_CRT && v->crt)
            crtsim_render(v->crt, time_us, v->pixels.data(), VIEW_W, VIEW_H, modulate, 0x181818, 0.0f);
        else if (v->mode == VIEW_CRT_FIXED && v->crt_fixed)
            crtsim_fixed_render(v->crt_fixed, time_us, v->pixels.data(), VIEW_W, VIEW_H, modulate, 0x181818,
                                v->wide ? 1.2f : 1.0f);
        else
            quadview_present(&host->presenter, v->pixels.data(), VIEW_W, VIEW_H, modulate, 0x181818);
        if (last && shot)
            crtview_write_shot(host, shot);
        host_present(host, nullptr, VIEW_W, VIEW_H, modulate, 0x181818);
        if (last)
            running = false;
    }
    frame_pacer_destroy(pacer);
    crtsim_fixed_destroy(v->crt_fixed);
    crtsim_destroy(v->crt);
    v->crt_fixed = nullptr;
    v->crt = nullptr;
    return 0;
}

int main(int argc, char** argv)
{
    crtview_t* v = new crtview_t();
    v->pixels.assign((size_t)VIEW_W * VIEW_H, 0);
    v->frame_on = 1;
    const char* mode = getenv("CRTVIEW_MODE");
    v->mode = mode ? atoi(mode) % VIEW_COUNT : VIEW_CRT;
    if (v->mode < 0)
        v->mode = VIEW_CRT;
    if (argc < 2 || !crtview_load(v, argv[1]))
        crtview_test_card(v);
    int32_t result = host_run(crtview_proc, v);
    delete v;
    return result == 0 ? 0 : 1;
}
