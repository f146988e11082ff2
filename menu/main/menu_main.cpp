/*
 * Runs the main menu as a set of callbacks for the screen runner, which share one menu_main_run_t
 * passed as untyped state. Loading prepares the logo show, starting brings in the pictures, sound
 * and handoff record, and each frame then goes through update, advance and draw. The menu's memory
 * lasts for one run, while the world it points to outlives it.
 */
#include <stdlib.h>

#include "media/music.h"
#include "menu/common/menu_screen.h"
#include "menu/main/menu_intro.h"
#include "menu/main/menu_main.h"
#include "menu/launcher/menu_preload.h"

// The files are read once the first frames are up (see menu_preload.h).
static bool menu_main_screen_load(void* state)
{
    menu_main_run_t* run = (menu_main_run_t*)state;
    // A later run in the same process keeps its shuffled order and carries on where the show
    // stopped.
    if (!run->world->logo.ready)
        menu_logo_setup(&run->world->logo, menu_rand_process());
    // menu_main_begin sets this again, but only as the last step of starting; the view callback
    // reads it.
    run->menu->plain = run->handoff->plain_display != 0;
    return true;
}

// The intro, when it is due, runs on the menu's own stage.
static bool menu_main_screen_start(void* state, host_t* host, const menu_stage_t* stage)
{
    menu_main_run_t* run = (menu_main_run_t*)state;
    if (run->handoff->intro_pending) {
        const menu_screen_t intro = menu_intro_screen();
        menu_screen_run_on(host, &intro, (menu_stage_t*)stage);
        run->handoff->intro_pending = 0;
    }
    // Pictures not taken from the preload are read here, the logos separately because
    // menu_main_assets_load leaves them out.
    if (!menu_preload_take_menu_assets(&run->menu->assets)) {
        menu_logos_load(run->menu->assets.logos);
        menu_main_assets_load(&run->menu->assets);
    }
    // Before the music: a menu that follows no intro has shown only black.
    menu_stage_prepare(stage, run->menu->pixels, MENU_WIDTH, MENU_HEIGHT);
    host_sound_open(host, MENU_SOUND_FRAMES, jukebox_callback, nullptr);
    menu_crt_warm_up(host, stage->crt, run->menu->pixels, MENU_WIDTH, MENU_HEIGHT);
    // Must follow the loading: it copies the scroll_text pointer into the scroller.
    menu_main_begin(run->menu, run->handoff, run->world);
    return true;
}

// A launch or Escape ends the menu after this frame.
static int32_t menu_main_screen_update(void* state, const host_event_t* events, int32_t count)
{
    menu_main_run_t* run = (menu_main_run_t*)state;
    const int32_t input = menu_main_input(run->menu, events, count, run->handoff);
    const int32_t step = run->menu->leaving ? MENU_SCREEN_LAST : MENU_SCREEN_GO;
    // Both bits can be set: Escape then Tab in one frame gives MENU_SCREEN_LAST with the rebuild.
    return input & MENU_INPUT_TOGGLED ? step | MENU_SCREEN_REBUILD_CRT : step;
}

static void menu_main_screen_advance(void* run)
{
    menu_main_advance(((menu_main_run_t*)run)->menu);
}

static void menu_main_screen_draw(void* run)
{
    menu_main_draw(((menu_main_run_t*)run)->menu);
}

static void menu_main_screen_release(void* state, host_t* host)
{
    menu_main_run_t* run = (menu_main_run_t*)state;
    host_sound_open(host, 0, nullptr, nullptr);
    menu_main_assets_free(&run->menu->assets);
}

static menu_screen_view_t menu_main_screen_view(const void* state)
{
    const menu_main_t* menu = ((const menu_main_run_t*)state)->menu;
    return {menu->pixels, MENU_WIDTH, MENU_HEIGHT, menu->plain != 0};
}

// The screen keeps the pointer, so `run` must outlive it.
menu_screen_t menu_main_screen(menu_main_run_t* run)
{
    menu_screen_t screen = {};
    screen.name = "Main menu";
    screen.emulator = MENU_EMULATOR; // also when plain: Tab switches at any time
    screen.scale_mode = QUADVIEW_SCALE_INTEGER;
    screen.lead_in_frames = 1; // a first frame while the pictures load
    screen.warms_up = true;
    screen.state = run;
    screen.load = menu_main_screen_load;
    screen.start = menu_main_screen_start;
    screen.update = menu_main_screen_update;
    screen.advance = menu_main_screen_advance;
    screen.draw = menu_main_screen_draw;
    screen.release = menu_main_screen_release;
    screen.view = menu_main_screen_view;
    return screen;
}

int32_t menu_main_proc(host_t* host, void* handoff)
{
    // Zeroed memory means a black buffer and null asset pointers until loading fills them.
    menu_main_run_t run = {(menu_main_t*)calloc(1, sizeof(menu_main_t)), (menu_handoff_t*)handoff,
                           menu_world_process()};
    if (!run.menu) {
        host_log(HOST_LOG_ERROR, "Main menu: out of memory");
        return 0;
    }
    const menu_screen_t screen = menu_main_screen(&run);
    menu_screen_run(host, &screen, true);
    // Only after the runner returns, since the callbacks, release included, use this memory.
    free(run.menu);
    return 0;
}
