#pragma once
// The anniversary demo: a title picture, then one scene of bubbles, a
// slideshow, a zooming logo and a sine scroller to YM music. Everything is
// drawn into the 320 x 200 demo_screen and shown once per display refresh.
#include <stdint.h>

#include "host/host.h"

enum { DEMO_WIDTH = 320, DEMO_HEIGHT = 200 };

// Pixels in pixel-buffer order; key -1 draws every pixel, any other value is
// compared with the low 24 bits and matching pixels are skipped.
typedef struct demo_image_t {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t key;
} demo_image_t;

typedef struct demo_fade_t {
    int32_t target;
    int32_t start;
    int32_t counter;
    int32_t length;
} demo_fade_t;

extern demo_image_t demo_screen;
extern demo_fade_t demo_fade;
extern int32_t demo_keys[HOST_KEY_COUNT];

// Resource bytes by numeric id; null (and size 0) when the program lacks it.
const uint8_t* demo_resource(int32_t id, uint32_t* size);

// The largest side of a picture the demo takes; its own are at most 320.
enum { DEMO_IMAGE_MAX_SIDE = 1024 };

// Decodes the PNG resource `id`. A missing, damaged, non-PNG or too large
// picture logs one line with the id and gives an empty image (no pixels).
demo_image_t demo_load_image(int32_t id);
// The same from bytes in memory; `id` only labels the log line.
demo_image_t demo_decode_image(const uint8_t* bytes, uint32_t size, int32_t id);
// demo_load_image for one of the demo's own pictures, made at width x
// height: a picture of another size logs one line with the id and is used as
// it is (every drawing routine clips to both pictures).
demo_image_t demo_load_picture(int32_t id, int32_t width, int32_t height);
void demo_free_image(demo_image_t* image);
void demo_blit(int32_t x0, int32_t y0, demo_image_t src, int32_t x1, int32_t y1, demo_image_t* dst, int32_t dx,
               int32_t dy);
void demo_blend_blit(demo_image_t src, int32_t x1, int32_t y1, int32_t dx, int32_t dy, int32_t alpha);

// Advances the fade by one frame and returns its brightness 0..255.
int32_t demo_fade_step(demo_fade_t* fade);
void demo_fade_in(demo_fade_t* fade);
void demo_fade_out(demo_fade_t* fade);

// The platform C library's rand(), the same on every platform: the scene's
// bubbles and corners depend on the exact sequence.
int32_t demo_rand(void);
void demo_rand_reset(void);

// The CRT build's enlargement: every pixel of the 320 x 200 screen becomes a
// 3 x 3 block of the 960 x 600 output.
void demo_triple(const uint32_t* screen, uint32_t* out);

// Whether frames that came `frames` at a time in `seconds` show the buffer
// swap holding the display rate near 60 per second; when it does not (no
// retrace wait, a fast display), the demo paces itself.
bool demo_swap_paces(int32_t frames, double seconds);

int32_t demo_proc(host_t* host, void* user);
// One frame: input, exit keys, fade, presentation. Does not return when the
// user quits.
void demo_present(void);

// The title: fade in, hold until Space or frame 360, fade out. `present` is
// demo_present in the program.
void demo_title_sequence(void (*present)(void));
// The title picture on the cleared screen through demo_title_sequence; the
// screen is cleared again afterwards.
void demo_title_show(void (*present)(void));
void demo_run_effects(void);

void demo_music_start(void);
void demo_sound_callback(int16_t* frames, int32_t count, void* user);
void demo_music_stop(void);
