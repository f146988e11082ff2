#pragma once
// Pictures of the menu's screens, loaded with the size each screen needs.
#include <stdint.h>

#include "media/image.h"

// Loads `path` with four channels. When the file is missing or unreadable
// (image_load has logged it) or smaller than min_width x min_height (one line
// is logged here), a black picture of exactly min_width x min_height stands
// in, so drawing code may index it without checks. Returns false when the
// stand-in was used; the picture is released with image_free either way.
bool menu_image_load(image_t* image, const char* path, int32_t min_width, int32_t min_height);
// Loads a picture that is only read through image_pixel, which clips, so any
// size is safe: one smaller than min_width x min_height logs one line naming
// it and is kept (what lies outside it reads as 0). Returns false when it is
// smaller or could not be loaded (image_load has logged that).
bool menu_image_load_clipped(image_t* image, const char* path, int32_t min_width, int32_t min_height);
// Loads a picture that is drawn clipped into a room of width x height: one
// larger logs one line naming it and is kept (it shows cut). Returns false
// when it is larger or could not be loaded (image_load has logged that).
bool menu_image_load_fitting(image_t* image, const char* path, int32_t width, int32_t height);
