#include "menu/menu_notdeadyet.h"

#include "menu/menu.h"
#include "menu/menu_present.h"

// The emulator's 43:30 tube drawn 1.2 times as wide.
static const float MENU_NOTDEADYET_WIDTH_SCALE = 1.2f;

static menu_notdeadyet_t menu_notdeadyet_screen;

void menu_notdeadyet_run(host_t* host, crtsim_fixed_t* crt, frame_pacer_t* pacer)
{
    menu_notdeadyet_t* screen = &menu_notdeadyet_screen;
    menu_hide_pointer(host);
    if (!menu_notdeadyet_load(screen))
        return;
    const image_t* picture = &screen->picture;
    // The frame whose key ends the screen is still presented.
    while (!screen->done && host_yield(host)) {
        int32_t count = 0;
        const host_event_t* events = host_take_events(host, &count);
        menu_notdeadyet_update(screen, events, count);
        frame_pacer_wait(pacer);
        menu_present_fixed(host, crt, picture->pixels, picture->width, picture->height, MENU_NOTDEADYET_WIDTH_SCALE);
    }
    menu_notdeadyet_free(screen);
}

static int32_t menu_notdeadyet_show(host_t* host, bool with_crt)
{
    menu_stage_t stage;
    if (!menu_stage_open(&stage, host, with_crt ? MENU_EMULATOR_FIXED : MENU_NO_EMULATOR, "Not-dead-yet screen"))
        return 0;
    menu_notdeadyet_run(host, stage.crt_fixed, stage.pacer);
    menu_stage_close(&stage);
    return 0;
}

// The CRT variant leaves the host's scale mode as it is.
int32_t menu_notdeadyet_proc(host_t* host, void*)
{
    return menu_notdeadyet_show(host, true);
}

// The picture fills the window with linear filtering.
int32_t menu_notdeadyet_plain_proc(host_t* host, void*)
{
    host_set_scale_mode(host, QUADVIEW_SCALE_SMOOTH);
    return menu_notdeadyet_show(host, false);
}
