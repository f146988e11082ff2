/*
 * Fits the language selection to menu_screen_t: the callbacks cast the state pointer back to the
 * run record and pass its screen on. The hand-over record travels inside that state, because the
 * update callback has no parameter for it. The two procedures differ only in the CRT flag they
 * give to menu_screen_run.
 */
#include "menu/screens/menu_plinkur.h"

// The screen and the record it writes a confirmation into.
typedef struct menu_plinkur_run_t {
    menu_plinkur_t screen;
    menu_handoff_t* handoff;
} menu_plinkur_run_t;

// Both procedures use this one record, so building a second screen replaces the hand-over pointer
// of the first.
static menu_plinkur_run_t menu_plinkur_record;

static bool menu_plinkur_screen_load(void* run)
{
    return menu_plinkur_load(&((menu_plinkur_run_t*)run)->screen);
}

static int32_t menu_plinkur_screen_update(void* state, const host_event_t* events, int32_t count)
{
    menu_plinkur_run_t* run = (menu_plinkur_run_t*)state;
    // Ends with MENU_SCREEN_END, not with the MENU_SCREEN_LAST by which the not-dead-yet screen
    // still gets its final frame presented.
    return menu_plinkur_update(&run->screen, run->handoff, events, count) ? MENU_SCREEN_GO : MENU_SCREEN_END;
}

static void menu_plinkur_screen_advance(void* run)
{
    menu_plinkur_tick(&((menu_plinkur_run_t*)run)->screen);
}

static void menu_plinkur_screen_draw(void* run)
{
    menu_plinkur_draw(&((menu_plinkur_run_t*)run)->screen);
}

static void menu_plinkur_screen_release(void* run, host_t*)
{
    menu_plinkur_free(&((menu_plinkur_run_t*)run)->screen);
}

static menu_screen_view_t menu_plinkur_screen_view(const void* run)
{
    // Points into the record's own buffer, which draw rewrites in place.
    return {((const menu_plinkur_run_t*)run)->screen.screen, MENU_WIDTH, MENU_HEIGHT, false};
}

menu_screen_t menu_plinkur_screen(menu_handoff_t* handoff)
{
    // Only the pointer is kept, so the hand-over record must outlive the run.
    menu_plinkur_record.handoff = handoff;
    menu_screen_t screen = {};
    screen.name = "Plinkur language selection";
    screen.emulator = MENU_EMULATOR_FIXED;
    screen.scale_mode = QUADVIEW_SCALE_INTEGER;
    screen.width_scale = 1.0f;
    screen.state = &menu_plinkur_record;
    screen.load = menu_plinkur_screen_load;
    screen.update = menu_plinkur_screen_update;
    screen.advance = menu_plinkur_screen_advance;
    screen.draw = menu_plinkur_screen_draw;
    screen.release = menu_plinkur_screen_release;
    screen.view = menu_plinkur_screen_view;
    return screen;
}

int32_t menu_plinkur_proc(host_t* host, void* handoff)
{
    const menu_screen_t screen = menu_plinkur_screen((menu_handoff_t*)handoff);
    menu_screen_run(host, &screen, true);
    return 0;
}

int32_t menu_plinkur_plain_proc(host_t* host, void* handoff)
{
    const menu_screen_t screen = menu_plinkur_screen((menu_handoff_t*)handoff);
    menu_screen_run(host, &screen, false);
    return 0;
}
