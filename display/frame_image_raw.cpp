/*
 * Returns the compiled-in array itself, not a copy; callers must not free it.
 */
#include "display/frame_image.h"

const void* crtsim_frame_raw_image(void)
{
    return crtsim_frame_raw;
}
