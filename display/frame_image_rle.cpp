/*
 * Unpacks the compiled-in grey and alpha streams into destination, reporting no result.
 */
#include "display/frame_image.h"

void crtsim_decode_frame_image(void* destination)
{
    crtsim_decode_frame_runs(destination, crtsim_frame_grey_runs, crtsim_frame_grey_runs_size, crtsim_frame_alpha_runs,
                             crtsim_frame_alpha_runs_size);
}
