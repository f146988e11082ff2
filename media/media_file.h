#pragma once
// Whole-file reads shared by the media loaders.
#include <stddef.h>
#include <stdint.h>

// No file of ours comes near this; a larger one is damage or the wrong path.
enum { MEDIA_FILE_MAX_BYTES = 256 * 1024 * 1024 };

// Reads the whole of a regular file byte for byte. Returns malloc'd bytes with
// one extra NUL after the last byte (so text can be used in place) and writes
// the size; returns NULL and logs nothing when it cannot, with *reason (when
// given) a short static text: "can't fopen" (errno tells more), "not a
// regular file", "larger than 256 MB", "out of memory" or "read error".
uint8_t* media_read_file_quiet(const char* path, size_t* size, const char** reason);

// The same, but a failure logs one line naming the file and the reason.
uint8_t* media_read_file(const char* path, size_t* size);
