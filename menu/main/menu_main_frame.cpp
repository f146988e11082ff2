#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "media/music.h"
#include "menu/common/menu_image.h"
#include "menu/main/menu_main.h"

// The scroller's strip fills the rows below the background's black ones.
static_assert((int)MENU_SCROLLER_ROW + (int)FONT_STRIP_HEIGHT == (int)MENU_HEIGHT &&
                  (int)FONT_STRIP_WIDTH == (int)MENU_WIDTH,
              "the scroller ends the screen");

static menu_world_t menu_world;

menu_world_t* menu_world_process(void)
{
    return &menu_world;
}

void menu_main_assets_load(menu_main_assets_t* assets)
{
    menu_image_load(&assets->shine, "data/blenk.png", MENU_SHINE_MIN_WIDTH, 1);
    // The glyph sheets are read through image_pixel, which clips.
    menu_image_load_clipped(&assets->font, "data/gravesfont.png", FONT_SCROLL_SHEET_WIDTH, FONT_SCROLL_SHEET_HEIGHT);
    menu_image_load(&assets->backdrop, "data/gravesback.png", FONT_STRIP_WIDTH, FONT_STRIP_HEIGHT);
    menu_image_load_clipped(&assets->titles, "data/ravesfnt.png", FONT_TITLE_SHEET_WIDTH, FONT_TITLE_SHEET_HEIGHT);
    menu_clouds_load(&assets->clouds);
    assets->scroll_text = font_read_text("data/scroll_text.txt");
}

void menu_main_assets_free(menu_main_assets_t* assets)
{
    free(assets->scroll_text);
    assets->scroll_text = nullptr;
    image_free(&assets->shine);
    image_free(&assets->font);
    image_free(&assets->backdrop);
    image_free(&assets->titles);
    menu_clouds_free(&assets->clouds);
    menu_logos_free(assets->logos);
}

void menu_main_begin(menu_main_t* menu, const menu_handoff_t* handoff, menu_world_t* world)
{
    menu->world = world;
    menu->plain = handoff->plain_display != 0;
    menu->selection = handoff->menu_selection;
    if (menu->selection < 0 || menu->selection >= PRODUCTION_COUNT)
        menu->selection = 0;
    menu->bg_phase = handoff->menu_bg_phase;
    menu->shine_phase = handoff->menu_shine_phase;
    menu->scroller.text = menu->assets.scroll_text;
    menu->scroller.position = handoff->menu_scroll_pos;
    menu->scroll = -(float)MENU_ENTRY_SPACING * (float)menu->selection;
    menu->entry0_armed = 0;
    menu->leaving = 0;
}

int32_t menu_entry_x(float scroll, int32_t entry)
{
    return (int32_t)scroll + MENU_ENTRY_SPACING * entry + MENU_PREVIEW_LEFT;
}

bool menu_entry_visible(int32_t x)
{
    return x + MENU_PREVIEW_WIDTH >= 0 && x < MENU_WIDTH;
}

float menu_scroll_ease(float scroll, int32_t selection)
{
    const float target = -(float)MENU_ENTRY_SPACING * (float)selection;
    if (scroll == target)
        return scroll;
    if (fabsf(target - scroll) <= 1.0f)
        return target;
    float step = (target - scroll) / 15.0f;
    step = step < -50.0f ? -50.0f : step > 50.0f ? 50.0f : step;
    if (fabsf(step) < 1.0f)
        step = step < 0.0f ? -1.0f : 1.0f;
    const float next = scroll + step;
    if ((step > 0.0f && next > target) || (step < 0.0f && next < target))
        return target;
    return next;
}

static void menu_main_launch(menu_main_t* menu, menu_handoff_t* handoff)
{
    // On entry 0 the first Enter of a run only arms it: the instructions
    // entry sits under the carousel's start, where a stray key lands.
    if (menu->selection == 0 && !menu->entry0_armed) {
        menu->entry0_armed = 1;
        return;
    }
    const production_entry* entry = &production_table[menu->selection];
    handoff->quit = 0;
    menu_handoff_set_text(handoff->target, production_launcher(entry, menu->plain));
    menu_handoff_set_text(handoff->command_line, production_arguments(entry, menu->plain));
    handoff->plain_display = (uint8_t)menu->plain;
    handoff->menu_selection = menu->selection;
    handoff->menu_bg_phase = menu->bg_phase;
    handoff->menu_shine_phase = menu->shine_phase;
    handoff->menu_scroll_pos = menu->scroller.position;
    menu->leaving = 1;
}

int32_t menu_main_input(menu_main_t* menu, const host_event_t* events, int32_t count, menu_handoff_t* handoff)
{
    for (int32_t i = 0; i < count; i++) {
        if (events[i].kind != HOST_EVENT_PRESS)
            continue;
        switch (events[i].data.i[0]) {
        case HOST_KEY_L:
            menu->world->logo.countdown = 0;
            break;
        case HOST_KEY_PAGE_UP:
            jukebox_prev();
            break;
        case HOST_KEY_PAGE_DOWN:
            jukebox_next();
            break;
        case HOST_KEY_LEFT:
            if (menu->selection > 0)
                menu->selection -= 1;
            break;
        case HOST_KEY_RIGHT:
            if (menu->selection < PRODUCTION_COUNT - 1)
                menu->selection += 1;
            break;
        case HOST_KEY_ESCAPE:
            menu->leaving = 1;
            handoff->quit = 1;
            break;
        case HOST_KEY_TAB:
            menu->plain = !menu->plain;
            return MENU_INPUT_TOGGLED;
        case HOST_KEY_RETURN:
        case HOST_KEY_SPACE:
            menu_main_launch(menu, handoff);
            return 0;
        default:
            break;
        }
    }
    return 0;
}

// The scroller strip goes into the bottom rows; its colour key shows the
// scroller's backdrop picture.
static void menu_main_draw_scroller(menu_main_t* menu)
{
    const uint32_t* backdrop = menu->assets.backdrop.pixels;
    for (int32_t y = 0; y < FONT_STRIP_HEIGHT; y++) {
        const uint32_t* src = menu->world->strip + y * FONT_STRIP_WIDTH;
        uint32_t* dst = menu->pixels + (MENU_SCROLLER_ROW + y) * MENU_WIDTH;
        const uint32_t* back = backdrop ? backdrop + y * menu->assets.backdrop.width : nullptr;
        for (int32_t x = 0; x < FONT_STRIP_WIDTH; x++) {
            const uint32_t p = src[x];
            dst[x] = (p & 0xFFFFFF) == MENU_LOGO_KEY ? (back ? back[x] : 0) : p;
        }
    }
}

// What the preview window at x paints over completely: its picture and
// its border, rows 89-220 (as menu_draw_preview cuts it at the edges).
static menu_cover_t menu_preview_cover(int32_t x)
{
    int32_t n = MENU_PREVIEW_WIDTH;
    int32_t left = x > 0 ? x - 1 : 0;
    if (x < 0) {
        n = MENU_PREVIEW_WIDTH + x;
        x = 0;
    }
    if (x + n > MENU_WIDTH - 1)
        n = MENU_WIDTH - 1 - x;
    return {left, x + n + 1, MENU_PREVIEW_TOP - 1, MENU_PREVIEW_TOP + MENU_PREVIEW_HEIGHT + 1};
}

void menu_main_advance(menu_main_t* menu)
{
    menu_world_t* world = menu->world;
    menu_main_assets_t* assets = &menu->assets;

    font_scroller_step(&menu->scroller, world->strip, &assets->font);

    menu_blobs_draw(world->background.blobs, MENU_WIDTH, MENU_HEIGHT, MENU_BLOB_CENTRE_X, MENU_BLOB_CENTRE_Y,
                    menu->bg_phase);
    menu_trail_update(world->background.trail, world->background.blobs, MENU_WIDTH * MENU_HEIGHT);
    menu->bg_phase += 1;

    menu->logo_place =
        assets->shine.pixels ? menu_logo_step_place(&world->logo, assets->logos) : menu_logo_place_t {-1, 0, 0, false};

    // Only the windows in view advance, so a preview continues where it
    // was when it comes back into view.
    for (int32_t d = 0; d < PRODUCTION_COUNT; d++)
        if (menu_entry_visible(menu_entry_x(menu->scroll, d)))
            anim_next_frame(&production_table[d].preview);

    menu->scroll = menu_scroll_ease(menu->scroll, menu->selection);
    menu->shine_phase += 1;

    // This frame's background is drawn at the level the show had reached;
    // the logo then moves it toward hidden or shown for the next frame.
    menu->background_level = world->background.level;
    if (assets->shine.pixels)
        menu_logo_step_level(&menu->logo_place, &world->background.level);
}

void menu_main_draw(menu_main_t* menu)
{
    menu_world_t* world = menu->world;
    menu_main_assets_t* assets = &menu->assets;
    // The frame starts black. With the clouds the background writes every
    // pixel above the scroller that no window paints over, and the scroller
    // writes its rows, so nothing is left to clear.
    const bool clouds = menu_clouds_ready(&assets->clouds);
    if (!clouds)
        memset(menu->pixels, 0, sizeof menu->pixels);

    menu_main_draw_scroller(menu);

    // The background leaves out what the windows will paint over. Only the
    // rows under the logo stay whole: its outline and shadow read the
    // background beside what they write.
    const uint32_t* shine = assets->shine.pixels;
    const int32_t shine_width = assets->shine.width;
    const menu_logo_place_t* place = &menu->logo_place;
    menu_cover_t covers[MENU_BACKGROUND_MAX_COVERS];
    int32_t cover_count = 0;
    int32_t logo_first = 0, logo_last = 0;
    const bool logo_rows = menu_logo_rows(place, assets->logos, &logo_first, &logo_last);
    for (int32_t d = 0; d < PRODUCTION_COUNT && cover_count + 2 <= MENU_BACKGROUND_MAX_COVERS; d++) {
        const int32_t x = menu_entry_x(menu->scroll, d);
        if (!menu_entry_visible(x) || !shine || !production_table[d].preview.frame)
            continue;
        const menu_cover_t window = menu_preview_cover(x);
        if (!logo_rows || logo_last <= window.y0 || logo_first >= window.y1) {
            covers[cover_count++] = window;
            continue;
        }
        // Above and below the logo's rows.
        covers[cover_count++] = {window.x0, window.x1, window.y0, logo_first};
        covers[cover_count++] = {window.x0, window.x1, logo_last, window.y1};
    }
    menu_background_draw_onto_black(menu->pixels, world->background.trail, &assets->clouds, menu->bg_phase,
                                    menu->background_level, covers, cover_count, MENU_SCROLLER_ROW);

    if (shine)
        menu_logo_paint_placed(&world->logo, assets->logos, place, menu->pixels, shine);

    for (int32_t d = 0; d < PRODUCTION_COUNT; d++) {
        const int32_t x = menu_entry_x(menu->scroll, d);
        const production_entry* entry = &production_table[d];
        if (menu_entry_visible(x) && shine && entry->preview.frame)
            menu_draw_preview(entry->preview.frame, x, menu->pixels, shine, shine_width, 4 * menu->shine_phase);
        const char* title = entry->title ? entry->title : "";
        font_draw_text8(menu->pixels, MENU_WIDTH, MENU_HEIGHT, x + 100 - 4 * (int32_t)strlen(title), MENU_TITLE_ROW,
                        title, &assets->titles, 0xFFFFFFFF);
    }

    menu_reduce_colours(menu->pixels, MENU_WIDTH, MENU_HEIGHT);
}

void menu_main_frame(menu_main_t* menu)
{
    menu_main_advance(menu);
    menu_main_draw(menu);
}
