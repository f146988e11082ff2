/*
 * Sets up the window and output, then plays the title and the scene in turn, both advancing
 * through demo_present.
 */
#include <string.h>

#include "demo/demo.h"
#include "demo/demo_output.h"
#include "demo/demo_resource_ids.h"

void demo_title_sequence(void (*present)(void))
{
    demo_fade_in(&demo_fade);
    int32_t frames = 0;
    bool leaving = false;
    for (;;) {
        // The fade-in fills the counter too, so leaving must be set. Untouched, the title lasts
        // 360 frames plus 60 of fade-out.
        if (leaving && demo_fade.counter >= demo_fade.length)
            break;
        frames += 1;
        present();
        // Checked every frame: Space during the fade-out, or frame 360 after
        // an early Space, starts the fade-out again from full brightness.
        if (demo_keys[HOST_KEY_SPACE] || frames == 360) {
            demo_fade_out(&demo_fade);
            leaving = true;
        }
    }
}

void demo_title_show(void (*present)(void))
{
    memset(demo_screen.pixels, 0, sizeof(uint32_t) * DEMO_WIDTH * DEMO_HEIGHT);
    demo_image_t title = demo_load_picture(DEMO_RES_TITLE, DEMO_WIDTH, DEMO_HEIGHT);
    demo_blit(0, 0, title, title.width - 1, title.height - 1, &demo_screen, 0, 0);
    demo_title_sequence(present);
    demo_free_image(&title);
    // demo_run_effects presents once before it draws, and would otherwise show the title again.
    memset(demo_screen.pixels, 0, sizeof(uint32_t) * DEMO_WIDTH * DEMO_HEIGHT);
}

int32_t demo_proc(host_t* host, void*)
{
    host_set_title(host, "Morvane 15th Anniversary");
    host_set_scale_mode(host, QUADVIEW_SCALE_INTEGER);
    const uint32_t hidden = 0;
    host_set_pointer_image(host, 1, 1, &hidden, 0, 0);
    demo_output_open(host);
    // Must be set before the title starts, since demo_present works through demo_host.
    demo_host = host;

    demo_title_show(demo_present);
    memset(demo_keys, 0, sizeof demo_keys);
    demo_run_effects();

    demo_output_close();
    return 0;
}
