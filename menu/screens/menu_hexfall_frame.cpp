/*
 * Plays an animation record by record while a second thread plays its decoded music. Opening and
 * loading fill the player; after that, update decides whether another record may be decoded,
 * advance applies it to the colour frame and draw turns that frame into screen pixels. The music
 * is the one part both threads touch, so its samples and length must be in place before the sound
 * starts and may be freed only once it has stopped.
 */
#include <stdlib.h>
#include <string.h>

#include "media/pcm.h"
#include "menu/screens/menu_hexfall.h"

bool menu_hexfall_open(menu_hexfall_t* player, const char* show_path)
{
    memset(player->screen, 0, sizeof player->screen);
    player->stop = 0;
    if (!anim_open_sized(&player->show, show_path, ANIM_SHOW_WIDTH, ANIM_SHOW_HEIGHT)) {
        anim_close(&player->show);
        return false;
    }
    if (anim_at_end(&player->show)) { // an empty file, named by anim_open_sized
        anim_close(&player->show);
        return false;
    }
    return true;
}

bool menu_hexfall_load_music(menu_hexfall_t* player, const char* music_path)
{
    // The old sample pointer is overwritten, not freed, so music loaded earlier has to go through
    // menu_hexfall_free first. Clearing before decoding means a failed file leaves null samples
    // and zero frames, which the sound callback plays as silence.
    menu_hexfall_music_t* music = &player->music;
    music->samples = nullptr;
    music->frames = 0;
    music->position.store(0);
    int32_t channels = 0, rate = 0;
    int16_t* samples = nullptr;
    const int32_t frames = pcm_decode_file(music_path, &channels, &rate, &samples);
    if (frames < 0)
        return false;
    if (channels != 2 || rate != HOST_SOUND_RATE)
        host_logf(HOST_LOG_WARNING, "\"%s\" has %d channels at %d Hz and plays as 44100 Hz stereo", music_path,
                  (int)channels, (int)rate);
    // The samples are taken as (left, right) pairs as they come; an odd
    // sample at the end is left out.
    music->samples = samples;
    // Counts pairs, not the file's own frames: 1001 mono frames give 500 pairs, 100 frames of six
    // channels give 300. The product is taken in 64 bits because it can pass the 32-bit range
    // before the halving.
    music->frames = (int32_t)((int64_t)frames * channels / 2);
    return true;
}

void menu_hexfall_free(menu_hexfall_t* player)
{
    // The fields are reset after freeing, so a second call only frees a null pointer.
    anim_close(&player->show);
    free(player->music.samples);
    player->music.samples = nullptr;
    player->music.frames = 0;
    player->music.position.store(0);
}

bool menu_hexfall_update(menu_hexfall_t* player, const host_event_t* events, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        if (events[i].kind == HOST_EVENT_PRESS && events[i].data.i[0] == HOST_KEY_ESCAPE)
            player->stop = 1;
    }
    return !player->stop && !anim_at_end(&player->show);
}

void menu_hexfall_advance(menu_hexfall_t* player)
{
    anim_play_frame(&player->show);
}

void menu_hexfall_draw(menu_hexfall_t* player)
{
    anim_frame_to_pixels(player->show.frame, MENU_HEXFALL_PIXELS, player->screen);
}

void menu_hexfall_start_sound(host_t* host, menu_hexfall_t* player)
{
    host_sound_open(host, MENU_SOUND_FRAMES, menu_hexfall_sound, &player->music);
}

void menu_hexfall_end(host_t* host, menu_hexfall_t* player)
{
    host_sound_open(host, 0, nullptr, nullptr);
    menu_hexfall_free(player);
}

void menu_hexfall_sound(int16_t* samples, int32_t frames, void* user)
{
    if (frames <= 0)
        return;
    menu_hexfall_music_t* music = (menu_hexfall_music_t*)user;
    // Without music or samples the total is 0, so the whole block comes out as silence.
    const int32_t total = music && music->samples ? music->frames : 0;
    int32_t position = music ? music->position.load(std::memory_order_relaxed) : 0;
    // A position outside the music counts as its end, which keeps the remainder from going
    // negative and the copy inside the samples.
    if (position < 0 || position > total)
        position = total;
    const int32_t left = total - position;
    // With 100 frames left and 256 asked for, 100 are copied, 156 are zeroed and the position
    // lands on the total; later calls copy nothing.
    const int32_t copied = frames < left ? frames : left;
    if (copied > 0)
        memcpy(samples, music->samples + (size_t)position * 2, (size_t)copied * HOST_SOUND_FRAME_BYTES);
    memset(samples + (size_t)copied * 2, 0, (size_t)(frames - copied) * HOST_SOUND_FRAME_BYTES);
    // The position stops at the end instead of running on, so hours of
    // silence never overflow it.
    if (music)
        music->position.store(position + copied, std::memory_order_relaxed);
}
