/*
 * Finds a DATA resource of the running executable by number and returns a pointer into the loaded
 * module, not to be freed; failure gives null and size 0.
 */
#include <windows.h>

#include "host/host_resource.h"

const uint8_t* host_data_resource(int32_t id, uint32_t* size)
{
    *size = 0;
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "DATA");
    if (!found)
        return nullptr;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const DWORD bytes = SizeofResource(nullptr, found);
    const void* locked = loaded ? LockResource(loaded) : nullptr;
    if (!locked || bytes == 0)
        return nullptr;
    *size = (uint32_t)bytes;
    return (const uint8_t*)locked;
}
