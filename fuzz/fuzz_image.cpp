// Pictures from memory as every menu screen loads them (image_load ends
// here): whatever comes back is either empty or exactly width x height
// pixels within the size limit, each of which is read.
#include <stdint.h>
#include <stdlib.h>

#include "media/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    image_t image = image_load_memory(data, size, "fuzz.png");
    if (image.pixels) {
        if (image.width <= 0 || image.height <= 0 || (int64_t)image.width * image.height > IMAGE_MAX_PIXELS)
            abort();
        uint32_t sum = 0;
        for (size_t i = 0; i < (size_t)image.width * (size_t)image.height; i++)
            sum += image.pixels[i];
        volatile uint32_t keep = sum;
        (void)keep;
    } else if (image.width || image.height) {
        abort();
    }
    image_free(&image);
    return 0;
}
