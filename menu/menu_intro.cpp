/*
 * Runs the intro over one static record: it loads, warms up the CRT and starts the music, then
 * updates, waits, ticks, draws and presents each frame until the fade-out is over or host_yield
 * returns false.
 */
#include "menu/menu_intro.h"

#include "menu/menu_present.h"

static menu_intro_t menu_intro;

int32_t menu_intro_run(host_t* host, crtsim_t* crt, frame_pacer_t* pacer)
{
    menu_intro_t* intro = &menu_intro;
    menu_intro_load(intro);
    menu_crt_warm_up(host, crt, intro->pixels, MENU_WIDTH, MENU_HEIGHT);
    host_sound_open(host, MENU_SOUND_FRAMES, pcm_loop_callback, &intro->music);
    const bool sound_playing = host->sound.buffer != nullptr;

    while (host_yield(host)) {
        int32_t count = 0;
        const host_event_t* events = host_take_events(host, &count);
        if (!menu_intro_update(intro, events, count))
            break;
        frame_pacer_wait(pacer);
        menu_intro_tick(intro, menu_intro_position(intro, sound_playing));
        menu_intro_draw(intro);
        if (intro->fade_out < 255)
            host_sound_set_volume(host, menu_intro_volume(intro));
        menu_present(host, crt, intro->pixels, MENU_WIDTH, MENU_HEIGHT);
    }

    // The callback was given intro->music, so the output closes before menu_intro_free; the
    // fade-out may have left the volume lowered.
    host_sound_open(host, 0, nullptr, nullptr);
    host_sound_set_volume(host, 1.0f);
    menu_intro_free(intro);
    return 0;
}
