// LHA archives: header, depacking and CRC check of the first member. Bytes
// without an -lh5- header are depacked as a bare stream instead, into as
// many bytes as their first two declare.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "ym/lh5.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lh5_member_t member;
    const char* error = "";
    if (lh5_read_header(data, size, &member, &error) != LH5_NOT_LHA) {
        uint8_t* out = lh5_extract(data, size, &member, &error);
        if (out && member.size)
            out[member.size - 1] ^= 1; // the whole member is ours to touch
        lh5_free(out);
        return 0;
    }
    if (size < 2)
        return 0;
    const size_t out_size = (size_t)data[0] | (size_t)data[1] << 8;
    uint8_t* out = (uint8_t*)malloc(out_size ? out_size : 1);
    if (out)
        lh5_depack(data + 2, size - 2, out, out_size, &error);
    free(out);
    return 0;
}
