// YM5 writer for our own tunes: header, texts, interleaved registers, "End!".
#include "ym/ym5_write.h"

#include <stdlib.h>
#include <string.h>

// Stores the low `bytes` bytes of v, high byte first, and returns the position after them so that
// calls can be chained: 50 in two bytes becomes 00 32 hex.
static uint8_t* put_be(uint8_t* p, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; i--)
        *p++ = (uint8_t)(v >> (8 * i));
    return p;
}

uint8_t* ym5_write(const uint8_t* frames, uint32_t count, uint32_t frame_rate, uint32_t clock, uint32_t loop_frame,
                   const char* name, const char* author, const char* comment, size_t* size)
{
    // The rate must fit the two-byte header field, hence the 0xFFFF limit.
    if (!frames || count == 0 || frame_rate == 0 || frame_rate > 0xFFFF || !size)
        return NULL;
    if (loop_frame >= count)
        loop_frame = 0;
    // A missing text still writes its terminating zero, since the decoder looks for three of them.
    const char* texts[3] = {name ? name : "", author ? author : "", comment ? comment : ""};
    size_t text_bytes = 0;
    for (int i = 0; i < 3; i++)
        text_bytes += strlen(texts[i]) + 1;
    // The fixed header takes 12+4+4+2+4+2+4+2 = 34 bytes and the end marker 4. The writes below
    // advance p unchecked, so a changed field must change this sum too. 100 frames without texts
    // need 34+3+1600+4 = 1641 bytes.
    size_t total = 34 + text_bytes + (size_t)count * 16 + 4;
    uint8_t* out = (uint8_t*)malloc(total);
    if (!out)
        return NULL;
    uint8_t* p = out;
    memcpy(p, "YM5!LeOnArD!", 12);
    p += 12;
    p = put_be(p, count, 4);
    p = put_be(p, 1, 4); // attributes: register data interleaved
    p = put_be(p, 0, 2); // digidrums
    p = put_be(p, clock, 4);
    p = put_be(p, frame_rate, 2);
    p = put_be(p, loop_frame, 4);
    p = put_be(p, 0, 2); // extra data
    for (int i = 0; i < 3; i++) {
        size_t n = strlen(texts[i]) + 1;
        memcpy(p, texts[i], n);
        p += n;
    }
    // Register by register: long runs of equal bytes pack far better.
    for (int r = 0; r < 16; r++)
        for (uint32_t f = 0; f < count; f++)
            *p++ = frames[(size_t)f * 16 + r];
    memcpy(p, "End!", 4);
    *size = total;
    return out;
}

void ym_free(void* buffer)
{
    free(buffer);
}
