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
    frame_pacer_t* pacer = frame_pacer_create();
    if (!pacer) {
        host_log(HOST_LOG_ERROR, "Plinkur language selection: no frame timer");
        return 0;
    }
    frame_pacer_set_rate(pacer, 60);
    crtsim_fixed_t* crt = with_crt ? menu_crt_fixed_create() : nullptr;
    host_yield(host);
    menu_plinkur_run(host, crt, pacer, handoff);
    if (crt)
        crtsim_fixed_destroy(crt);
    frame_pacer_destroy(pacer);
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
