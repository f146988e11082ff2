#include <string.h>

#include "host/host_log.h"
#include "media/music.h"

const char* const jukebox_tracks[JUKEBOX_TRACK_COUNT] = {
    "data/track01.ogg", "data/track02.ogg", "data/track03.ogg", "data/track04.ogg", "data/track05.ogg",
    "data/track06.ogg", "data/track07.ogg", "data/track08.ogg", "data/track09.ogg",
};

std::atomic<int32_t> jukebox_current {0};
std::atomic<int32_t> jukebox_requested {0};

// Tracks that could not be opened once are not tried again for the rest of
// the process (touched by the mixing thread only).
static bool jukebox_broken[JUKEBOX_TRACK_COUNT];

static void jukebox_open(int32_t track)
{
    if (jukebox_broken[track]) {
        return;
    }
    // A broken track is passed over like a track of no length: this callback
    // stays silent and the next one moves on, so the mixing thread never gets
    // stuck re-reading the same bad file.
    if (!music_stream_open(jukebox_tracks[track])) {
        jukebox_broken[track] = true;
        host_logf(HOST_LOG_WARNING, "Jukebox: track %d left out", (int)track + 1);
    }
}

void jukebox_callback(int16_t* samples, int32_t frames, void* user)
{
    (void)user;
    if (frames <= 0) {
        return;
    }
    memset(samples, 0, (size_t)frames * 4);
    int32_t decoded = music_stream_decode(samples, frames);

    if (decoded <= 0) {
        music_stream_close();
        int32_t current = jukebox_current.load();
        int32_t next = (current >= 0 && current < JUKEBOX_TRACK_COUNT - 1) ? current + 1 : 0;
        jukebox_current.store(next);
        jukebox_open(next);
        jukebox_requested.store(next);
    }

    // Read the request once: the main thread may ask again as soon as current
    // equals it, and that newer request must survive for the next callback.
    int32_t requested = jukebox_requested.load();
    if (requested != jukebox_current.load()) {
        if (requested < 0 || requested >= JUKEBOX_TRACK_COUNT) {
            requested = 0;
            jukebox_requested.store(0);
        }
        music_stream_close();
        jukebox_current.store(requested);
        jukebox_open(requested);
    }
}

static void jukebox_request(int32_t step)
{
    int32_t current = jukebox_current.load();
    int32_t expected = current;
    int32_t want = current + step;
    if (want >= JUKEBOX_TRACK_COUNT) {
        want = 0;
    } else if (want < 0) {
        want = JUKEBOX_TRACK_COUNT - 1;
    }
    // Only while no change is pending; a press during a pending change is lost.
    jukebox_requested.compare_exchange_strong(expected, want);
}

void jukebox_next(void)
{
    jukebox_request(1);
}

void jukebox_prev(void)
{
    jukebox_request(-1);
}

void jukebox_reset(void)
{
    music_stream_close();
    memset(jukebox_broken, 0, sizeof jukebox_broken);
    jukebox_current.store(0);
    jukebox_requested.store(0);
}
