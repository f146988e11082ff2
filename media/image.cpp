#include "media/image.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <stb_image.h>

#include "host/host.h"

static image_t image_from_stb(unsigned char* pixels, int width, int height, const char* name)
{
    image_t image = {NULL, 0, 0};
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        host_logf(HOST_LOG_ERROR, "Can't load image \"%s\": %s", name, reason ? reason : "unknown error");
        return image;
    }
    image.pixels = (uint32_t*)pixels;
    image.width = width;
    image.height = height;
    return image;
}

// TGA has no checksum, and the decoder reads zeros past the end of a cut
// file: a short TGA would come out as a picture with a black tail. Returns
// whether bytes that look like a TGA end before the picture they declare.
static bool image_tga_is_short(const uint8_t* bytes, size_t size)
{
    if (size >= 8 && memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0)
        return false;
    if (size < 18)
        return false; // too short for a header: the decoder refuses it itself
    const uint32_t colour_map = bytes[1], type = bytes[2];
    const bool rle = type == 9 || type == 10 || type == 11;
    if (colour_map > 1 || !(type == 1 || type == 2 || type == 3 || rle))
        return false;
    const uint64_t map_bytes = colour_map ? (uint64_t)(bytes[5] | bytes[6] << 8) * ((bytes[7] + 7u) / 8u) : 0;
    const uint64_t width = (uint64_t)(bytes[12] | bytes[13] << 8);
    const uint64_t height = (uint64_t)(bytes[14] | bytes[15] << 8);
    const uint64_t pixel_bytes = (bytes[16] + 7u) / 8u;
    uint64_t at = 18 + (uint64_t)bytes[0] + map_bytes;
    const uint64_t pixels = width * height;
    if (!rle)
        return at + pixels * pixel_bytes > size;
    for (uint64_t done = 0; done < pixels;) {
        if (at >= size)
            return true;
        const uint8_t packet = bytes[at++];
        const uint64_t count = (uint64_t)(packet & 0x7F) + 1;
        at += (packet & 0x80) ? pixel_bytes : count * pixel_bytes;
        if (at > size)
            return true;
        done += count;
    }
    return false;
}

// Reads the whole file; null (nothing logged) when it cannot be opened or
// is larger than the decoder takes. An empty file gives 0 bytes.
static uint8_t* image_read_file(const char* path, size_t* size)
{
    *size = 0;
    FILE* file = fopen(path, "rb");
    if (!file)
        return NULL;
    uint8_t* bytes = NULL;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    if (length >= 0 && (unsigned long)length <= (unsigned long)INT_MAX && fseek(file, 0, SEEK_SET) == 0) {
        bytes = (uint8_t*)malloc((size_t)length + 1);
        if (bytes && fread(bytes, 1, (size_t)length, file) != (size_t)length) {
            free(bytes);
            bytes = NULL;
        }
    }
    fclose(file);
    if (bytes)
        *size = (size_t)length;
    return bytes;
}

image_t image_load(const char* path)
{
    size_t size = 0;
    uint8_t* bytes = image_read_file(path, &size);
    if (!bytes) {
        host_logf(HOST_LOG_ERROR, "Can't load image \"%s\": can't fopen", path);
        image_t empty = {NULL, 0, 0};
        return empty;
    }
    image_t image = image_load_memory(bytes, size, path);
    free(bytes);
    return image;
}

image_t image_load_memory(const void* bytes, size_t size, const char* name)
{
    if (!bytes || size == 0 || size > (size_t)INT_MAX) {
        host_logf(HOST_LOG_ERROR, "Can't load image \"%s\": no data", name);
        image_t empty = {NULL, 0, 0};
        return empty;
    }
    if (image_tga_is_short((const uint8_t*)bytes, size)) {
        host_logf(HOST_LOG_ERROR, "Can't load image \"%s\": the file ends before its picture", name);
        image_t empty = {NULL, 0, 0};
        return empty;
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory((const stbi_uc*)bytes, (int)size, &width, &height, &channels, 4);
    return image_from_stb(pixels, width, height, name);
}

void image_free(image_t* image)
{
    if (image->pixels) {
        stbi_image_free(image->pixels);
    }
    image->pixels = NULL;
    image->width = 0;
    image->height = 0;
}
