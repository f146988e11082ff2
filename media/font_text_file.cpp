/*
 * Loads text files and normalises their line ends in place, handing back a heap string the caller
 * frees.
 */
#include <stdlib.h>

#include "host/host_log.h"
#include "media/font.h"
#include "media/media_file.h"

char* font_text_from_bytes(uint8_t* bytes, size_t size)
{
    // Text mode on the original platform turns CR LF into one line end.
    size_t out = 0;
    // out never passes i, so no unread byte is overwritten; a CR without an LF after it is kept.
    for (size_t i = 0; i < size; i++) {
        if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n') {
            continue;
        }
        bytes[out++] = bytes[i];
    }
    bytes[out] = 0;
    return (char*)bytes;
}

char* font_read_text(const char* path)
{
    size_t size = 0;
    uint8_t* bytes = media_read_file(path, &size);
    if (!bytes) {
        char* empty = (char*)calloc(1, 1);
        return empty;
    }
    if (size == 0)
        host_logf(HOST_LOG_WARNING, "Text \"%s\" is empty", path);
    return font_text_from_bytes(bytes, size);
}
