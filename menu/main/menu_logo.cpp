#include "menu/main/menu_logo.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "catalog/catalog.h"
#include "host/host_log.h"
#include "media/color.h"
#include "media/ease.h"
#include "media/image.h"

static_assert(CATALOG_LOGO_COUNT == MENU_LOGO_COUNT, "one logo table");

menu_logo_t menu_logo_load(const char* path, const char* back_path, uint64_t flags)
{
    menu_logo_t logo = {};
    image_t image = image_load(path);
    logo.pixels = image.pixels;
    logo.width = image.pixels ? image.width : 0;
    logo.height = image.pixels ? image.height : 0;
    logo.flags = flags;
    logo.path = path;
    // Logos come in every size, but no wider than the screen: a wider one
    // is drawn with its sides cut off.
    if (logo.width > MENU_WIDTH)
        host_logf(HOST_LOG_WARNING, "Logo \"%s\" is %d pixels wide, wider than the screen's %d: its sides are cut",
                  path, (int)logo.width, MENU_WIDTH);
    if (back_path) {
        image_t back = image_load(back_path);
        if (back.pixels && back.width == logo.width && back.height == logo.height) {
            logo.back_pixels = back.pixels;
        } else {
            // Without its logo a back picture has nothing to match.
            if (back.pixels && logo.pixels)
                host_logf(HOST_LOG_WARNING, "Logo back picture \"%s\" is %d x %d, not its logo's %d x %d: left out",
                          back_path, (int)back.width, (int)back.height, (int)logo.width, (int)logo.height);
            image_free(&back);
        }
    }
    menu_logo_prepare(&logo);
    return logo;
}

// Every logo pixel that is not transparent darkens its 3 x 3 neighbourhood,
// in row order, so that the last such pixel around a target wins; the logo
// itself is then painted over every target it covers. What stays of the
// outline is thus the targets the logo does not cover, each showing its
// last neighbour: that list is made once here, and drawing the outline is
// one write per entry.
void menu_logo_prepare(menu_logo_t* logo)
{
    menu_logo_layout_prepare(logo); // without it the logo is drawn pixel by pixel
    free(logo->edges);
    logo->edges = nullptr;
    logo->edge_count = 0;
    if (!logo->pixels || !(logo->flags & logo_flag_outline))
        return;
    // Coverage with a clear border of two pixels all round, so that the
    // neighbours of every target (-1..width, -1..height) can be read.
    const int32_t w = logo->width, h = logo->height, stride = w + 4;
    uint8_t* covered = (uint8_t*)calloc((size_t)stride * (size_t)(h + 4), 1);
    if (!covered)
        return; // no outline list: drawn pixel by pixel
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            covered[(y + 2) * stride + x + 2] = (logo->pixels[y * w + x] >> 24) != 0;
    int32_t count = 0;
    for (int32_t pass = 0; pass < 2; pass++) {
        for (int32_t y = -1; y <= h; y++) {
            const uint8_t* row = covered + (y + 2) * stride + 2;
            for (int32_t x = -1; x <= w; x++) {
                if (row[x])
                    continue;
                // Neighbours from the last in row order to the first.
                for (int32_t n = 0; n < 9; n++) {
                    const int32_t dy = 1 - n / 3, dx = 1 - n % 3;
                    if (!row[dy * stride + x + dx])
                        continue;
                    if (logo->edges)
                        logo->edges[count] = {x, y, x + dx, y + dy};
                    count += 1;
                    break;
                }
            }
        }
        if (pass == 0) {
            logo->edges = count ? (menu_logo_edge_t*)malloc(sizeof(menu_logo_edge_t) * (size_t)count) : nullptr;
            if (!logo->edges)
                break; // none, or no memory: drawn pixel by pixel
            count = 0;
        }
    }
    free(covered);
    logo->edge_count = logo->edges ? count : 0;
}

void menu_logo_free(menu_logo_t* logo)
{
    menu_logo_layout_free(logo);
    free(logo->edges);
    logo->edges = nullptr;
    logo->edge_count = 0;
    image_t image = {logo->pixels, logo->width, logo->height};
    image_free(&image);
    image_t back = {logo->back_pixels, logo->width, logo->height};
    image_free(&back);
    logo->pixels = nullptr;
    logo->back_pixels = nullptr;
    logo->width = logo->height = 0;
}

void menu_logos_load(menu_logo_t logos[MENU_LOGO_COUNT])
{
    for (int32_t i = 0; i < MENU_LOGO_COUNT; i++) {
        const catalog_logo_t* entry = &catalog_logos[i];
        logos[i] = menu_logo_load(entry->path, entry->back_path, entry->flags);
    }
}

void menu_logos_free(menu_logo_t logos[MENU_LOGO_COUNT])
{
    for (int32_t i = 0; i < MENU_LOGO_COUNT; i++)
        menu_logo_free(&logos[i]);
}

void menu_logo_setup(menu_logo_state_t* state, menu_rand_t* generator)
{
    for (int32_t i = 0; i < MENU_LOGO_COUNT; i++)
        state->order[i] = i;
    for (int32_t pos = 2; pos < MENU_LOGO_COUNT; pos++) {
        const int32_t t = menu_rand_next(generator) % (MENU_LOGO_COUNT - pos) + pos;
        const int32_t swap = state->order[pos];
        state->order[pos] = state->order[t];
        state->order[t] = swap;
    }
    state->position = 0;
    state->countdown = MENU_LOGO_STAY;
    state->colour_phase = 0;
    state->sway = 0;
    state->show.current = state->order[0];
    state->show.previous = -1;
    state->show.phase = MENU_LOGO_AT_REST;
    state->show.timer = 0.0f;
    state->show.duration = 0.0f;
    state->ready = 1;
}

void menu_logo_start(menu_logo_show* show, int32_t logo)
{
    show->previous = show->current;
    show->current = logo;
    show->phase = MENU_LOGO_LEAVING;
    show->timer = 0.0f;
    show->duration = 120.0f / 3.0f;
}

static bool menu_logo_valid(int32_t index)
{
    return index >= 0 && index < MENU_LOGO_COUNT;
}

static uint64_t menu_logo_flags(const menu_logo_t logos[MENU_LOGO_COUNT], int32_t index)
{
    return menu_logo_valid(index) ? logos[index].flags : 0;
}

static int32_t menu_logo_shadow_offset(uint64_t flags)
{
    if (flags & logo_flag_shadow_1)
        return 1;
    if (flags & logo_flag_shadow_2)
        return 2;
    if (flags & logo_flag_shadow_3)
        return 3;
    if (flags & logo_flag_shadow_4)
        return 4;
    return 0;
}

static void menu_logo_update_colour_phase(menu_logo_state_t* state, uint64_t flags)
{
    if (flags & logo_flag_phase_run)
        state->colour_phase += 1;
    else if (flags & logo_flag_phase_32)
        state->colour_phase = 32;
    else if (flags & logo_flag_phase_64)
        state->colour_phase = 64;
    else if (flags & logo_flag_phase_96)
        state->colour_phase = 96;
    else
        state->colour_phase = 0;
}

static int32_t menu_logo_sway_offset(int32_t height, float step, int32_t sway)
{
    const float s = (float)sin((double)((float)sway * step));
    return (int32_t)((float)(height - MENU_LOGO_BAND) * s * 0.45f);
}

// Outline and shadow darken what was under the logo: black under opaque
// pixels, else the saved picture scaled by the pixel's transparency. The
// saved pixel is the one under the logo pixel itself; where that lies off
// the buffer (an outline reaching in from outside), black stands in.
static uint32_t menu_logo_dark(const uint32_t* saved, int32_t sx, int32_t sy, uint32_t alpha)
{
    if (alpha == 255 || sx < 0 || sy < 0 || sx >= MENU_WIDTH || sy >= MENU_HEIGHT)
        return 0;
    const uint32_t s = saved[sy * MENU_WIDTH + sx];
    const uint32_t keep = 255 - alpha;
    const uint32_t r = ((s & 0xFF) * keep) >> 8;
    const uint32_t g = (((s >> 8) & 0xFF) * keep) >> 8;
    const uint32_t b = (((s >> 16) & 0xFF) * keep) >> 8;
    return r | (g << 8) | (b << 16);
}

// The outline: every target around a logo pixel that is not fully
// transparent (its 3 x 3 neighbourhood) gets the darkened picture, in the
// logo's row order, so that where neighbourhoods overlap the later logo
// pixel wins.
static void menu_logo_outline(const menu_logo_t* logo, const uint32_t* saved, uint32_t* pixels, int32_t x0, int32_t y0)
{
    for (int32_t y = 0; y < logo->height; y++) {
        const int32_t sy = y0 + y;
        if (sy < -1 || sy > MENU_HEIGHT)
            continue;
        const bool all_rows = sy >= 1 && sy <= MENU_HEIGHT - 2;
        const uint32_t* source = logo->pixels + (size_t)y * (size_t)logo->width;
        for (int32_t x = 0; x < logo->width; x++) {
            const uint32_t alpha = source[x] >> 24;
            if (alpha == 0)
                continue;
            const int32_t sx = x0 + x;
            const uint32_t dark = menu_logo_dark(saved, sx, sy, alpha);
            if (all_rows && sx >= 1 && sx <= MENU_WIDTH - 2) {
                uint32_t* p = pixels + sy * MENU_WIDTH + sx;
                p[-MENU_WIDTH - 1] = p[-MENU_WIDTH] = p[-MENU_WIDTH + 1] = dark;
                p[-1] = p[0] = p[1] = dark;
                p[MENU_WIDTH - 1] = p[MENU_WIDTH] = p[MENU_WIDTH + 1] = dark;
                continue;
            }
            for (int32_t ty = sy - 1; ty <= sy + 1; ty++)
                for (int32_t tx = sx - 1; tx <= sx + 1; tx++)
                    if (ty >= 0 && ty < MENU_HEIGHT && tx >= 0 && tx < MENU_WIDTH)
                        pixels[ty * MENU_WIDTH + tx] = dark;
        }
    }
}

// The outline from its list (see menu_logo_prepare).
static void menu_logo_outline_edges(const menu_logo_t* logo, const uint32_t* saved, uint32_t* pixels, int32_t x0,
                                    int32_t y0)
{
    for (int32_t i = 0; i < logo->edge_count; i++) {
        const menu_logo_edge_t* e = &logo->edges[i];
        const int32_t tx = x0 + e->x, ty = y0 + e->y;
        if (tx < 0 || ty < 0 || tx >= MENU_WIDTH || ty >= MENU_HEIGHT)
            continue;
        const uint32_t alpha = logo->pixels[e->from_y * logo->width + e->from_x] >> 24;
        pixels[ty * MENU_WIDTH + tx] = menu_logo_dark(saved, x0 + e->from_x, y0 + e->from_y, alpha);
    }
}

// The drop shadow: the darkened picture `offset` pixels right and down of
// every logo pixel that is not fully transparent.
static void menu_logo_shadow(const menu_logo_t* logo, const uint32_t* saved, uint32_t* pixels, int32_t x0, int32_t y0,
                             int32_t offset)
{
    for (int32_t y = 0; y < logo->height; y++) {
        const int32_t ty = y0 + y + offset;
        if (ty < 0 || ty >= MENU_HEIGHT)
            continue;
        const uint32_t* source = logo->pixels + (size_t)y * (size_t)logo->width;
        for (int32_t x = 0; x < logo->width; x++) {
            const uint32_t alpha = source[x] >> 24;
            const int32_t tx = x0 + x + offset;
            if (alpha != 0 && tx >= 0 && tx < MENU_WIDTH)
                pixels[ty * MENU_WIDTH + tx] = menu_logo_dark(saved, x0 + x, y0 + y, alpha);
        }
    }
}

// The drop shadow from the layout: black behind the opaque runs, the
// darkened picture behind the partly transparent pixels.
static void menu_logo_shadow_layout(const menu_logo_t* logo, const uint32_t* saved, uint32_t* pixels, int32_t x0,
                                    int32_t y0, int32_t offset)
{
    const menu_logo_layout_t* layout = logo->layout;
    for (int32_t i = 0; i < layout->run_count; i++) {
        const menu_logo_run_t* run = &layout->runs[i];
        const int32_t ty = y0 + run->y + offset;
        if (ty < 0 || ty >= MENU_HEIGHT)
            continue;
        const int32_t from = x0 + run->x0 + offset < 0 ? 0 : x0 + run->x0 + offset;
        const int32_t to = x0 + run->x1 + offset > MENU_WIDTH ? MENU_WIDTH : x0 + run->x1 + offset;
        for (int32_t tx = from; tx < to; tx++)
            pixels[ty * MENU_WIDTH + tx] = 0;
    }
    for (int32_t i = 0; i < layout->blend_count; i++) {
        const menu_logo_blend_t* blend = &layout->blends[i];
        const int32_t tx = x0 + blend->x + offset, ty = y0 + blend->y + offset;
        if (tx < 0 || ty < 0 || tx >= MENU_WIDTH || ty >= MENU_HEIGHT)
            continue;
        const uint32_t alpha = logo->pixels[blend->y * logo->width + blend->x] >> 24;
        pixels[ty * MENU_WIDTH + tx] = menu_logo_dark(saved, x0 + blend->x, y0 + blend->y, alpha);
    }
}

static uint32_t menu_logo_clamp_channel(float value)
{
    const int32_t v = (int32_t)(value * 255.0f);
    return (uint32_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The colour that replaces the colour key in logo row y (screen row y0 + y).
static uint32_t menu_logo_key_colour(uint64_t flags, int32_t colour_phase, int32_t y0, int32_t y, const uint32_t* shine)
{
    uint32_t colour = 0xFFFFFF;
    if (flags & logo_flag_key_rainbow) {
        const float hue = fmodf((float)(y0 + y) / 100.0f + (float)colour_phase * 0.007f, 1.0f);
        const color4f_t rgb = color_hsv_to_rgb(hue, 1.0f, 1.0f, 0.0f);
        colour = menu_logo_clamp_channel(rgb.x) | (menu_logo_clamp_channel(rgb.y) << 8) |
                 (menu_logo_clamp_channel(rgb.z) << 16);
    }
    if (flags & logo_flag_key_shine) {
        const int32_t i = (colour_phase * 12 + y * 6) % 1500;
        const uint32_t s = (i >= 0 && i < 640) ? shine[i] : 0;
        int32_t g = (int32_t)(1.5f * (float)(s & 0xFF));
        if (g > 255)
            g = 255;
        colour = (uint32_t)g * 0x010101u;
    }
    return colour;
}

// A partly transparent logo pixel of colour `colour` and alpha a over `under`.
static uint32_t menu_logo_blend(uint32_t colour, uint32_t a, uint32_t under)
{
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (colour >> shift) & 0xFF;
        const uint32_t u = (under >> shift) & 0xFF;
        out |= ((c * a + u * (255 - a)) >> 8) << shift;
    }
    return out;
}

static void menu_logo_paint(const menu_logo_t* logo, const uint32_t* saved, uint32_t* pixels, int32_t x0, int32_t y0,
                            int32_t colour_phase, const uint32_t* shine)
{
    for (int32_t y = 0; y < logo->height; y++) {
        const int32_t ty = y0 + y;
        if (ty < 0 || ty >= MENU_HEIGHT)
            continue;
        const uint32_t key = menu_logo_key_colour(logo->flags, colour_phase, y0, y, shine);
        for (int32_t x = 0; x < logo->width; x++) {
            const int32_t tx = x0 + x;
            const uint32_t p = logo->pixels[y * logo->width + x];
            const uint32_t a = p >> 24;
            if (tx < 0 || tx >= MENU_WIDTH || a == 0)
                continue;
            const uint32_t colour = (p & 0xFFFFFF) == MENU_LOGO_KEY ? key : p & 0xFFFFFF;
            uint32_t* target = &pixels[ty * MENU_WIDTH + tx];
            if (a == 255)
                *target = colour & 0xE0E0E0;
            else
                *target = menu_logo_blend(colour, a, saved[ty * MENU_WIDTH + tx]);
        }
    }
}

// The same from the layout. A row's key colour is worked out once, for the
// first run or blend on it that is on the screen.
static void menu_logo_paint_layout(const menu_logo_t* logo, const uint32_t* saved, uint32_t* pixels, int32_t x0,
                                   int32_t y0, int32_t colour_phase, const uint32_t* shine)
{
    const menu_logo_layout_t* layout = logo->layout;
    int32_t key_row = -1;
    uint32_t key = 0;
    for (int32_t i = 0; i < layout->run_count; i++) {
        const menu_logo_run_t* run = &layout->runs[i];
        const int32_t ty = y0 + run->y;
        const int32_t from = x0 + run->x0 < 0 ? 0 : x0 + run->x0;
        const int32_t to = x0 + run->x1 > MENU_WIDTH ? MENU_WIDTH : x0 + run->x1;
        if (ty < 0 || ty >= MENU_HEIGHT || from >= to)
            continue;
        if (run->y != key_row) {
            key = menu_logo_key_colour(logo->flags, colour_phase, y0, run->y, shine);
            key_row = run->y;
        }
        const uint32_t* source = logo->pixels + run->y * logo->width + (from - x0);
        uint32_t* target = pixels + ty * MENU_WIDTH + from;
        for (int32_t i = 0; i < to - from; i++) {
            const uint32_t p = source[i] & 0xFFFFFF;
            target[i] = (p == MENU_LOGO_KEY ? key : p) & 0xE0E0E0;
        }
    }
    for (int32_t i = 0; i < layout->blend_count; i++) {
        const menu_logo_blend_t* blend = &layout->blends[i];
        const int32_t tx = x0 + blend->x, ty = y0 + blend->y;
        if (tx < 0 || ty < 0 || tx >= MENU_WIDTH || ty >= MENU_HEIGHT)
            continue;
        const uint32_t p = logo->pixels[blend->y * logo->width + blend->x];
        uint32_t colour = p & 0xFFFFFF;
        if (colour == MENU_LOGO_KEY) {
            if (blend->y != key_row) {
                key = menu_logo_key_colour(logo->flags, colour_phase, y0, blend->y, shine);
                key_row = blend->y;
            }
            colour = key;
        }
        pixels[ty * MENU_WIDTH + tx] = menu_logo_blend(colour, p >> 24, saved[ty * MENU_WIDTH + tx]);
    }
}

menu_logo_place_t menu_logo_place(menu_logo_state_t* state, const menu_logo_t logos[MENU_LOGO_COUNT])
{
    menu_logo_place_t place = {-1, 0, 0, false};
    menu_logo_show* show = &state->show;
    const int32_t drawn = show->phase == MENU_LOGO_LEAVING ? show->previous : show->current;
    if (!menu_logo_valid(drawn))
        return place;
    const menu_logo_t* logo = &logos[drawn];
    menu_logo_update_colour_phase(state, logo->flags);

    int32_t x0 = (MENU_WIDTH - logo->width) / 2;
    int32_t y0 = (MENU_LOGO_BAND - logo->height) / 2;
    if ((logo->flags & logo_flag_top_align) && y0 < 0)
        y0 = 0;
    if ((logo->flags & logo_flag_sway_fast) && logo->height > MENU_LOGO_BAND) {
        state->sway += 1;
        y0 += menu_logo_sway_offset(logo->height, 0.04f, state->sway);
    }
    if ((logo->flags & logo_flag_sway_slow) && logo->height > MENU_LOGO_BAND) {
        state->sway += 1;
        y0 += menu_logo_sway_offset(logo->height, 0.02f, state->sway);
    }

    // The phase may end here; the logo chosen above is then placed by the
    // next phase's rule at its starting point.
    if (show->phase != MENU_LOGO_AT_REST) {
        show->timer += 1.0f;
        if (show->timer > show->duration) {
            show->phase = show->phase == MENU_LOGO_LEAVING ? MENU_LOGO_ENTERING : MENU_LOGO_AT_REST;
            show->timer = 0.0f;
            show->duration = 120.0f / 2.0f;
        }
    }
    const float d = (float)(logo->height + (MENU_LOGO_BAND - logo->height) / 2);
    if (show->phase == MENU_LOGO_LEAVING)
        y0 -= (int32_t)(ease_back_in(show->timer / show->duration) * 1.5f * d);
    else if (show->phase == MENU_LOGO_ENTERING)
        y0 -= (int32_t)((1.0f - ease_elastic_out(show->timer / show->duration)) * 1.5f * d);

    place.logo = drawn;
    place.x0 = x0;
    place.y0 = y0;
    if (show->phase == MENU_LOGO_LEAVING)
        place.hide = ((menu_logo_flags(logos, show->previous) | menu_logo_flags(logos, show->current)) &
                      logo_flag_hide_background) != 0;
    else
        place.hide = (menu_logo_flags(logos, show->current) & logo_flag_hide_background) != 0;
    return place;
}

bool menu_logo_rows(const menu_logo_place_t* place, const menu_logo_t logos[MENU_LOGO_COUNT], int32_t* first,
                    int32_t* last)
{
    if (!menu_logo_valid(place->logo) || !logos[place->logo].pixels)
        return false;
    // The outline reaches one row above, the outline and the shadow four
    // rows below at most; the rows under the logo are read.
    *first = place->y0 - 1;
    *last = place->y0 + logos[place->logo].height + 4;
    return true;
}

void menu_logo_paint_placed(menu_logo_state_t* state, const menu_logo_t logos[MENU_LOGO_COUNT],
                            const menu_logo_place_t* place, uint32_t* pixels, const uint32_t* shine)
{
    if (!menu_logo_valid(place->logo))
        return;
    const menu_logo_t* logo = &logos[place->logo];
    if (!logo->pixels)
        return;
    const int32_t x0 = place->x0, y0 = place->y0;
    if (logo->layout) {
        // The saved copy is read only under the partly transparent pixels,
        // so only those are copied (before anything of the logo is drawn).
        const menu_logo_layout_t* layout = logo->layout;
        for (int32_t i = 0; i < layout->blend_count; i++) {
            const int32_t tx = x0 + layout->blends[i].x, ty = y0 + layout->blends[i].y;
            if (tx >= 0 && ty >= 0 && tx < MENU_WIDTH && ty < MENU_HEIGHT)
                state->saved[ty * MENU_WIDTH + tx] = pixels[ty * MENU_WIDTH + tx];
        }
    } else {
        // The saved copy is read only under the logo, so only those rows are
        // copied (before anything of the logo is drawn).
        const int32_t first = y0 < 0 ? 0 : y0;
        const int32_t last = y0 + logo->height > MENU_HEIGHT ? MENU_HEIGHT : y0 + logo->height;
        if (first < last)
            memcpy(state->saved + first * MENU_WIDTH, pixels + first * MENU_WIDTH,
                   sizeof(uint32_t) * MENU_WIDTH * (size_t)(last - first));
    }
    if ((logo->flags & logo_flag_outline) && logo->edges)
        menu_logo_outline_edges(logo, state->saved, pixels, x0, y0);
    else if (logo->flags & logo_flag_outline)
        menu_logo_outline(logo, state->saved, pixels, x0, y0);
    const int32_t s = menu_logo_shadow_offset(logo->flags);
    if (s > 0 && logo->layout)
        menu_logo_shadow_layout(logo, state->saved, pixels, x0, y0, s);
    else if (s > 0)
        menu_logo_shadow(logo, state->saved, pixels, x0, y0, s);
    if (logo->layout)
        menu_logo_paint_layout(logo, state->saved, pixels, x0, y0, state->colour_phase, shine);
    else
        menu_logo_paint(logo, state->saved, pixels, x0, y0, state->colour_phase, shine);
}

bool menu_logo_draw(menu_logo_state_t* state, const menu_logo_t logos[MENU_LOGO_COUNT], uint32_t* pixels,
                    const uint32_t* shine)
{
    const menu_logo_place_t place = menu_logo_place(state, logos);
    menu_logo_paint_placed(state, logos, &place, pixels, shine);
    return place.hide;
}

menu_logo_place_t menu_logo_step_place(menu_logo_state_t* state, const menu_logo_t logos[MENU_LOGO_COUNT])
{
    if (state->countdown > 0) {
        state->countdown -= 1;
    } else {
        state->position = (state->position + 1) % MENU_LOGO_COUNT;
        menu_logo_start(&state->show, state->order[state->position]);
        state->countdown = MENU_LOGO_STAY;
    }
    return menu_logo_place(state, logos);
}

void menu_logo_step_level(const menu_logo_place_t* place, int32_t* level)
{
    if (place->hide && *level > 0)
        *level = *level - MENU_LOGO_LEVEL_STEP < 0 ? 0 : *level - MENU_LOGO_LEVEL_STEP;
    else if (!place->hide && *level < 255)
        *level = *level + MENU_LOGO_LEVEL_STEP > 255 ? 255 : *level + MENU_LOGO_LEVEL_STEP;
}

void menu_logo_step(menu_logo_state_t* state, const menu_logo_t logos[MENU_LOGO_COUNT], uint32_t* pixels,
                    const uint32_t* shine, int32_t* level)
{
    const menu_logo_place_t place = menu_logo_step_place(state, logos);
    menu_logo_paint_placed(state, logos, &place, pixels, shine);
    menu_logo_step_level(&place, level);
}
