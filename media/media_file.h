#pragma once
// Whole-file reads shared by the media loaders.
#include <stddef.h>
#include <stdint.h>

// Reads the whole file byte for byte. Returns malloc'd bytes with one extra
// NUL after the last byte (so text can be used in place) and writes the size;
// returns NULL (and logs one line naming the file and the reason) when the
// file cannot be opened or read.
uint8_t* media_read_file(const char* path, size_t* size);
