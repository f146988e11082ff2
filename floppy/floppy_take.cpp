// The launcher's step: an image file in, its AUTO program out as a file of
// its own.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "floppy/floppy.h"
#include "floppy/floppy_internal.h"

namespace {

// Reads at most FLOPPY_MAX_IMAGE_BYTES + 1 bytes, so a larger file is seen
// as larger without being read whole.
uint8_t* read_image(const char* path, size_t* size, char* reason, size_t reason_size)
{
    *size = 0;
    FILE* f = fopen(path, "rb");
    if (!f) {
        floppy_reason(reason, reason_size, "can't open the image");
        return nullptr;
    }
    const size_t capacity = (size_t)FLOPPY_MAX_IMAGE_BYTES + 1;
    uint8_t* bytes = (uint8_t*)malloc(capacity);
    size_t got = 0;
    if (bytes) {
        size_t n;
        // fread may deliver less than asked, so the loop runs until it returns 0. That means end
        // of file or an error, and ferror tells the two apart while the file is still open.
        while (got < capacity && (n = fread(bytes + got, 1, capacity - got, f)) > 0)
            got += n;
    }
    const bool failed = !bytes || ferror(f);
    fclose(f);
    if (failed) {
        free(bytes);
        floppy_reason(reason, reason_size, bytes ? "can't read the image" : "out of memory");
        return nullptr;
    }
    *size = got;
    // The caller frees the buffer. An empty file still gives a non-null pointer with size 0, so
    // the caller's size check has to turn it down.
    return bytes;
}

} // namespace

// On failure program_path is left as an empty string if it has room for one. out_folder must not
// be null, and the folder must already exist, since nothing here creates it.
bool floppy_take_auto_program(const char* image_path, const char* out_folder, char* program_path,
                              size_t program_path_size, char* reason, size_t reason_size)
{
    if (program_path && program_path_size)
        program_path[0] = 0;
    size_t image_size = 0;
    uint8_t* image = read_image(image_path, &image_size, reason, reason_size);
    if (!image)
        return false;
    if (image_size > FLOPPY_MAX_IMAGE_BYTES || image_size < FLOPPY_MIN_IMAGE_BYTES ||
        image_size % FLOPPY_SECTOR_BYTES != 0) {
        free(image);
        floppy_reason(reason, reason_size, "not an Atari floppy image: not the size of a floppy");
        return false;
    }
    floppy_entry_t entry;
    char name[FLOPPY_NAME_BYTES];
    size_t size = 0;
    uint8_t* program = floppy_find_auto_program(image, image_size, &entry, name, &size, reason, reason_size);
    // The program is an allocation of its own that outlives the image, so each path below has to
    // free it.
    free(image);
    if (!program)
        return false;

    const size_t folder_length = strlen(out_folder);
    const bool has_separator =
        folder_length > 0 && (out_folder[folder_length - 1] == '/' || out_folder[folder_length - 1] == '\\');
    const int length = snprintf(program_path, program_path_size, "%s%s%s", out_folder, has_separator ? "" : "/", name);
    // snprintf returns the length the whole path needs without its terminator, so a result equal
    // to the buffer size is already cut short: "out/GAME.PRG" is 12 characters and needs 13 bytes.
    if (length < 0 || (size_t)length >= program_path_size) {
        free(program);
        if (program_path && program_path_size)
            program_path[0] = 0;
        floppy_reason(reason, reason_size, "path too long");
        return false;
    }
    FILE* f = fopen(program_path, "wb");
    bool written = f && fwrite(program, 1, size, f) == size;
    // Buffered bytes may reach the disk only here, so a failing fclose counts as a failed write.
    if (f && fclose(f) != 0)
        written = false;
    free(program);
    if (!written) {
        // Only a file opened here is removed; after a failed fopen, whatever stands at that path
        // stays.
        if (f)
            remove(program_path);
        program_path[0] = 0;
        floppy_reason(reason, reason_size, "can't write the program");
        return false;
    }
    return true;
}
