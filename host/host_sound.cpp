// The sound stream: one looping buffer, refilled half by half on a mixing
// thread that wakes at the buffer's two position notifications.
#include <math.h>
#include <stdlib.h>

#include "host/host.h"

enum { HOST_SOUND_SAFETY_WAIT_MS = 100 };

static const char* const host_sound_device_messages[] = {
    "",
    "Couldn't load dsound.dll. Sound disabled.",
    "Couldn't find DirectSoundCreate. Sound disabled.",
    "Couldn't create DirectSound object. Sound disabled.",
    "Couldn't set cooperative level for DirectSound object. Sound disabled.",
};

// ---- Device -------------------------------------------------------------------

// The host whose device is open, for the fatal path, which has no host at hand.
static host_t* volatile host_sound_owner;

host_t* host_sound_open_host(void)
{
    return (host_t*)sys_atomic_load_ptr((void* volatile*)&host_sound_owner);
}

void host_sound_device_open_with(host_t* host, const host_sound_device_ops_t* ops)
{
    host_sound_t* sound = &host->sound;
    sound->mixing_thread = nullptr;
    sys_mutex_init(&sound->fill_lock);
    sound->fill_lock_ready = 1;
    if (!ops)
        return;
    if (!sys_signal_create(&sound->signals[0]) || !sys_signal_create(&sound->signals[1])) {
        host_log(HOST_LOG_WARNING, host_sound_device_messages[HOST_SOUND_DEVICE_NO_DEVICE]);
        return;
    }
    void* device = nullptr;
    int32_t result = ops->device_open(host, &device);
    if (result != HOST_SOUND_DEVICE_OK || !device) {
        if (result <= HOST_SOUND_DEVICE_OK || result > HOST_SOUND_DEVICE_NO_COOPERATION)
            result = HOST_SOUND_DEVICE_NO_DEVICE;
        host_log(HOST_LOG_WARNING, host_sound_device_messages[result]);
        if (device)
            ops->device_release(device);
        return;
    }
    sound->ops = ops;
    sound->device = device;
    sys_atomic_store_ptr((void* volatile*)&host_sound_owner, host);
}

static void host_sound_stop_thread(host_sound_t* sound)
{
    if (!sound->mixing_thread)
        return;
    sys_atomic_store(&sound->mixing_stop, 1);
    // Wake the thread now rather than at its next notification or time-out.
    sys_signal_raise(&sound->signals[0]);
    sys_thread_join(sound->mixing_thread);
    sound->mixing_thread = nullptr;
}

static void host_sound_release_buffer(host_sound_t* sound)
{
    if (sound->buffer)
        sound->ops->buffer_release(sound->buffer);
    sound->buffer = nullptr;
}

static void host_sound_release_device(host_sound_t* sound)
{
    if (sound->device)
        sound->ops->device_release(sound->device);
    sound->device = nullptr;
}

// Callback and user pointer change together, never while a fill runs.
static void host_sound_publish(host_sound_t* sound, host_sound_callback callback, void* user)
{
    sys_mutex_lock(&sound->fill_lock);
    sound->stream_callback = callback;
    sound->stream_user = user;
    sys_mutex_unlock(&sound->fill_lock);
}

static void host_sound_close_stream(host_sound_t* sound)
{
    host_sound_stop_thread(sound);
    host_sound_release_buffer(sound);
    sound->stream_frames = 0;
    host_sound_publish(sound, nullptr, nullptr);
}

// Once per device, after the last fill and before anything that may hang in
// the audio system.
static void host_sound_log_fills(host_sound_t* sound)
{
    const int32_t fills = sys_atomic_exchange(&sound->fills, 0);
    const int32_t late = sys_atomic_exchange(&sound->late_fills, 0);
    if (fills > 0 || late > 0)
        host_logf(HOST_LOG_INFO, "Sound: %d late fills of %d", (int)late, (int)fills);
}

void host_sound_device_close(host_t* host)
{
    host_sound_t* sound = &host->sound;
    sys_atomic_cas_ptr((void* volatile*)&host_sound_owner, host, nullptr);
    host_sound_stop_thread(sound);
    host_sound_log_fills(sound);
    host_sound_release_buffer(sound);
    host_sound_release_device(sound);
    sound->stream_frames = 0;
    sound->stream_callback = nullptr;
    sound->stream_user = nullptr;
    sound->ops = nullptr;
    sys_atomic_store(&sound->device_failed, 0);
    sys_signal_destroy(&sound->signals[0]);
    sys_signal_destroy(&sound->signals[1]);
    if (sound->fill_lock_ready)
        sys_mutex_destroy(&sound->fill_lock);
    sound->fill_lock_ready = 0;
}

// ---- Release with a limit on the wait ----------------------------------------
// Releasing a device waits for the audio system to stop its own threads,
// which a sound server that no longer answers can hold up for ever; a
// program that is ending must not hang on that.

// Who finished first: the helper (done) or the waiting thread (gave up).
enum { HOST_SOUND_RELEASE_RUNNING = 0, HOST_SOUND_RELEASE_DONE = 1, HOST_SOUND_RELEASE_ABANDONED = 2 };

typedef struct host_sound_release_t {
    host_t* host;
    sys_signal_t done;
    sys_thread_t thread;
    volatile int32_t state;            // HOST_SOUND_RELEASE_*
    struct host_sound_release_t* next; // in the list of releases not waited for
} host_sound_release_t;

// Releases that did not finish in time. Their helper may still raise `done`
// at any moment, so each record (and the helper's handle, which nobody
// joins) stays for the process's life.
static host_sound_release_t* volatile host_sound_late_releases;
// Of those, the ones whose helper is still inside the audio system.
static volatile int32_t host_sound_stuck_releases;

int32_t host_sound_releases_stuck(void)
{
    return sys_atomic_load(&host_sound_stuck_releases);
}

static int32_t host_sound_release_run(void* argument)
{
    host_sound_release_t* release = (host_sound_release_t*)argument;
    host_sound_device_close(release->host);
    // Counted as stuck only once the waiting thread gave up; then it is this
    // thread's to uncount.
    if (sys_atomic_cas(&release->state, HOST_SOUND_RELEASE_RUNNING, HOST_SOUND_RELEASE_DONE) ==
        HOST_SOUND_RELEASE_ABANDONED)
        sys_atomic_dec(&host_sound_stuck_releases);
    sys_signal_raise(&release->done);
    return 0;
}

static void host_sound_keep_late(host_sound_release_t* release)
{
    void* volatile* list = (void* volatile*)&host_sound_late_releases;
    void* head;
    do {
        head = sys_atomic_load_ptr(list);
        release->next = (host_sound_release_t*)head;
    } while (sys_atomic_cas_ptr(list, head, release) != head);
}

static host_sound_release_t* host_sound_release_start(host_t* host)
{
    host_sound_release_t* release = (host_sound_release_t*)calloc(1, sizeof *release);
    if (!release)
        return nullptr;
    if (!sys_signal_create(&release->done)) {
        free(release);
        return nullptr;
    }
    release->host = host;
    release->thread = sys_thread_start(host_sound_release_run, release, 0);
    if (!release->thread) {
        sys_signal_destroy(&release->done);
        free(release);
        return nullptr;
    }
    return release;
}

static void host_sound_release_free(host_sound_release_t* release)
{
    sys_thread_join(release->thread);
    sys_signal_destroy(&release->done);
    free(release);
}

int32_t host_sound_device_close_within(host_t* host, int32_t timeout_ms)
{
    host_sound_t* sound = &host->sound;
    // From here on the release owns the device; the fatal path must not
    // start a second one on it.
    sys_atomic_cas_ptr((void* volatile*)&host_sound_owner, host, nullptr);
    // Without a device nothing can block; without a helper thread the
    // release has to happen here, however long it takes.
    host_sound_release_t* release = nullptr;
    if (sound->device || sound->buffer || sound->mixing_thread)
        release = host_sound_release_start(host);
    if (!release) {
        host_sound_device_close(host);
        return 1;
    }
    if (sys_signal_wait(&release->done, timeout_ms)) {
        host_sound_release_free(release);
        return 1;
    }
    // Counted before the claim, so that the helper, which uncounts only
    // after it, never takes the count below zero.
    sys_atomic_inc(&host_sound_stuck_releases);
    if (sys_atomic_cas(&release->state, HOST_SOUND_RELEASE_RUNNING, HOST_SOUND_RELEASE_ABANDONED) !=
        HOST_SOUND_RELEASE_RUNNING) {
        // Finished between the time-out and the claim: all that is left of
        // the helper is raising `done` and returning.
        sys_atomic_dec(&host_sound_stuck_releases);
        host_sound_release_free(release);
        return 1;
    }
    host_sound_keep_late(release);
    host_logf(HOST_LOG_WARNING, "Sound device not released after %d ms; going on without it", (int)timeout_ms);
    return 0;
}

// A lock or unlock failure on the mixing thread disables the device. The
// device itself is released on the application's thread (teardown), so it
// never disappears under an open or a volume change running there.
static int32_t host_sound_usable(host_sound_t* sound)
{
    return sound->device && !sys_atomic_load(&sound->device_failed);
}

// ---- Mixing thread --------------------------------------------------------------

// The flag goes first: whoever sees the line may already rely on sound
// being off.
static void host_sound_disable(host_sound_t* sound, const char* message)
{
    sys_atomic_store(&sound->device_failed, 1);
    host_log(HOST_LOG_WARNING, message);
}

static void host_sound_fill(host_sound_t* sound, int32_t start, int32_t count)
{
    const host_sound_device_ops_t* ops = sound->ops;
    void* buffer = sound->buffer;
    void* area1 = nullptr;
    void* area2 = nullptr;
    int32_t bytes1 = 0;
    int32_t bytes2 = 0;
    int32_t offset = start * HOST_SOUND_FRAME_BYTES;
    int32_t bytes = count * HOST_SOUND_FRAME_BYTES;
    int32_t result = ops->buffer_lock(buffer, offset, bytes, &area1, &bytes1, &area2, &bytes2);
    if (result == HOST_SOUND_LOCK_LOST) {
        ops->buffer_restore(buffer);
        area1 = area2 = nullptr;
        bytes1 = bytes2 = 0;
        result = ops->buffer_lock(buffer, offset, bytes, &area1, &bytes1, &area2, &bytes2);
    }
    if (result != HOST_SOUND_LOCK_OK) {
        host_sound_disable(sound, "Couldn't lock sound buffer");
        return;
    }
    sys_mutex_lock(&sound->fill_lock);
    if (sound->stream_callback) {
        if (area1 && bytes1 >= HOST_SOUND_FRAME_BYTES)
            sound->stream_callback((int16_t*)area1, bytes1 / HOST_SOUND_FRAME_BYTES, sound->stream_user);
        if (area2 && bytes2 >= HOST_SOUND_FRAME_BYTES)
            sound->stream_callback((int16_t*)area2, bytes2 / HOST_SOUND_FRAME_BYTES, sound->stream_user);
    }
    sys_mutex_unlock(&sound->fill_lock);
    if (!ops->buffer_unlock(buffer, area1, bytes1, area2, bytes2)) {
        host_sound_disable(sound, "Couldn't unlock sound buffer");
        return;
    }
    sys_atomic_inc(&sound->fills);
    // The half was free when the fill began; if the device plays in it now,
    // part of what it played was the old sound.
    int32_t position = 0;
    if (ops->buffer_position(buffer, &position) && position >= offset && position < offset + bytes)
        sys_atomic_inc(&sound->late_fills);
}

static int32_t host_sound_mix(void* argument)
{
    host_sound_t* sound = &((host_t*)argument)->sound;
    const int32_t half = sound->stream_frames / 2;
    sys_signal_t* signals[2] = {&sound->signals[0], &sound->signals[1]};
    int32_t previous = 0;
    while (!sys_atomic_load(&sound->mixing_stop)) {
        sys_signal_wait_any(signals, 2, HOST_SOUND_SAFETY_WAIT_MS);
        int32_t position = 0;
        if (!sound->ops->buffer_position(sound->buffer, &position))
            continue;
        int32_t current = position / HOST_SOUND_FRAME_BYTES;
        if (previous >= half && current < half)
            host_sound_fill(sound, half, half); // wrapped: refill the second half
        else if (previous < half && current >= half)
            host_sound_fill(sound, 0, half); // entered the second half: refill the first
        else if (current < previous)
            sys_atomic_add(&sound->late_fills, 2); // back in the same half: a whole turn went unseen
        previous = current;
    }
    return 0;
}

// ---- Stream ---------------------------------------------------------------------

// The halves must be whole frames: an odd length grows by one frame.
static int32_t host_sound_even_length(int32_t frames)
{
    if (frames % 2 == 0)
        return frames;
    return frames == INT32_MAX ? frames - 1 : frames + 1;
}

static void host_sound_fail_buffer(host_sound_t* sound)
{
    host_log(HOST_LOG_WARNING, "Failed to create sound buffer");
    host_sound_release_buffer(sound);
    host_sound_release_device(sound);
    sound->stream_frames = 0;
    host_sound_publish(sound, nullptr, nullptr);
}

void host_sound_open(host_t* host, int32_t frames, host_sound_callback callback, void* user)
{
    host_sound_t* sound = &host->sound;
    if (!host_sound_usable(sound))
        return;
    if (!callback || frames <= 0) {
        host_sound_close_stream(sound);
        return;
    }
    frames = host_sound_even_length(frames);
    if (frames == sound->stream_frames) {
        host_sound_publish(sound, callback, user);
        return;
    }

    host_sound_close_stream(sound);
    sound->stream_frames = frames;
    sound->buffer = sound->ops->buffer_create(sound->device, frames, &sound->signals[0], &sound->signals[1]);
    if (!sound->buffer) {
        host_sound_fail_buffer(sound);
        return;
    }
    // A new buffer plays unattenuated whatever the old one was set to.
    sound->stream_volume = 0;
    // The first fill is half a buffer away, but the pair is in place before
    // the thread exists anyway.
    host_sound_publish(sound, callback, user);
    sys_atomic_store(&sound->mixing_stop, 0);
    sound->mixing_thread = sys_thread_start(host_sound_mix, host, 0);
    if (!sound->mixing_thread) {
        host_sound_fail_buffer(sound);
        return;
    }
    sys_thread_raise_priority(sound->mixing_thread);
    sound->ops->buffer_play(sound->buffer);
}

int32_t host_sound_volume_from_gain(float gain)
{
    // Written as a negated test so that NaN counts as silence too.
    if (!(gain >= 1.5e-5f))
        return HOST_SOUND_SILENCE;
    float volume = (float)log10((double)gain) * 2000.0f;
    if (volume >= 2147483520.0f) // an infinite gain; the device refuses it
        return INT32_MAX;
    return (int32_t)volume;
}

int32_t host_sound_late_fills(host_t* host)
{
    return sys_atomic_load(&host->sound.late_fills);
}

void host_sound_set_volume(host_t* host, float gain)
{
    host_sound_t* sound = &host->sound;
    if (!host_sound_usable(sound) || !sound->buffer)
        return;
    int32_t volume = host_sound_volume_from_gain(gain);
    if (volume == sound->stream_volume)
        return;
    sound->stream_volume = volume;
    sound->ops->buffer_set_volume(sound->buffer, volume); // a refusal (gain above 1) changes nothing
}
