// The television frame's run-length streams: the first byte says where the
// grey stream ends and the alpha stream begins.
#include <stdint.h>
#include <stdlib.h>

#include "display/frame_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint8_t* frame = (uint8_t*)malloc(CRTSIM_FRAME_BYTES);
    if (size < 1 || !frame)
        return 0;
    const size_t rest = size - 1;
    const size_t split = rest * data[0] / 255;
    crtsim_decode_frame_runs(frame, data + 1, split, data + 1 + split, rest - split);
    return 0;
}
