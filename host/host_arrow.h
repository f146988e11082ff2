#pragma once
// The pointer image used when the system's own arrow cannot be read.
#include <stdint.h>

enum { HOST_ARROW_WIDTH = 11, HOST_ARROW_HEIGHT = 16 };

// Fills 11 x 16 pixels in pixel-buffer order; hot spot (0, 0).
void host_arrow_pixels(uint32_t pixels[HOST_ARROW_WIDTH * HOST_ARROW_HEIGHT]);
