// The sound device on SDL2 audio: SDL pulls chunks from a looping buffer at
// the device's pace and raises the buffer's two notification signals when
// its play position crosses the start and the middle. The host's mixing
// thread refills the halves exactly as on any other device; here lock and
// unlock only hand out the buffer's memory.
#include <SDL.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "host/host.h"

enum {
    HOST_SDL_SOUND_CHUNK_FRAMES = 1024, // about 23 ms per SDL callback
    HOST_SDL_SOUND_MAX_BYTES = 0x0FFFFFFF,
    HOST_SDL_SOUND_UNITY = 65536,
};

struct host_sdl_sound_buffer_t;

typedef struct host_sdl_sound_device_t {
    SDL_AudioDeviceID id;
    // The buffer SDL plays; changed only while the device is locked.
    host_sdl_sound_buffer_t* current;
} host_sdl_sound_device_t;

typedef struct host_sdl_sound_buffer_t {
    host_sdl_sound_device_t* device;
    uint8_t* memory;
    int32_t bytes;
    volatile int32_t position; // play position in bytes
    volatile int32_t playing;
    volatile int32_t gain;    // linear, HOST_SDL_SOUND_UNITY = unattenuated
    volatile int32_t unlocks; // publishes each fill to SDL's thread
    sys_signal_t* at_start;
    sys_signal_t* at_middle;
} host_sdl_sound_buffer_t;

static void host_sdl_sound_scale(int16_t* samples, int32_t count, int32_t gain)
{
    for (int32_t i = 0; i < count; ++i)
        samples[i] = (int16_t)(((int64_t)samples[i] * gain) / HOST_SDL_SOUND_UNITY);
}

// Runs on SDL's audio thread with the device locked.
static void SDLCALL host_sdl_sound_pull(void* user, Uint8* stream, int length)
{
    host_sdl_sound_device_t* device = (host_sdl_sound_device_t*)user;
    host_sdl_sound_buffer_t* buffer = device->current;
    if (!buffer || !sys_atomic_load(&buffer->playing)) {
        memset(stream, 0, (size_t)length);
        return;
    }
    // Pairs with the increment in unlock: whatever the mixing thread wrote
    // before its last unlock is visible here.
    sys_atomic_load(&buffer->unlocks);
    const int32_t middle = buffer->bytes / 2;
    const int32_t gain = sys_atomic_load(&buffer->gain);
    int32_t position = sys_atomic_load(&buffer->position);
    Uint8* out = stream;
    int32_t left = length;
    while (left > 0) {
        int32_t boundary = position < middle ? middle : buffer->bytes;
        int32_t take = boundary - position < left ? boundary - position : left;
        memcpy(out, buffer->memory + position, (size_t)take);
        if (gain != HOST_SDL_SOUND_UNITY)
            host_sdl_sound_scale((int16_t*)(void*)out, take / 2, gain);
        out += take;
        left -= take;
        position += take;
        if (position == buffer->bytes)
            position = 0;
        sys_atomic_store(&buffer->position, position);
        if (position == middle)
            sys_signal_raise(buffer->at_middle);
        else if (position == 0)
            sys_signal_raise(buffer->at_start);
    }
}

static int32_t host_sdl_sound_device_open(host_t* host, void** result)
{
    (void)host;
    *result = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return HOST_SOUND_DEVICE_NO_DEVICE;
    host_sdl_sound_device_t* device = (host_sdl_sound_device_t*)calloc(1, sizeof *device);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return HOST_SOUND_DEVICE_NO_DEVICE;
    }
    SDL_AudioSpec want = {};
    SDL_AudioSpec have = {};
    want.freq = HOST_SOUND_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = HOST_SDL_SOUND_CHUNK_FRAMES;
    want.callback = host_sdl_sound_pull;
    want.userdata = device;
    // No allowed changes: SDL converts to whatever the hardware wants.
    device->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->id == 0) {
        free(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return HOST_SOUND_DEVICE_NO_DEVICE;
    }
    *result = device;
    return HOST_SOUND_DEVICE_OK;
}

static void host_sdl_sound_device_release(void* pointer)
{
    host_sdl_sound_device_t* device = (host_sdl_sound_device_t*)pointer;
    SDL_CloseAudioDevice(device->id);
    free(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

static void* host_sdl_sound_buffer_create(void* pointer, int32_t frames, sys_signal_t* at_start,
                                          sys_signal_t* at_middle)
{
    host_sdl_sound_device_t* device = (host_sdl_sound_device_t*)pointer;
    if (frames < 2 || frames > HOST_SDL_SOUND_MAX_BYTES / HOST_SOUND_FRAME_BYTES)
        return nullptr;
    host_sdl_sound_buffer_t* buffer = (host_sdl_sound_buffer_t*)calloc(1, sizeof *buffer);
    if (!buffer)
        return nullptr;
    buffer->bytes = frames * HOST_SOUND_FRAME_BYTES;
    buffer->memory = (uint8_t*)calloc(1, (size_t)buffer->bytes);
    if (!buffer->memory) {
        free(buffer);
        return nullptr;
    }
    buffer->device = device;
    buffer->gain = HOST_SDL_SOUND_UNITY;
    buffer->at_start = at_start;
    buffer->at_middle = at_middle;
    SDL_LockAudioDevice(device->id);
    device->current = buffer;
    SDL_UnlockAudioDevice(device->id);
    return buffer;
}

static void host_sdl_sound_buffer_release(void* pointer)
{
    host_sdl_sound_buffer_t* buffer = (host_sdl_sound_buffer_t*)pointer;
    host_sdl_sound_device_t* device = buffer->device;
    SDL_LockAudioDevice(device->id);
    if (device->current == buffer)
        device->current = nullptr;
    SDL_UnlockAudioDevice(device->id);
    SDL_PauseAudioDevice(device->id, 1);
    free(buffer->memory);
    free(buffer);
}

static int32_t host_sdl_sound_buffer_play(void* pointer)
{
    host_sdl_sound_buffer_t* buffer = (host_sdl_sound_buffer_t*)pointer;
    sys_atomic_store(&buffer->position, 0);
    sys_atomic_store(&buffer->playing, 1);
    SDL_PauseAudioDevice(buffer->device->id, 0);
    return 1;
}

static int32_t host_sdl_sound_buffer_position(void* pointer, int32_t* play_bytes)
{
    host_sdl_sound_buffer_t* buffer = (host_sdl_sound_buffer_t*)pointer;
    *play_bytes = sys_atomic_load(&buffer->position);
    return 1;
}

static int32_t host_sdl_sound_buffer_lock(void* pointer, int32_t offset, int32_t bytes, void** area1, int32_t* bytes1,
                                          void** area2, int32_t* bytes2)
{
    host_sdl_sound_buffer_t* buffer = (host_sdl_sound_buffer_t*)pointer;
    *area1 = *area2 = nullptr;
    *bytes1 = *bytes2 = 0;
    if (offset < 0 || offset >= buffer->bytes || bytes <= 0 || bytes > buffer->bytes)
        return HOST_SOUND_LOCK_FAILED;
    int32_t first = buffer->bytes - offset < bytes ? buffer->bytes - offset : bytes;
    *area1 = buffer->memory + offset;
    *bytes1 = first;
    if (first < bytes) {
        *area2 = buffer->memory;
        *bytes2 = bytes - first;
    }
    return HOST_SOUND_LOCK_OK;
}

static int32_t host_sdl_sound_buffer_unlock(void* pointer, void*, int32_t, void*, int32_t)
{
    sys_atomic_inc(&((host_sdl_sound_buffer_t*)pointer)->unlocks);
    return 1;
}

// SDL never takes a buffer's memory away.
static int32_t host_sdl_sound_buffer_restore(void*)
{
    return 1;
}

static int32_t host_sdl_sound_buffer_set_volume(void* pointer, int32_t volume)
{
    host_sdl_sound_buffer_t* buffer = (host_sdl_sound_buffer_t*)pointer;
    if (volume > 0 || volume < HOST_SOUND_SILENCE)
        return 0;
    int32_t gain =
        volume == HOST_SOUND_SILENCE ? 0 : (int32_t)lround(pow(10.0, (double)volume / 2000.0) * HOST_SDL_SOUND_UNITY);
    sys_atomic_store(&buffer->gain, gain);
    return 1;
}

static const host_sound_device_ops_t host_sdl_sound_ops = {
    host_sdl_sound_device_open,       host_sdl_sound_device_release, host_sdl_sound_buffer_create,
    host_sdl_sound_buffer_release,    host_sdl_sound_buffer_play,    host_sdl_sound_buffer_position,
    host_sdl_sound_buffer_lock,       host_sdl_sound_buffer_unlock,  host_sdl_sound_buffer_restore,
    host_sdl_sound_buffer_set_volume,
};

const host_sound_device_ops_t* host_platform_sound_ops(void)
{
    return &host_sdl_sound_ops;
}

// _Exit runs no handlers and stops every thread where it is, so a release
// still waiting for the sound server changes nothing here.
void host_platform_end_process(int32_t exit_code, int32_t)
{
    _Exit(exit_code);
}
