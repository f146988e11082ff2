#include "media/media_file.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/host.h"

uint8_t* media_read_file(const char* path, size_t* size)
{
    *size = 0;
    FILE* file = fopen(path, "rb");
    if (!file) {
        host_logf(HOST_LOG_ERROR, "Can't open \"%s\": %s", path, strerror(errno));
        return NULL;
    }
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0) {
        length = ftell(file);
    }
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0) {
        host_logf(HOST_LOG_ERROR, "Can't read \"%s\": not a seekable file", path);
        fclose(file);
        return NULL;
    }
    uint8_t* bytes = (uint8_t*)malloc((size_t)length + 1);
    if (!bytes) {
        host_logf(HOST_LOG_ERROR, "Can't read \"%s\": out of memory for %ld bytes", path, length);
        fclose(file);
        return NULL;
    }
    size_t got = fread(bytes, 1, (size_t)length, file);
    fclose(file);
    if (got != (size_t)length) {
        host_logf(HOST_LOG_ERROR, "Can't read \"%s\": got %zu of %ld bytes", path, got, length);
        free(bytes);
        return NULL;
    }
    bytes[got] = 0;
    *size = got;
    return bytes;
}
