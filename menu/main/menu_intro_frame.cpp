#include "menu/main/menu_intro.h"

#include <string.h>

#include "menu/common/menu_image.h"
#include "menu/main/menu_cloud_simd.h"
#include "menu/main/menu_intro_fade.h"

// Black, with the fades at their start.
static void menu_intro_rewind(menu_intro_t* intro)
{
    memset(intro->pixels, 0, sizeof intro->pixels);
    intro->fade_in = 255;
    intro->fade_out = 255;
    intro->step = 1;
    intro->ending = 0;
    intro->frame = 0;
}

void menu_intro_load(menu_intro_t* intro)
{
    menu_clouds_load(&intro->clouds);
    menu_image_load_fitting(&intro->logo, "data/intrologo.png", MENU_WIDTH - MENU_INTRO_LOGO_X,
                            MENU_HEIGHT - MENU_INTRO_LOGO_Y);
    if (pcm_loop_load(&intro->music, "data/intro.ogg") && intro->music.frames < MENU_INTRO_MUSIC_MIN_FRAMES)
        host_logf(HOST_LOG_WARNING,
                  "\"data/intro.ogg\" lasts %.1f seconds, less than the intro's 30: it loops until Space or Escape",
                  (double)intro->music.frames / 44100.0);
    menu_intro_rewind(intro);
}

void menu_intro_take(menu_intro_t* intro, menu_intro_t* loaded)
{
    intro->clouds = loaded->clouds;
    intro->logo = loaded->logo;
    intro->music.samples = loaded->music.samples;
    intro->music.frames = loaded->music.frames;
    intro->music.position.store(0);
    loaded->clouds = {};
    loaded->logo = {};
    loaded->music.samples = nullptr;
    loaded->music.frames = 0;
    menu_intro_rewind(intro);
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
    int32_t out;
    if (fade_in > 127) {
        const int32_t k = 2 * (255 - fade_in);
        out = (((int32_t)v + ((int32_t)v >> 1) + (k >> 3)) * k) >> 8;
    } else {
        const int32_t k = 2 * (127 - fade_in);
        out = ((int32_t)v * k + ((int32_t)v + ((int32_t)v >> 1) + 31) * (255 - k)) >> 8;
    }
    return (uint32_t)(out > 255 ? 255 : out);
}

// The logo's colour while fading in: a grey silhouette brightening from
// black to white, then from white to its true colours.
static uint32_t menu_intro_logo_channel(uint32_t u, int32_t fade_in)
{
    if (fade_in > 127)
        return (uint32_t)((2 * (255 - fade_in) * 255) >> 8);
    if (fade_in > 0) {
        const uint32_t k = (uint32_t)(2 * (127 - fade_in));
        return (u * k + (255 - k) * 255) >> 8;
    }
    return u;
}

// What a frame's fades do to a channel value, worked out once per frame:
// every pass is then a table lookup per channel.
typedef struct menu_intro_tables_t {
    uint8_t fade[256];    // a cloud colour, faded in
    uint8_t dark[256];    // anything, faded out
    uint8_t cloud[256];   // a cloud colour, faded in, then out
    uint8_t logo[256];    // a logo colour, faded in
    uint8_t opaque[256];  // an opaque logo pixel: faded in, drawn, faded out
    uint32_t cloud_alpha; // what stays of a cloud pixel's alpha byte
    bool cloud_plain;     // no fade at all: cloud pixels go through unchanged
#if defined(__SSE2__)
    bool cloud_lanes; // the clouds are faded four at a time with `lanes`
    menu_intro_fade_t lanes;
#endif
    bool dark_plain; // no fade-out
} menu_intro_tables_t;

static void menu_intro_tables(menu_intro_tables_t* tables, int32_t fade_in, int32_t fade_out)
{
    const uint32_t o = (uint32_t)(fade_out > 0 ? fade_out : 0);
    tables->dark_plain = fade_out >= 255;
    tables->cloud_plain = fade_in == 0 && tables->dark_plain;
#if defined(__SSE2__)
    tables->cloud_lanes = menu_intro_fade_setup(&tables->lanes, fade_in, fade_out);
#endif
    // The fade-in writes a new pixel (alpha byte 0); the fade-out keeps the
    // alpha byte of what it darkens.
    tables->cloud_alpha = fade_in == 0 ? 0xFF000000u : 0;
    for (uint32_t v = 0; v < 256; v++) {
        tables->fade[v] = (uint8_t)(fade_in == 0 ? v : menu_intro_fade_channel(v, fade_in));
        tables->dark[v] = (uint8_t)(tables->dark_plain ? v : (v * o) >> 8);
        tables->logo[v] = (uint8_t)menu_intro_logo_channel(v, fade_in);
    }
    for (uint32_t v = 0; v < 256; v++) {
        tables->cloud[v] = tables->dark[tables->fade[v]];
        tables->opaque[v] = tables->dark[(tables->logo[v] * 255u) >> 8];
    }
}

static inline uint32_t menu_intro_lookup(const uint8_t* table, uint32_t p)
{
    return table[p & 0xFF] | ((uint32_t)table[(p >> 8) & 0xFF] << 8) | ((uint32_t)table[(p >> 16) & 0xFF] << 16);
}

// A cloud pixel, faded in and out.
static inline uint32_t menu_intro_cloud(uint32_t c, const menu_intro_tables_t* tables)
{
    return tables->cloud_plain ? c : (c & tables->cloud_alpha) | menu_intro_lookup(tables->cloud, c);
}

// A logo pixel of alpha a (0 < a < 255) over `under` (faded in, not yet
// out), then faded out.
static inline uint32_t menu_intro_blend(uint32_t p, uint32_t a, uint32_t under, const menu_intro_tables_t* tables)
{
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t u = tables->logo[(p >> shift) & 0xFF];
        out |= (uint32_t)tables->dark[(u * a + ((under >> shift) & 0xFF) * (255 - a)) >> 8] << shift;
    }
    return out;
}

// A row's cloud pattern: its palette and where each pixel reads it.
typedef struct menu_intro_clouds_t {
    const uint32_t* palette_t;
    uint32_t indexes[MENU_WIDTH];
} menu_intro_clouds_t;

static inline uint32_t menu_intro_cloud_at(const menu_intro_clouds_t* clouds, int32_t x)
{
    return clouds->palette_t[clouds->indexes[x]];
}

// Cloud pixels x0..x1-1 of a row.
static void menu_intro_cloud_span(uint32_t* row, const menu_intro_clouds_t* clouds, const menu_intro_tables_t* tables,
                                  int32_t x0, int32_t x1)
{
    if (tables->cloud_plain) {
        for (int32_t x = x0; x < x1; x++)
            row[x] = menu_intro_cloud_at(clouds, x);
        return;
    }
    const uint32_t alpha = tables->cloud_alpha;
    int32_t x = x0;
#if defined(__SSE2__)
    if (tables->cloud_lanes)
        for (; x + 4 <= x1; x += 4) {
            const uint32_t* palette = clouds->palette_t;
            const uint32_t* at = clouds->indexes + x;
            const __m128i c = _mm_set_epi32((int32_t)palette[at[3]], (int32_t)palette[at[2]], (int32_t)palette[at[1]],
                                            (int32_t)palette[at[0]]);
            _mm_storeu_si128((__m128i*)(row + x), menu_intro_fade4(c, &tables->lanes));
        }
#endif
    for (; x < x1; x++) {
        const uint32_t c = menu_intro_cloud_at(clouds, x);
        row[x] = (c & alpha) | menu_intro_lookup(tables->cloud, c);
    }
}

// The logo's row y over its part of a screen row. An opaque logo pixel hides
// its cloud, which is then not looked up at all; `clouds` is null when
// there are no clouds and the logo goes over what the row holds.
static void menu_intro_logo_span(uint32_t* row, const menu_intro_clouds_t* clouds, const menu_intro_tables_t* tables,
                                 const image_t* logo, int32_t y, int32_t width)
{
    const uint32_t* source = logo->pixels + y * logo->width;
    for (int32_t x = 0; x < width; x++) {
        const int32_t tx = MENU_INTRO_LOGO_X + x;
        const uint32_t p = source[x];
        const uint32_t a = p >> 24;
        if (a == 255) {
            row[tx] = menu_intro_lookup(tables->opaque, p);
        } else if (!clouds) {
            if (a != 0)
                row[tx] = menu_intro_blend(p, a, row[tx], tables);
            else if (!tables->dark_plain)
                row[tx] = (row[tx] & 0xFF000000u) | menu_intro_lookup(tables->dark, row[tx]);
        } else {
            const uint32_t c = menu_intro_cloud_at(clouds, tx);
            row[tx] = a == 0 ? menu_intro_cloud(c, tables)
                             : menu_intro_blend(p, a, menu_intro_lookup(tables->fade, c), tables);
        }
    }
}

static void menu_intro_darken_span(uint32_t* row, const menu_intro_tables_t* tables, int32_t x0, int32_t x1)
{
    if (tables->dark_plain)
        return;
    for (int32_t x = x0; x < x1; x++)
        row[x] = (row[x] & 0xFF000000u) | menu_intro_lookup(tables->dark, row[x]);
}

// Clouds, logo and fade-out only ever touch a pixel with what lies at the
// same place, so each pixel is drawn once, through all three.
void menu_intro_draw(menu_intro_t* intro)
{
    menu_intro_tables_t tables;
    menu_intro_tables(&tables, intro->fade_in, intro->fade_out);
    const bool clouds = menu_clouds_ready(&intro->clouds);
    const image_t* logo = &intro->logo;
    const int32_t logo_rows = logo->pixels ? logo->height : 0;
    const int32_t logo_width =
        logo->width < MENU_WIDTH - MENU_INTRO_LOGO_X ? logo->width : MENU_WIDTH - MENU_INTRO_LOGO_X;
    for (int32_t y = 0; y < MENU_HEIGHT; y++) {
        uint32_t* row = intro->pixels + y * MENU_WIDTH;
        const bool logo_row = y >= MENU_INTRO_LOGO_Y && y - MENU_INTRO_LOGO_Y < logo_rows && logo_width > 0;
        const int32_t logo_end = logo_row ? MENU_INTRO_LOGO_X + logo_width : 0;
        if (!clouds) {
            if (logo_row) {
                menu_intro_darken_span(row, &tables, 0, MENU_INTRO_LOGO_X);
                menu_intro_logo_span(row, nullptr, &tables, logo, y - MENU_INTRO_LOGO_Y, logo_width);
                menu_intro_darken_span(row, &tables, logo_end, MENU_WIDTH);
            } else {
                menu_intro_darken_span(row, &tables, 0, MENU_WIDTH);
            }
            continue;
        }
        menu_intro_clouds_t clouds_row;
        const menu_cloud_row_t pattern = menu_cloud_row(&intro->clouds, intro->frame, y);
        clouds_row.palette_t = pattern.palette_t;
        menu_cloud_indexes(&pattern, 0, 1, MENU_WIDTH, clouds_row.indexes);
        if (logo_row) {
            menu_intro_cloud_span(row, &clouds_row, &tables, 0, MENU_INTRO_LOGO_X);
            menu_intro_logo_span(row, &clouds_row, &tables, logo, y - MENU_INTRO_LOGO_Y, logo_width);
            menu_intro_cloud_span(row, &clouds_row, &tables, logo_end, MENU_WIDTH);
        } else {
            menu_intro_cloud_span(row, &clouds_row, &tables, 0, MENU_WIDTH);
        }
    }
}
