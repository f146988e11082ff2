/*
 * Runs the language selection, with or without the CRT emulator. menu_plinkur_show sets the scale
 * mode and opens a stage for the emulator and the pacer; menu_plinkur_run then loads the static
 * record and updates, waits, ticks and presents each frame until the update returns false or the
 * window closes.
 */
#include "menu/menu_plinkur.h"

#include "menu/menu_present.h"

static menu_plinkur_t menu_plinkur_screen;

void menu_plinkur_run(host_t* host, crtsim_fixed_t* crt, frame_pacer_t* pacer, menu_handoff_t* handoff)
{
    menu_plinkur_t* screen = &menu_plinkur_screen;
    menu_hide_pointer(host);
    if (!menu_plinkur_load(screen))
        return;
    while (host_yield(host)) {
        int32_t count = 0;
        const host_event_t* events = host_take_events(host, &count);
        // The update that ends the screen breaks out before the tick, so no further frame is
        // presented and the last one stays as it was.
        if (!menu_plinkur_update(screen, handoff, events, count))
            break;
        frame_pacer_wait(pacer);
        menu_plinkur_tick(screen);
        menu_present_fixed(host, crt, screen->screen, MENU_WIDTH, MENU_HEIGHT, 1.0f);
    }
    menu_plinkur_free(screen);
}

static int32_t menu_plinkur_show(host_t* host, menu_handoff_t* handoff, bool with_crt)
{
    host_set_scale_mode(host, QUADVIEW_SCALE_INTEGER);
    menu_stage_t stage;
    if (!menu_stage_open(&stage, host, with_crt ? MENU_EMULATOR_FIXED : MENU_NO_EMULATOR, "Plinkur language selection"))
        return 0;
    menu_plinkur_run(host, stage.crt_fixed, stage.pacer, handoff);
    menu_stage_close(&stage);
    return 0;
}

int32_t menu_plinkur_proc(host_t* host, void* handoff)
{
    return menu_plinkur_show(host, (menu_handoff_t*)handoff, true);
}

int32_t menu_plinkur_plain_proc(host_t* host, void* handoff)
{
    return menu_plinkur_show(host, (menu_handoff_t*)handoff, false);
}
