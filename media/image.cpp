#include "media/image.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <stb_image.h>

#include "host/host_log.h"
#include "media/image_png.h"
#include "media/media_file.h"

typedef enum image_format { IMAGE_FORMAT_OTHER, IMAGE_FORMAT_PNG, IMAGE_FORMAT_TGA } image_format;

static image_t image_refuse(const char* name, const char* reason)
{
    host_logf(HOST_LOG_ERROR, "Can't load image \"%s\": %s", name, reason);
    image_t empty = {NULL, 0, 0};
    return empty;
}

static image_t image_from_stb(unsigned char* pixels, int width, int height, const char* name)
{
    image_t image = {NULL, 0, 0};
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return image_refuse(name, reason ? reason : "unknown error");
    }
    image.pixels = (uint32_t*)pixels;
    image.width = width;
    image.height = height;
    return image;
}

// PNG is known by its signature. TGA has none, so its header has to hold
// together: a colour-map flag of 0 or 1 with an image type that fits it, a
// picture of at least 1 x 1 and a pixel size the decoder knows. The other
// formats stb can read all start with bytes no such header has (a second
// byte above 1), so bytes that pass as TGA here reach the TGA decoder.
static image_format image_detect(const uint8_t* bytes, size_t size)
{
    if (size >= 8 && memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0)
        return IMAGE_FORMAT_PNG;
    if (size < 18)
        return IMAGE_FORMAT_OTHER;
    const uint32_t colour_map = bytes[1], type = bytes[2], bits = bytes[16];
    const uint32_t map_bits = bytes[7];
    const bool known_bits = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    bool fits;
    if (colour_map == 1)
        fits = (type == 1 || type == 9) && (bits == 8 || bits == 16) &&
               (map_bits == 8 || map_bits == 15 || map_bits == 16 || map_bits == 24 || map_bits == 32);
    else
        fits = colour_map == 0 && (type == 2 || type == 3 || type == 10 || type == 11);
    const uint32_t width = bytes[12] | bytes[13] << 8, height = bytes[14] | bytes[15] << 8;
    return fits && known_bits && width > 0 && height > 0 ? IMAGE_FORMAT_TGA : IMAGE_FORMAT_OTHER;
}

// The picture size the header declares, before any pixel is decoded. A PNG
// without its IHDR chunk first reports 0 x 0; the decoder refuses it itself.
static void image_declared_size(const uint8_t* bytes, size_t size, image_format format, uint64_t* width,
                                uint64_t* height)
{
    *width = *height = 0;
    if (format == IMAGE_FORMAT_TGA) {
        *width = (uint64_t)(bytes[12] | bytes[13] << 8);
        *height = (uint64_t)(bytes[14] | bytes[15] << 8);
    } else if (size >= 24 && memcmp(bytes + 12, "IHDR", 4) == 0) {
        const uint8_t* p = bytes + 16;
        *width = image_png_be32(p);
        *height = image_png_be32(p + 4);
    }
}

// TGA has no checksum, and the decoder reads zeros past the end of a cut
// file: a short TGA would come out as a picture with a black tail. Returns
// whether a TGA (as image_detect found it) ends before the picture it declares.
static bool image_tga_is_short(const uint8_t* bytes, size_t size)
{
    const uint32_t type = bytes[2];
    const bool rle = type == 9 || type == 10 || type == 11;
    const uint64_t map_bytes = bytes[1] ? (uint64_t)(bytes[5] | bytes[6] << 8) * ((bytes[7] + 7u) / 8u) : 0;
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

image_t image_load(const char* path)
{
    size_t size = 0;
    const char* reason = "";
    uint8_t* bytes = media_read_file_quiet(path, &size, &reason);
    if (!bytes)
        return image_refuse(path, reason);
    image_t image = image_load_memory(bytes, size, path);
    free(bytes);
    return image;
}

image_t image_load_memory(const void* bytes, size_t size, const char* name)
{
    if (!bytes || size == 0 || size > (size_t)INT_MAX)
        return image_refuse(name, "no data");
    const uint8_t* data = (const uint8_t*)bytes;
    const image_format format = image_detect(data, size);
    if (format == IMAGE_FORMAT_OTHER)
        return image_refuse(name, "not a PNG or TGA picture");
    uint64_t width = 0, height = 0;
    image_declared_size(data, size, format, &width, &height);
    if (width * height > (uint64_t)IMAGE_MAX_PIXELS) {
        host_logf(HOST_LOG_ERROR, "Can't load image \"%s\": %llu x %llu pixels is more than %d x %d", name,
                  (unsigned long long)width, (unsigned long long)height, IMAGE_MAX_SIDE, IMAGE_MAX_SIDE);
        image_t empty = {NULL, 0, 0};
        return empty;
    }
    if (format == IMAGE_FORMAT_TGA && image_tga_is_short(data, size))
        return image_refuse(name, "the file ends before its picture");
    const char* problem = format == IMAGE_FORMAT_PNG ? image_png_problem(data, size) : NULL;
    if (problem)
        return image_refuse(name, problem);
    int decoded_width = 0, decoded_height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(data, (int)size, &decoded_width, &decoded_height, &channels, 4);
    return image_from_stb(pixels, decoded_width, decoded_height, name);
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
