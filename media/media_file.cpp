/*
 * Loads a whole file into one malloc'd, NUL-terminated buffer that the caller frees; the quiet
 * reader does the work and reports a failure as static text, which the other function turns into a
 * log line.
 */
#include "media/media_file.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "host/host_log.h"

// media_read_file compares this by address, so the reader must hand out this very array and not
// another literal with the same text.
static const char media_cant_open[] = "can't fopen";

uint8_t* media_read_file_quiet(const char* path, size_t* size, const char** reason)
{
    const char* unused;
    if (!reason)
        reason = &unused;
    *size = 0;
    FILE* file = fopen(path, "rb");
    if (!file) {
        *reason = media_cant_open;
        return NULL;
    }
    // The size comes from the file system, not from seeking: a directory
    // opens on some systems and then reports any length at all.
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = "not a regular file";
        fclose(file);
        return NULL;
    }
    if (info.st_size < 0 || (uint64_t)info.st_size > (uint64_t)MEDIA_FILE_MAX_BYTES) {
        *reason = "larger than 256 MB";
        fclose(file);
        return NULL;
    }
    const size_t length = (size_t)info.st_size;
    // The extra byte holds the NUL and lets an empty file succeed: it yields a one-byte buffer
    // with size 0, not NULL.
    uint8_t* bytes = (uint8_t*)malloc(length + 1);
    if (!bytes) {
        *reason = "out of memory";
        fclose(file);
        return NULL;
    }
    const size_t got = fread(bytes, 1, length, file);
    fclose(file);
    // A file that shrinks after fstat is refused here.
    if (got != length) {
        *reason = "read error";
        free(bytes);
        return NULL;
    }
    bytes[got] = 0;
    *size = got;
    return bytes;
}

uint8_t* media_read_file(const char* path, size_t* size)
{
    const char* reason = "";
    uint8_t* bytes = media_read_file_quiet(path, size, &reason);
    if (!bytes && reason == media_cant_open)
        host_logf(HOST_LOG_ERROR, "Can't open \"%s\": %s", path, strerror(errno));
    else if (!bytes)
        host_logf(HOST_LOG_ERROR, "Can't read \"%s\": %s", path, reason);
    return bytes;
}
