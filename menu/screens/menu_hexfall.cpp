/*
 * Wraps the Hexfall player as a menu screen: small callbacks cast the untyped state back to the
 * player and pass each call on. The show is opened at load, while music is loaded and sound
 * started only in the start step. From then on update decides whether to go on, advance and draw
 * work on the player, and view hands out its picture. Two entry points run the same screen and
 * differ only in the flag given to menu_screen_run.
 */
#include "menu/screens/menu_hexfall.h"

#include "menu/common/menu_screen.h"

// The one player behind every description built below, so two of these screens must not run at the
// same time.
static menu_hexfall_t menu_hexfall_player;

static bool menu_hexfall_screen_load(void* player)
{
    return menu_hexfall_open((menu_hexfall_t*)player, MENU_HEXFALL_SHOW_PATH);
}

// After the half second of black: a key pressed during it waits in the
// queue for the show's first frame.
static bool menu_hexfall_screen_start(void* state, host_t* host, const menu_stage_t*)
{
    menu_hexfall_t* player = (menu_hexfall_t*)state;
    // A failed load returns before any sound has been started.
    if (!menu_hexfall_load_music(player, MENU_HEXFALL_MUSIC_PATH))
        return false;
    menu_hexfall_start_sound(host, player);
    return true;
}

static int32_t menu_hexfall_screen_update(void* player, const host_event_t* events, int32_t count)
{
    return menu_hexfall_update((menu_hexfall_t*)player, events, count) ? MENU_SCREEN_GO : MENU_SCREEN_END;
}

static void menu_hexfall_screen_advance(void* player)
{
    menu_hexfall_advance((menu_hexfall_t*)player);
}

static void menu_hexfall_screen_draw(void* player)
{
    menu_hexfall_draw((menu_hexfall_t*)player);
}

static void menu_hexfall_screen_release(void* player, host_t* host)
{
    menu_hexfall_end(host, (menu_hexfall_t*)player);
}

static menu_screen_view_t menu_hexfall_screen_view(const void* player)
{
    // Points into the player's own buffer, so the view is good only as long as the player's
    // picture is.
    return {((const menu_hexfall_t*)player)->screen, ANIM_SHOW_WIDTH, ANIM_SHOW_HEIGHT, false};
}

menu_screen_t menu_hexfall_screen(void)
{
    // Zeroed first, so a field not set below is null, zero or false.
    menu_screen_t screen = {};
    screen.name = "Hexfall player";
    screen.emulator = MENU_EMULATOR;
    screen.scale_mode = QUADVIEW_SCALE_INTEGER;
    screen.lead_in_frames = MENU_LEAD_IN_FRAMES;
    screen.state = &menu_hexfall_player;
    screen.load = menu_hexfall_screen_load;
    screen.start = menu_hexfall_screen_start;
    screen.update = menu_hexfall_screen_update;
    screen.advance = menu_hexfall_screen_advance;
    screen.draw = menu_hexfall_screen_draw;
    screen.release = menu_hexfall_screen_release;
    screen.view = menu_hexfall_screen_view;
    return screen;
}

int32_t menu_hexfall_proc(host_t* host, void*)
{
    const menu_screen_t screen = menu_hexfall_screen();
    menu_screen_run(host, &screen, true);
    return 0;
}

int32_t menu_hexfall_plain_proc(host_t* host, void*)
{
    const menu_screen_t screen = menu_hexfall_screen();
    menu_screen_run(host, &screen, false);
    return 0;
}
