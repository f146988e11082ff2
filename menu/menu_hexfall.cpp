/*
 * Runs the hexfall player as a screen, with or without the CRT emulator. Both procedures go
 * through menu_hexfall_show, which opens a stage, lets menu_hexfall_run play the show on it and
 * closes it again.
 */
#include "menu/menu_hexfall.h"

#include "menu/menu_present.h"

// Both procedures use this one record, so two players must not run at once.
static menu_hexfall_t menu_hexfall_player;

static void menu_hexfall_present(host_t* host, crtsim_t* crt, const menu_hexfall_t* player)
{
    menu_present(host, crt, player->screen, ANIM_SHOW_WIDTH, ANIM_SHOW_HEIGHT);
}

void menu_hexfall_run(host_t* host, crtsim_t* crt, frame_pacer_t* pacer)
{
    menu_hexfall_t* player = &menu_hexfall_player;
    menu_hide_pointer(host);
    if (!menu_hexfall_open(player, MENU_HEXFALL_SHOW_PATH))
        return;
    // Half a second of black, paced by the buffer swaps alone. No events are
    // read here: a key pressed now waits in the queue for the show's first
    // pass.
    for (int32_t i = 0; i < MENU_LEAD_IN_FRAMES; i++)
        menu_hexfall_present(host, crt, player);
    // Without music the show loop is skipped, but menu_hexfall_end still runs, so it has to accept
    // a player whose sound was not started.
    if (menu_hexfall_load_music(player, MENU_HEXFALL_MUSIC_PATH)) {
        menu_hexfall_start_sound(host, player);
        while (host_yield(host)) {
            int32_t count = 0;
            const host_event_t* events = host_take_events(host, &count);
            // Input comes first, so a pass that ends the show neither waits nor draws another
            // frame.
            if (!menu_hexfall_update(player, events, count))
                break;
            frame_pacer_wait(pacer);
            menu_hexfall_frame(player);
            menu_hexfall_present(host, crt, player);
        }
    }
    menu_hexfall_end(host, player);
}

static int32_t menu_hexfall_show(host_t* host, bool with_crt)
{
    host_set_scale_mode(host, QUADVIEW_SCALE_INTEGER);
    menu_stage_t stage;
    if (!menu_stage_open(&stage, host, with_crt ? MENU_EMULATOR : MENU_NO_EMULATOR, "Hexfall player"))
        return 0;
    menu_hexfall_run(host, stage.crt, stage.pacer);
    menu_stage_close(&stage);
    return 0;
}

int32_t menu_hexfall_proc(host_t* host, void*)
{
    return menu_hexfall_show(host, true);
}

int32_t menu_hexfall_plain_proc(host_t* host, void*)
{
    return menu_hexfall_show(host, false);
}
