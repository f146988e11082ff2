/*
 * Loads a picture with image_load, then holds its size against what the screen asked for. The
 * three loaders differ in what becomes of a picture of the wrong size: the first releases it and
 * puts a black one in its place, while the other two keep it. A false result from those two
 * therefore does not mean that the picture is empty.
 */
#include "menu/common/menu_image.h"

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
    // Reached after a failed load too. A picture that is too small must be released before its
    // pointer is overwritten below.
    image_free(image);
    // image_free hands pixels to stb's release, which is free().
    image->pixels = (uint32_t*)calloc((size_t)min_width * (size_t)min_height, sizeof(uint32_t));
    // Without memory the size becomes 0 x 0, so it still agrees with the null pixels.
    image->width = image->pixels ? min_width : 0;
    image->height = image->pixels ? min_height : 0;
    return false;
}

bool menu_image_load_clipped(image_t* image, const char* path, int32_t min_width, int32_t min_height)
{
    *image = image_load(path);
    if (image_is_empty(image))
        return false;
    if (image->width >= min_width && image->height >= min_height)
        return true;
    host_logf(HOST_LOG_WARNING, "Picture \"%s\" is %d x %d, smaller than %d x %d: what it lacks stays blank", path,
              (int)image->width, (int)image->height, (int)min_width, (int)min_height);
    return false;
}

bool menu_image_load_fitting(image_t* image, const char* path, int32_t width, int32_t height)
{
    *image = image_load(path);
    if (image_is_empty(image))
        return false;
    if (image->width <= width && image->height <= height)
        return true;
    host_logf(HOST_LOG_WARNING, "Picture \"%s\" is %d x %d, larger than its room of %d x %d: it shows cut", path,
              (int)image->width, (int)image->height, (int)width, (int)height);
    return false;
}
