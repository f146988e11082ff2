// Atari ST floppy images: the parameter block, the root folder and AUTO,
// every file's cluster chain and the AUTO program's safe name. An input
// shorter than the disk its boot sector declares is also tried padded with
// zeros to that size, so that small inputs reach the folders and chains of a
// whole 720 KB disk.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "floppy/floppy.h"

namespace {

void read_every_file(const floppy_volume_t* volume, const char* folder)
{
    floppy_entry_t entries[32];
    size_t count = 0;
    char reason[64];
    if (!floppy_volume_list(volume, folder, entries, 32, &count, reason, sizeof reason))
        return;
    for (size_t i = 0; i < count; i++) {
        size_t size = 0;
        uint8_t* data = floppy_volume_read(volume, &entries[i], &size, reason, sizeof reason);
        if (data && size)
            data[size - 1] ^= 1; // every byte returned is ours to touch
        free(data);
        if ((entries[i].attributes & 0x10) && !folder)
            read_every_file(volume, entries[i].name);
    }
}

void read_image(const uint8_t* image, size_t size)
{
    floppy_entry_t entry;
    char name[FLOPPY_NAME_BYTES];
    char reason[64];
    size_t program_size = 0;
    uint8_t* program = floppy_find_auto_program(image, size, &entry, name, &program_size, reason, sizeof reason);
    if (program) {
        for (const char* p = name; *p; p++)
            if (*p == '/' || *p == '\\' || (p[0] == '.' && p[1] == '.'))
                abort(); // a safe name never leaves its folder
        program[program_size - 1] ^= 1;
    }
    free(program);
    floppy_volume_t volume;
    if (floppy_volume_open(&volume, image, size, reason, sizeof reason))
        read_every_file(&volume, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    read_image(data, size);
    if (size < 0x20)
        return 0;
    const size_t declared =
        ((size_t)data[0x0B] | (size_t)data[0x0C] << 8) * ((size_t)data[0x13] | (size_t)data[0x14] << 8);
    if (declared > size && declared <= FLOPPY_MAX_IMAGE_BYTES) {
        // One buffer for every run (a fresh 2 MB each time would slow the
        // fuzzer down many times over), with the image at its very end so a
        // read past the image still meets the allocation's end.
        static std::vector<uint8_t> room(FLOPPY_MAX_IMAGE_BYTES);
        uint8_t* padded = room.data() + room.size() - declared;
        memcpy(padded, data, size);
        memset(padded + size, 0, declared - size);
        read_image(padded, declared);
    }
    return 0;
}
