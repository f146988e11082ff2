// The sound device on DirectSound 8, loaded by name from dsound.dll: one
// looping secondary buffer with position notifications at its start and its
// middle. The stream itself (mixing thread, halves, callbacks) is the shared
// one of host_sound.cpp.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
#include <stdlib.h>
#include <string.h>

#include "host/win32/host_win32.h"

typedef HRESULT(WINAPI* host_direct_sound_create_fn)(LPCGUID device, LPDIRECTSOUND8* result, LPUNKNOWN outer);

// The interface ids, spelled out so that no GUID library has to be linked.
static const GUID host_iid_direct_sound_buffer8 = {
    0x6825a449, 0x7524, 0x4d82, {0x92, 0x0f, 0x50, 0xe3, 0x6a, 0xb3, 0xab, 0x1e}};
static const GUID host_iid_direct_sound_notify = {
    0xb0210783, 0x89cd, 0x11d0, {0xaf, 0x08, 0x00, 0xa0, 0xc9, 0x25, 0xcd, 0x16}};

enum {
    // The description's size without the 3D-algorithm identifier: 20 bytes
    // on 32-bit x86, 24 on 64-bit (the format pointer is aligned to 8).
    HOST_DSBUFFERDESC_SIZE = sizeof(DSBUFFERDESC1),
    // DSBCAPS_GLOBALFOCUS keeps the sound audible while another window has the focus. The two
    // control flags are preconditions: without them the notification positions and SetVolume would
    // be refused.
    HOST_DSOUND_BUFFER_FLAGS =
        DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLVOLUME,
    HOST_DSOUND_MAX_BYTES = DSBSIZE_MAX,
};
static_assert(HOST_DSOUND_BUFFER_FLAGS == 0x18180, "DirectSound buffer flags");
#if !defined(_WIN64)
// Five fields of 4 bytes each: size, flags, buffer bytes, a reserved word and the format pointer.
static_assert(HOST_DSBUFFERDESC_SIZE == 20, "DirectSound buffer description size");
#endif

// Keeps the library beside the device, because the device's code lives in dsound.dll and needs it
// loaded for as long as the device exists.
typedef struct host_win32_sound_device_t {
    HMODULE library;
    IDirectSound8* device;
} host_win32_sound_device_t;

// Each failing step releases what the earlier ones obtained and returns its own code, with *result
// left null. Running out of memory for the record shares the code for a missing device. On success
// the caller owns the record and gives it back through host_win32_sound_device_release.
static int32_t host_win32_sound_device_open(host_t* host, void** result)
{
    *result = nullptr;
    HMODULE library = LoadLibraryA("dsound.dll");
    if (!library)
        return HOST_SOUND_DEVICE_NO_LIBRARY;
    host_direct_sound_create_fn create = host_win32_proc<host_direct_sound_create_fn>(library, "DirectSoundCreate8");
    if (!create) {
        FreeLibrary(library);
        return HOST_SOUND_DEVICE_NO_ENTRY;
    }
    IDirectSound8* device = nullptr;
    if (FAILED(create(nullptr, &device, nullptr)) || !device) {
        FreeLibrary(library);
        return HOST_SOUND_DEVICE_NO_DEVICE;
    }
    HWND window = host->platform ? host->platform->window : nullptr;
    if (FAILED(device->SetCooperativeLevel(window, DSSCL_NORMAL))) {
        device->Release();
        FreeLibrary(library);
        return HOST_SOUND_DEVICE_NO_COOPERATION;
    }
    host_win32_sound_device_t* record = (host_win32_sound_device_t*)calloc(1, sizeof *record);
    if (!record) {
        device->Release();
        FreeLibrary(library);
        return HOST_SOUND_DEVICE_NO_DEVICE;
    }
    record->library = library;
    record->device = device;
    *result = record;
    return HOST_SOUND_DEVICE_OK;
}

static void host_win32_sound_device_release(void* pointer)
{
    host_win32_sound_device_t* record = (host_win32_sound_device_t*)pointer;
    // The device has to go before the library that contains its code.
    record->device->Release();
    FreeLibrary(record->library);
    free(record);
}

// Returns a stopped buffer that the caller owns, or null after releasing whatever was already
// obtained. The buffer keeps the handles of both signals, so these must outlive it.
static void* host_win32_sound_buffer_create(void* pointer, int32_t frames, sys_signal_t* at_start,
                                            sys_signal_t* at_middle)
{
    host_win32_sound_device_t* record = (host_win32_sound_device_t*)pointer;
    // Two frames are the least that give each half one frame. The upper limit is divided down
    // instead of multiplying frames, so the byte count below can neither overflow nor exceed what
    // DirectSound accepts.
    if (frames < 2 || frames > HOST_DSOUND_MAX_BYTES / HOST_SOUND_FRAME_BYTES)
        return nullptr;
    WAVEFORMATEX format;
    memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = HOST_SOUND_RATE;
    format.wBitsPerSample = 16;
    // PCM requires channels times bytes per sample here, 2 * 2 = 4, and the byte rate below must
    // be the sample rate times this value.
    format.nBlockAlign = HOST_SOUND_FRAME_BYTES;
    format.nAvgBytesPerSec = HOST_SOUND_RATE * HOST_SOUND_FRAME_BYTES;
    format.cbSize = 0;

    DSBUFFERDESC description;
    memset(&description, 0, sizeof description);
    description.dwSize = HOST_DSBUFFERDESC_SIZE;
    description.dwFlags = HOST_DSOUND_BUFFER_FLAGS;
    description.dwBufferBytes = (DWORD)frames * HOST_SOUND_FRAME_BYTES;
    description.lpwfxFormat = &format;

    IDirectSoundBuffer* first = nullptr;
    if (FAILED(record->device->CreateSoundBuffer(&description, &first, nullptr)) || !first)
        return nullptr;
    IDirectSoundBuffer8* buffer = nullptr;
    const HRESULT asked = first->QueryInterface(host_iid_direct_sound_buffer8, (void**)&buffer);
    // The queried interface holds its own reference, so the first one can be released whether or
    // not the query succeeded.
    first->Release();
    if (FAILED(asked) || !buffer)
        return nullptr;
    IDirectSoundNotify* notify = nullptr;
    if (FAILED(buffer->QueryInterface(host_iid_direct_sound_notify, (void**)&notify)) || !notify) {
        buffer->Release();
        return nullptr;
    }
    DSBPOSITIONNOTIFY positions[2];
    positions[0].dwOffset = 0;
    positions[0].hEventNotify = (HANDLE)at_start->handle;
    // The play cursor passes this point when it has finished the first half, and offset 0 when it
    // wraps after the second. A buffer of 4000 bytes signals at 0 and 2000.
    positions[1].dwOffset = description.dwBufferBytes / 2;
    positions[1].hEventNotify = (HANDLE)at_middle->handle;
    // Positions can only be set while the buffer is stopped, so this has to happen before
    // host_win32_sound_buffer_play.
    notify->SetNotificationPositions(2, positions);
    notify->Release();
    return buffer;
}

// The untyped pointer was made from an IDirectSoundBuffer8*, so it must be cast back to exactly
// that type and to no other interface.
static IDirectSoundBuffer8* host_win32_buffer(void* pointer)
{
    return (IDirectSoundBuffer8*)pointer;
}

static void host_win32_sound_buffer_release(void* buffer)
{
    host_win32_buffer(buffer)->Stop();
    host_win32_buffer(buffer)->Release();
}

static int32_t host_win32_sound_buffer_play(void* buffer)
{
    IDirectSoundBuffer8* b = host_win32_buffer(buffer);
    // Starting from offset 0 keeps the halves and their two signals in step from the first lap.
    b->SetCurrentPosition(0);
    return SUCCEEDED(b->Play(0, 0, DSBPLAY_LOOPING));
}

static int32_t host_win32_sound_buffer_position(void* buffer, int32_t* play_bytes)
{
    DWORD play = 0;
    // Only the play cursor is asked for, not the write cursor. On failure *play_bytes keeps its
    // old value.
    if (FAILED(host_win32_buffer(buffer)->GetCurrentPosition(&play, nullptr)))
        return 0;
    *play_bytes = (int32_t)play;
    return 1;
}

static int32_t host_win32_sound_buffer_lock(void* buffer, int32_t offset, int32_t bytes, void** area1, int32_t* bytes1,
                                            void** area2, int32_t* bytes2)
{
    DWORD length1 = 0, length2 = 0;
    // A range that runs past the end comes back in two pieces. In a buffer of 4000 bytes, 2000
    // bytes from offset 3000 give 1000 at the end and 1000 at the start; otherwise the second
    // piece is null with length 0.
    const HRESULT result =
        host_win32_buffer(buffer)->Lock((DWORD)offset, (DWORD)bytes, area1, &length1, area2, &length2, 0);
    // A lost buffer is reported apart from other failures because host_win32_sound_buffer_restore
    // can bring it back.
    if (result == DSERR_BUFFERLOST)
        return HOST_SOUND_LOCK_LOST;
    if (FAILED(result))
        return HOST_SOUND_LOCK_FAILED;
    *bytes1 = (int32_t)length1;
    *bytes2 = (int32_t)length2;
    return HOST_SOUND_LOCK_OK;
}

// Takes the same addresses that the lock returned, with the number of bytes written in each piece.
static int32_t host_win32_sound_buffer_unlock(void* buffer, void* area1, int32_t bytes1, void* area2, int32_t bytes2)
{
    return SUCCEEDED(host_win32_buffer(buffer)->Unlock(area1, (DWORD)bytes1, area2, (DWORD)bytes2));
}

static int32_t host_win32_sound_buffer_restore(void* buffer)
{
    // This recovers the buffer's memory but not its contents, which have to be written again.
    return SUCCEEDED(host_win32_buffer(buffer)->Restore());
}

static int32_t host_win32_sound_buffer_set_volume(void* buffer, int32_t volume)
{
    // The volume is in hundredths of a decibel: 0 is full volume, -600 is 6 dB quieter, and -10000
    // is silence.
    return SUCCEEDED(host_win32_buffer(buffer)->SetVolume((LONG)volume));
}

// The entries are matched by position, so their order must follow the members of
// host_sound_device_ops_t.
static const host_sound_device_ops_t host_win32_sound_ops = {
    host_win32_sound_device_open,       host_win32_sound_device_release, host_win32_sound_buffer_create,
    host_win32_sound_buffer_release,    host_win32_sound_buffer_play,    host_win32_sound_buffer_position,
    host_win32_sound_buffer_lock,       host_win32_sound_buffer_unlock,  host_win32_sound_buffer_restore,
    host_win32_sound_buffer_set_volume,
};

const host_sound_device_ops_t* host_platform_sound_ops(void)
{
    return &host_win32_sound_ops;
}

// With the device released, ExitProcess ends the process the ordinary way,
// the libraries' detach handlers included. While a release is still stuck
// inside the audio stack, its thread holds that stack's locks: ExitProcess
// would stop it there and then run the same stack's detach handlers, which
// may wait for those locks for ever. TerminateProcess runs no handlers.
void host_platform_end_process(int32_t exit_code, int32_t sound_released)
{
    if (!sound_released)
        TerminateProcess(GetCurrentProcess(), (UINT)exit_code);
    ExitProcess((UINT)exit_code);
}
