/*
 * Runs the More screen, with or without the CRT emulator, from its black lead-in to the release of
 * its files. Both procs go through menu_more_screen_proc, which opens a stage holding the emulator
 * and the pacer, lends them to menu_more_run and closes the stage afterwards. A pick or the Escape
 * result travels back in the handoff.
 */
#include "menu/menu_more.h"

#include <string.h>

#include "menu/menu_present.h"

// The one run of the process: too big for the stack, and only one More
// screen ever runs at a time.
static menu_more_t menu_more_screen;

void menu_more_run(host_t* host, crtsim_t* crt, frame_pacer_t* pacer, menu_handoff_t* handoff)
{
    menu_more_t* more = &menu_more_screen;
    menu_hide_pointer(host);
    memset(more->pixels, 0, sizeof more->pixels);
    for (int32_t i = 0; i < MENU_LEAD_IN_FRAMES; i++)
        menu_present(host, crt, more->pixels, MENU_WIDTH, MENU_SHOW_HEIGHT);

    // A failed load returns before the sound output is opened, so there is no output to close on
    // this path.
    if (!menu_more_load(more, handoff))
        return;
    host_sound_open(host, MENU_SOUND_FRAMES, pcm_loop_callback, &more->music);
    menu_more_start(more, handoff, crt != nullptr, menu_rand_process());

    // `done` is tested only here, so the frame whose input sets it is still drawn and presented.
    while (host_yield(host) && !more->done) {
        int32_t count = 0;
        const host_event_t* events = host_take_events(host, &count);
        menu_more_input(more, events, count, handoff);
        frame_pacer_wait(pacer);
        menu_more_frame(more, handoff, menu_rand_process());
        menu_present(host, crt, more->pixels, MENU_WIDTH, MENU_SHOW_HEIGHT);
    }

    // The mixing thread reads the music until the output is closed.
    host_sound_open(host, 0, nullptr, nullptr);
    menu_more_release(more);
}

static int32_t menu_more_screen_proc(host_t* host, menu_handoff_t* handoff, bool with_crt)
{
    host_set_scale_mode(host, QUADVIEW_SCALE_INTEGER);
    menu_stage_t stage;
    if (!menu_stage_open(&stage, host, with_crt ? MENU_EMULATOR : MENU_NO_EMULATOR, "More screen")) {
        // The result has to be written even though no frame ran, or guest mode would keep coming
        // back to this screen.
        menu_more_leave(handoff);
        return 0;
    }
    menu_more_run(host, stage.crt, stage.pacer, handoff);
    menu_stage_close(&stage);
    return 0;
}

int32_t menu_more_proc(host_t* host, void* handoff)
{
    return menu_more_screen_proc(host, (menu_handoff_t*)handoff, true);
}

int32_t menu_more_plain_proc(host_t* host, void* handoff)
{
    return menu_more_screen_proc(host, (menu_handoff_t*)handoff, false);
}
