// The scene's YM chip music, fed to the host's sound output.
#include "demo/demo_output.h"
#include "demo/demo_resource_ids.h"
#include "ym/ym.h"

static ym_t* demo_player;

void demo_sound_callback(int16_t* frames, int32_t count, void*)
{
    ym_compute_stereo(demo_player, frames, count);
}

void demo_music_start(void)
{
    uint32_t size = 0;
    const uint8_t* bytes = demo_resource(DEMO_RES_MUSIC, &size);
    demo_player = ym_create(44100);
    if (!demo_player)
        return;
    // A tune that does not load stays silent; the scene runs all the same.
    if (!bytes)
        host_logf(HOST_LOG_ERROR, "Demo music %d: missing", DEMO_RES_MUSIC);
    else if (!ym_load_memory(demo_player, bytes, size))
        host_logf(HOST_LOG_ERROR, "Demo music %d: %s", DEMO_RES_MUSIC, ym_error(demo_player));
    ym_set_lowpass(demo_player, true);
    ym_set_loop(demo_player, true);
    ym_play(demo_player);
    host_sound_open(demo_host, 4410, demo_sound_callback, nullptr);
}

void demo_music_stop(void)
{
    // Closing joins the mixing thread, so no fill can touch the player after.
    host_sound_open(demo_host, 0, nullptr, nullptr);
    if (demo_player) {
        ym_stop(demo_player);
        ym_destroy(demo_player);
    }
    demo_player = nullptr;
}
