#include "media/image.h"

#include <limits.h>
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

image_t image_load(const char* path)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path, &width, &height, &channels, 4);
    return image_from_stb(pixels, width, height, path);
}

image_t image_load_memory(const void* bytes, size_t size, const char* name)
{
    if (!bytes || size == 0 || size > (size_t)INT_MAX) {
        host_logf(HOST_LOG_ERROR, "Can't load image \"%s\": no data", name);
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
