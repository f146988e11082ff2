#pragma once
// Pictures the menu's screens index directly, loaded with a size guarantee.
#include <stdint.h>

#include "media/image.h"

// Loads `path` with four channels. When the file is missing or unreadable
// (image_load has logged it) or smaller than min_width x min_height (one line
// is logged here), a black picture of exactly min_width x min_height stands
// in, so drawing code may index it without checks. Returns false when the
// stand-in was used; the picture is released with image_free either way.
bool menu_image_load(image_t* image, const char* path, int32_t min_width, int32_t min_height);
