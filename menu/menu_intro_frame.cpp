/*
 * Holds the intro's state changes and pixel drawing, apart from the window and the sound output.
 * Two counters drive it: fade_in falls from 255 to 0 and brings up clouds and logo, while fade_out
 * falls from 255 once ending is set and lowers picture and volume alike. A frame goes through
 * menu_intro_update, menu_intro_tick and menu_intro_draw in that order. The update returns false
 * one call after fade_out has run out, so the black frame is still drawn.
 */
#include "menu/menu_intro.h"

#include <string.h>

#include "menu/menu_image.h"

void menu_intro_load(menu_intro_t* intro)
{
    menu_clouds_load(&intro->clouds);
    menu_image_load_fitting(&intro->logo, "data/intrologo.png", MENU_WIDTH - MENU_INTRO_LOGO_X,
                            MENU_HEIGHT - MENU_INTRO_LOGO_Y);
    if (pcm_loop_load(&intro->music, "data/intro.ogg") && intro->music.frames < MENU_INTRO_MUSIC_MIN_FRAMES)
        host_logf(HOST_LOG_WARNING,
                  "\"data/intro.ogg\" lasts %.1f seconds, less than the intro's 30: it loops until Space or Escape",
                  (double)intro->music.frames / 44100.0);
    // menu_intro_run hands this buffer to menu_crt_warm_up before the first draw, so it has to
    // start black.
    memset(intro->pixels, 0, sizeof intro->pixels);
    intro->fade_in = 255;
    intro->fade_out = 255;
    // Levels the fade-out drops per frame: at 1, an intro that reaches its end position fades over
    // 255 frames; a key sets its own step.
    intro->step = 1;
    intro->ending = 0;
    intro->frame = 0;
}

void menu_intro_free(menu_intro_t* intro)
{
    pcm_loop_free(&intro->music);
    menu_clouds_free(&intro->clouds);
    image_free(&intro->logo);
}

bool menu_intro_update(menu_intro_t* intro, const host_event_t* events, int32_t count)
{
    if (intro->fade_out <= 0)
        return false;
    // This runs before the events are read, so a key pressed now first lowers fade_out in the next
    // frame. The result can drop below zero, which is why the volume and the darkening clamp it.
    if (intro->ending)
        intro->fade_out -= intro->step;
    if (intro->fade_in > 0)
        intro->fade_in = intro->fade_in > MENU_INTRO_FADE_IN_STEP ? intro->fade_in - MENU_INTRO_FADE_IN_STEP : 0;
    for (int32_t i = 0; i < count; i++) {
        if (events[i].kind != HOST_EVENT_PRESS)
            continue;
        if (events[i].data.i[0] == HOST_KEY_ESCAPE) {
            intro->ending = 1;
            intro->step = MENU_INTRO_STEP_ESCAPE;
        } else if (events[i].data.i[0] == HOST_KEY_SPACE) {
            intro->ending = 1;
            intro->step = MENU_INTRO_STEP_SPACE;
        }
    }
    return true;
}

int32_t menu_intro_position(const menu_intro_t* intro, bool sound_playing)
{
    // Without music (or without a sound device) nothing moves the play
    // position, so the frames count the 30 seconds instead. Music shorter
    // than the intro loops and never gets there: only a key ends it then.
    if (intro->music.frames > 0 && sound_playing)
        return intro->music.position.load();
    // Frames are turned into samples here, so menu_intro_tick can compare either clock with the
    // same end position.
    return intro->frame * MENU_INTRO_FRAME_SAMPLES;
}

void menu_intro_tick(menu_intro_t* intro, int32_t music_position)
{
    if (music_position > MENU_INTRO_END_POSITION)
        intro->ending = 1;
    intro->frame += 1;
}

float menu_intro_volume(const menu_intro_t* intro)
{
    const int32_t o = intro->fade_out > 0 ? intro->fade_out : 0;
    return (float)o / 255.0f;
}

// The fade-in: over its first half a channel swells from black past its
// colour (the brief flash), over the second half it settles on it.
static uint32_t menu_intro_fade_channel(uint32_t v, int32_t fade_in)
{
    // With v = 100, fade_in 255 gives 0, 128 gives (100 + 50 + 31) * 254 >> 8 = 179, 127 gives 180
    // and 1 gives 100. The 31 is what k >> 3 reaches at k = 254, so the two halves join without a
    // jump.
    int32_t out;
    if (fade_in > 127) {
        const int32_t k = 2 * (255 - fade_in);
        out = (((int32_t)v + ((int32_t)v >> 1) + (k >> 3)) * k) >> 8;
    } else {
        const int32_t k = 2 * (127 - fade_in);
        out = ((int32_t)v * k + ((int32_t)v + ((int32_t)v >> 1) + 31) * (255 - k)) >> 8;
    }
    // Bright channels overshoot: 200 reaches 328 at fade_in 128, and without the cap it would
    // spill into the next channel when the pixel is packed.
    return (uint32_t)(out > 255 ? 255 : out);
}

static void menu_intro_draw_clouds(menu_intro_t* intro)
{
    if (!menu_clouds_ready(&intro->clouds))
        return;
    for (int32_t y = 0; y < MENU_HEIGHT; y++) {
        uint32_t* row = intro->pixels + y * MENU_WIDTH;
        const menu_cloud_row_t clouds_row = menu_cloud_row(&intro->clouds, intro->frame, y);
        for (int32_t x = 0; x < MENU_WIDTH; x++)
            row[x] = menu_cloud_at(&clouds_row, x);
        // The fade formula is not exact at 0 (100 would become 99), so clouds that have finished
        // fading in keep their own colours.
        if (intro->fade_in == 0)
            continue;
        for (int32_t x = 0; x < MENU_WIDTH; x++) {
            const uint32_t c = row[x];
            const uint32_t r = menu_intro_fade_channel(c & 0xFF, intro->fade_in);
            const uint32_t g = menu_intro_fade_channel((c >> 8) & 0xFF, intro->fade_in);
            const uint32_t b = menu_intro_fade_channel((c >> 16) & 0xFF, intro->fade_in);
            row[x] = r | (g << 8) | (b << 16);
        }
    }
}

// The logo over the clouds: while fading in, a grey silhouette brightening
// from black to white, then from white to its true colours.
static void menu_intro_draw_logo(menu_intro_t* intro)
{
    const image_t* logo = &intro->logo;
    const int32_t l = intro->fade_in;
    for (int32_t y = 0; y < logo->height; y++) {
        const int32_t ty = MENU_INTRO_LOGO_Y + y;
        if (ty >= MENU_HEIGHT)
            break;
        for (int32_t x = 0; x < logo->width; x++) {
            const int32_t tx = MENU_INTRO_LOGO_X + x;
            const uint32_t p = logo->pixels[y * logo->width + x];
            const uint32_t a = p >> 24;
            if (tx >= MENU_WIDTH || a == 0)
                continue;
            uint32_t* target = &intro->pixels[ty * MENU_WIDTH + tx];
            uint32_t out = 0;
            for (int32_t shift = 0; shift < 24; shift += 8) {
                uint32_t u = (p >> shift) & 0xFF;
                // At l = 255, 128 and 127 the level is 0, 253 and 254, so the grey reaches white
                // just where the blend toward the logo's colour starts. At 0 the colour is used
                // unchanged.
                if (l > 127) {
                    u = (uint32_t)((2 * (255 - l) * 255) >> 8);
                } else if (l > 0) {
                    const uint32_t k = (uint32_t)(2 * (127 - l));
                    u = (u * k + (255 - k) * 255) >> 8;
                }
                const uint32_t t = (*target >> shift) & 0xFF;
                out |= ((u * a + t * (255 - a)) >> 8) << shift;
            }
            *target = out;
        }
    }
}

static void menu_intro_darken(menu_intro_t* intro)
{
    const uint32_t o = (uint32_t)(intro->fade_out > 0 ? intro->fade_out : 0);
    for (int32_t i = 0; i < MENU_WIDTH * MENU_HEIGHT; i++) {
        const uint32_t p = intro->pixels[i];
        const uint32_t r = ((p & 0xFF) * o) >> 8;
        const uint32_t g = (((p >> 8) & 0xFF) * o) >> 8;
        const uint32_t b = (((p >> 16) & 0xFF) * o) >> 8;
        intro->pixels[i] = (p & 0xFF000000u) | r | (g << 8) | (b << 16);
    }
}

void menu_intro_draw(menu_intro_t* intro)
{
    menu_intro_draw_clouds(intro);
    menu_intro_draw_logo(intro);
    // Skipped at 255, because the >> 8 in the darkening would still turn a channel of 255 into
    // 254.
    if (intro->fade_out < 255)
        menu_intro_darken(intro);
}
