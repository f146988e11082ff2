/*
 * Drives a screen through its hooks, with the host and a stage around it or, in menu_screen_step,
 * without either. In both cases update decides first whether the frame happens at all, then
 * advance and draw run in that order, so the picture shows the state just reached. Presenting asks
 * the view hook again each time, so a screen may change its pixels, size or plainness from frame
 * to frame.
 */
#include "menu/common/menu_screen.h"

#include "host/host_log.h"

static void menu_screen_present(host_t* host, const menu_screen_t* screen, const menu_stage_t* stage)
{
    const menu_screen_view_t view = screen->view(screen->state);
    if (stage->crt_fixed && !view.plain)
        menu_present_fixed(host, stage->crt_fixed, view.pixels, view.width, view.height, screen->width_scale);
    else
        menu_present(host, view.plain ? nullptr : stage->crt, view.pixels, view.width, view.height);
}

static void menu_screen_rebuild_crt(menu_stage_t* stage)
{
    // Only a stage opened with MENU_EMULATOR has a frame image; the others have nothing to rebuild
    // here. If creation fails, crt is null and the screen goes on plainly.
    if (!stage->frame_image)
        return;
    if (stage->crt)
        crtsim_destroy(stage->crt);
    stage->crt = menu_crt_create(stage->frame_image);
}

int32_t menu_screen_step(const menu_screen_t* screen, const host_event_t* events, int32_t count)
{
    const int32_t step = screen->update ? screen->update(screen->state, events, count) : MENU_SCREEN_GO;
    // The mask takes off the rebuild flag: 6 (rebuild and end) & 3 is 2, which still ends the
    // screen.
    if ((step & MENU_SCREEN_STEP_MASK) == MENU_SCREEN_END)
        return step;
    if (screen->advance)
        screen->advance(screen->state);
    if (screen->draw)
        screen->draw(screen->state);
    return step;
}

void menu_screen_run_on(host_t* host, const menu_screen_t* screen, menu_stage_t* stage)
{
    host_logf(HOST_LOG_INFO, "Screen: %s", screen->name);
    menu_hide_pointer(host);
    if (screen->load && !screen->load(screen->state))
        return;
    for (int32_t i = 0; i < screen->lead_in_frames; i++)
        menu_screen_present(host, screen, stage);
    // A lead-in of black leaves the emulator unprepared: prepared now, the
    // screen's own first picture (and its sound, which start opens) does
    // not wait for it.
    if (screen->lead_in_frames > 0 && !screen->warms_up) {
        const menu_screen_view_t view = screen->view(screen->state);
        menu_stage_prepare(stage, view.pixels, view.width, view.height);
    }
    if (!screen->start || screen->start(screen->state, host, stage)) {
        bool last = false;
        // After a last frame the host yields once more before the loop ends, as host_yield is
        // tested before the flag.
        while (host_yield(host) && !last) {
            int32_t count = 0;
            const host_event_t* events = host_take_events(host, &count);
            const int32_t step = screen->update ? screen->update(screen->state, events, count) : MENU_SCREEN_GO;
            if ((step & MENU_SCREEN_STEP_MASK) == MENU_SCREEN_END)
                break;
            if (step & MENU_SCREEN_REBUILD_CRT)
                menu_screen_rebuild_crt(stage);
            frame_pacer_wait(stage->pacer);
            if (screen->advance)
                screen->advance(screen->state);
            if (screen->draw)
                screen->draw(screen->state);
            menu_screen_present(host, screen, stage);
            last = (step & MENU_SCREEN_STEP_MASK) == MENU_SCREEN_LAST;
        }
    }
    // Also runs when start failed or the window was closed, so release must cope with a screen
    // that only got through load.
    if (screen->release)
        screen->release(screen->state, host);
}

bool menu_screen_run(host_t* host, const menu_screen_t* screen, bool with_crt)
{
    // Set before the stage opens and not put back afterwards.
    if (screen->scale_mode != MENU_SCALE_KEEP)
        host_set_scale_mode(host, screen->scale_mode);
    menu_stage_t stage;
    if (!menu_stage_open(&stage, host, with_crt ? screen->emulator : MENU_NO_EMULATOR, screen->name))
        return false;
    menu_screen_run_on(host, screen, &stage);
    menu_stage_close(&stage);
    return true;
}
