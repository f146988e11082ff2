#include "menu/more/menu_more.h"

#include <string.h>

// The More screen's record is too big for the stack, and only one More
// screen ever runs at a time.
static menu_more_run_t menu_more_record;

// The lead-in shows black.
static bool menu_more_screen_load(void* state)
{
    menu_more_run_t* run = (menu_more_run_t*)state;
    run->loaded = false;
    memset(run->more.pixels, 0, sizeof run->more.pixels);
    return true;
}

static bool menu_more_screen_start(void* state, host_t* host, const menu_stage_t* stage)
{
    menu_more_run_t* run = (menu_more_run_t*)state;
    if (!menu_more_load(&run->more, run->handoff))
        return false;
    run->loaded = true;
    host_sound_open(host, MENU_SOUND_FRAMES, pcm_loop_callback, &run->more.music);
    menu_more_start(&run->more, run->handoff, stage->crt != nullptr, menu_rand_process());
    return true;
}

// A pick in the last frame ends the screen before the next one.
static int32_t menu_more_screen_update(void* state, const host_event_t* events, int32_t count)
{
    menu_more_run_t* run = (menu_more_run_t*)state;
    if (run->more.done)
        return MENU_SCREEN_END;
    menu_more_input(&run->more, events, count, run->handoff);
    return run->more.done ? MENU_SCREEN_LAST : MENU_SCREEN_GO;
}

static void menu_more_screen_advance(void* state)
{
    menu_more_run_t* run = (menu_more_run_t*)state;
    menu_more_advance(&run->more, run->handoff, menu_rand_process());
}

static void menu_more_screen_draw(void* state)
{
    menu_more_draw(&((menu_more_run_t*)state)->more);
}

// The mixing thread reads the music until the output is closed.
static void menu_more_screen_release(void* state, host_t* host)
{
    menu_more_run_t* run = (menu_more_run_t*)state;
    if (!run->loaded)
        return;
    host_sound_open(host, 0, nullptr, nullptr);
    menu_more_release(&run->more);
    run->loaded = false;
}

static menu_screen_view_t menu_more_screen_view(const void* state)
{
    return {((const menu_more_run_t*)state)->more.pixels, MENU_WIDTH, MENU_SHOW_HEIGHT, false};
}

menu_screen_t menu_more_screen(menu_handoff_t* handoff)
{
    menu_more_record.handoff = handoff;
    menu_screen_t screen = {};
    screen.name = "More screen";
    screen.emulator = MENU_EMULATOR;
    screen.scale_mode = QUADVIEW_SCALE_INTEGER;
    screen.lead_in_frames = MENU_LEAD_IN_FRAMES;
    screen.state = &menu_more_record;
    screen.load = menu_more_screen_load;
    screen.start = menu_more_screen_start;
    screen.update = menu_more_screen_update;
    screen.advance = menu_more_screen_advance;
    screen.draw = menu_more_screen_draw;
    screen.release = menu_more_screen_release;
    screen.view = menu_more_screen_view;
    return screen;
}

// A screen that cannot run leaves, as on Escape: in guest mode the launcher
// would otherwise start it again on every pass.
static int32_t menu_more_run(host_t* host, menu_handoff_t* handoff, bool with_crt)
{
    const menu_screen_t screen = menu_more_screen(handoff);
    if (!menu_screen_run(host, &screen, with_crt))
        menu_more_leave(handoff);
    return 0;
}

int32_t menu_more_proc(host_t* host, void* handoff)
{
    return menu_more_run(host, (menu_handoff_t*)handoff, true);
}

int32_t menu_more_plain_proc(host_t* host, void* handoff)
{
    return menu_more_run(host, (menu_handoff_t*)handoff, false);
}
