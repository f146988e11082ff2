/*
 * Loads a picture and swaps in a black one when it is missing or too small.
 */
#include "menu/menu_image.h"

#include <stdlib.h>

#include "host/host.h"

bool menu_image_load(image_t* image, const char* path, int32_t min_width, int32_t min_height)
{
    *image = image_load(path);
    if (image->pixels && image->width >= min_width && image->height >= min_height)
        return true;
    if (image->pixels)
        host_logf(HOST_LOG_ERROR, "Picture \"%s\" is %d x %d, smaller than %d x %d: shown black", path,
                  (int)image->width, (int)image->height, (int)min_width, (int)min_height);
    image_free(image);
    // image_free hands pixels to stb's release, which is free().
    image->pixels = (uint32_t*)calloc((size_t)min_width * (size_t)min_height, sizeof(uint32_t));
    // If calloc fails, pixels is null and the size 0 x 0, so callers must still test pixels before
    // indexing, as menu_clouds_ready does.
    image->width = image->pixels ? min_width : 0;
    image->height = image->pixels ? min_height : 0;
    return false;
}
