/*
 * Runs the main menu once: it presents a black picture before the main assets load, plays the
 * intro if the handoff asks for it, then repeats input, frame and present until the menu is left
 * or the window closes. menu_main_proc owns the menu record, the emulator and the pacer, and
 * passes the emulator by address because the loop may replace it.
 */
#include <stdlib.h>

#include "host/frame_pacer.h"
#include "media/music.h"
#include "menu/menu_intro.h"
#include "menu/menu_main.h"
#include "menu/menu_present.h"

// The frames of one menu run after its start: returns when a launch or
// Escape set `leaving`, or when the window was closed.
static void menu_main_loop(host_t* host, menu_main_t* menu, menu_handoff_t* handoff, crtsim_t** crt,
                           const uint32_t* frame_image, frame_pacer_t* pacer)
{
    // `leaving` is tested only here, so the frame whose input sets it is still drawn and
    // presented.
    while (host_yield(host) && !menu->leaving) {
        int32_t count = 0;
        const host_event_t* events = host_take_events(host, &count);
        if (menu_main_input(menu, events, count, handoff) & MENU_INPUT_TOGGLED) {
            // The new emulator goes back through the caller's pointer, so menu_main_proc destroys
            // the current one at the end and not the one freed here.
            if (*crt)
                crtsim_destroy(*crt);
            *crt = menu_crt_create(frame_image);
        }
        frame_pacer_wait(pacer);
        menu_main_frame(menu);
        menu_present(host, menu->plain ? nullptr : *crt, menu->pixels, MENU_WIDTH, MENU_HEIGHT);
    }
}

int32_t menu_main_proc(host_t* host, void* user)
{
    menu_handoff_t* handoff = (menu_handoff_t*)user;
    menu_world_t* world = menu_world_process();
    // The zero fill also makes menu->pixels black, which the first menu_present relies on: no menu
    // frame has been drawn by then.
    menu_main_t* menu = (menu_main_t*)calloc(1, sizeof(menu_main_t));
    if (!menu) {
        host_log(HOST_LOG_ERROR, "Main menu: out of memory");
        return 0;
    }

    menu_logos_load(menu->assets.logos);
    if (!world->logo.ready)
        menu_logo_setup(&world->logo, menu_rand_process());
    host_set_scale_mode(host, QUADVIEW_SCALE_INTEGER);
    menu_hide_pointer(host);

    const uint32_t* frame_image = menu_frame_image_decode();
    crtsim_t* crt = menu_crt_create(frame_image);
    host_yield(host);
    menu->plain = handoff->plain_display != 0;
    menu_present(host, menu->plain ? nullptr : crt, menu->pixels, MENU_WIDTH, MENU_HEIGHT);

    menu_main_assets_load(&menu->assets);
    frame_pacer_t* pacer = frame_pacer_create();
    if (pacer) {
        frame_pacer_set_rate(pacer, 60);
        if (handoff->intro_pending) {
            menu_intro_run(host, crt, pacer);
            // Cleared so that a later run with the same handoff goes straight to the menu.
            handoff->intro_pending = 0;
        }
        host_sound_open(host, MENU_SOUND_FRAMES, jukebox_callback, nullptr);
        menu_crt_warm_up(host, crt, menu->pixels, MENU_WIDTH, MENU_HEIGHT);
        menu_main_begin(menu, handoff, world);
        menu_main_loop(host, menu, handoff, &crt, frame_image, pacer);
        host_sound_open(host, 0, nullptr, nullptr);
    } else {
        host_log(HOST_LOG_ERROR, "Main menu: no frame timer");
    }

    menu_main_assets_free(&menu->assets);
    if (crt)
        crtsim_destroy(crt);
    frame_pacer_destroy(pacer);
    free(menu);
    return 0;
}
