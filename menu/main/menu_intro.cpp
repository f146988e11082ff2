/*
 * Adapts the intro to the menu's screen callbacks, which share one static record. Loading fills
 * its pictures and music, and starting ties it to a host and lets the sound output pull from that
 * music. Updating handles keys and fades, advancing moves the clock, and release undoes the start.
 */
#include "menu/main/menu_intro.h"
#include "menu/launcher/menu_preload.h"

// Static storage starts zeroed, so host is null until start sets it.
static menu_intro_run_t menu_intro_record;

static bool menu_intro_screen_load(void* run)
{
    menu_intro_t* intro = &((menu_intro_run_t*)run)->intro;
    // Pictures and music already preloaded are moved in; otherwise they are loaded here.
    if (!menu_preload_take_intro(intro))
        menu_intro_load(intro);
    return true;
}

static bool menu_intro_screen_start(void* state, host_t* host, const menu_stage_t* stage)
{
    menu_intro_run_t* run = (menu_intro_run_t*)state;
    menu_crt_warm_up(host, stage->crt, run->intro.pixels, MENU_WIDTH, MENU_HEIGHT);
    host_sound_open(host, MENU_SOUND_FRAMES, pcm_loop_callback, &run->intro.music);
    run->host = host;
    // Without a sound buffer the music never advances, so counted frames must time the intro.
    run->sound_playing = host->sound.buffer != nullptr;
    return true;
}

static int32_t menu_intro_screen_update(void* run, const host_event_t* events, int32_t count)
{
    return menu_intro_update(&((menu_intro_run_t*)run)->intro, events, count) ? MENU_SCREEN_GO : MENU_SCREEN_END;
}

// The sound fades with the picture.
static void menu_intro_screen_advance(void* state)
{
    menu_intro_run_t* run = (menu_intro_run_t*)state;
    menu_intro_tick(&run->intro, menu_intro_position(&run->intro, run->sound_playing));
    if (run->intro.fade_out < 255 && run->host)
        host_sound_set_volume(run->host, menu_intro_volume(&run->intro));
}

static void menu_intro_screen_draw(void* state)
{
    menu_intro_draw(&((menu_intro_run_t*)state)->intro);
}

static void menu_intro_screen_release(void* state, host_t* host)
{
    menu_intro_run_t* run = (menu_intro_run_t*)state;
    // Replaces the callback before menu_intro_free releases the music it reads.
    host_sound_open(host, 0, nullptr, nullptr);
    // The fade-out lowered the host's volume, which would otherwise carry over to later sound.
    host_sound_set_volume(host, 1.0f);
    menu_intro_free(&run->intro);
    run->host = nullptr;
}

static menu_screen_view_t menu_intro_screen_view(const void* run)
{
    return {((const menu_intro_run_t*)run)->intro.pixels, MENU_WIDTH, MENU_HEIGHT, false};
}

menu_screen_t menu_intro_screen(void)
{
    menu_screen_t screen = {};
    screen.name = "Intro";
    screen.emulator = MENU_EMULATOR;
    screen.scale_mode = MENU_SCALE_KEEP;
    screen.warms_up = true;
    screen.state = &menu_intro_record;
    screen.load = menu_intro_screen_load;
    screen.start = menu_intro_screen_start;
    screen.update = menu_intro_screen_update;
    screen.advance = menu_intro_screen_advance;
    screen.draw = menu_intro_screen_draw;
    screen.release = menu_intro_screen_release;
    screen.view = menu_intro_screen_view;
    return screen;
}
