// The menu's picture loaders, which read files: the input is written to a
// scratch file and loaded as a cloud texture (with its size guarantee, then
// indexed as the background indexes it) and as a logo with its back picture.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "menu/main/menu_background.h"
#include "menu/common/menu_image.h"
#include "menu/main/menu_logo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static char path[256];
    if (!path[0]) {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        snprintf(path, sizeof path, "%s/morvane_fuzz_picture_%d", dir, (int)getpid());
    }
    FILE* file = fopen(path, "wb");
    if (!file)
        return 0;
    const bool written = fwrite(data, 1, size, file) == size;
    if (fclose(file) != 0 || !written)
        return 0;

    image_t clouds;
    menu_image_load(&clouds, path, MENU_CLOUD_SIZE, MENU_CLOUD_SIZE);
    uint32_t sum = 0;
    for (int32_t y = 0; y < MENU_CLOUD_SIZE; y++)
        for (int32_t x = 0; x < MENU_CLOUD_SIZE; x++)
            sum += clouds.pixels[(size_t)(y & 255) * (size_t)clouds.width + (size_t)(x & 255)];
    volatile uint32_t keep = sum;
    (void)keep;
    image_free(&clouds);

    menu_logo_t logo = menu_logo_load(path, path, 0);
    // The drawing code reads both pictures at the logo's size.
    if (logo.pixels && logo.back_pixels) {
        const size_t last = (size_t)logo.width * (size_t)logo.height - 1;
        volatile uint32_t both = logo.pixels[last] ^ logo.back_pixels[last];
        (void)both;
    }
    menu_logo_free(&logo);
    unlink(path);
    return 0;
}
