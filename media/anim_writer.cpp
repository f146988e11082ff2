/*
 * Encodes frames of 9-bit colour values as difference records and collects them in a growing
 * buffer that can be written to disk. anim_encode_record measures the run list with
 * anim_run_bytes, reserves room, then has anim_emit write the record; both passes walk the frame
 * through anim_next_stretch and must be given the same arguments. A record is a 16-bit run-list
 * length, low byte first, then (skip, take) byte pairs, then the taken values packed 9 bits each.
 * The writer keeps the previous frame, so frames have to be added in playing order.
 */
#include "media/anim_writer.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/host_log.h"

// A pair takes two bytes and the length field has 16 bits, so the longest run list is 32767 pairs.
enum { ANIM_MAX_RUN_BYTES = 65534 };

static bool anim_bytes_reserve(anim_bytes_t* bytes, size_t more)
{
    if (bytes->capacity - bytes->size >= more) {
        return true;
    }
    // Capacity doubles until the request fits: with 4000 of 4096 bytes used and 5000 more wanted,
    // it goes to 8192, then 16384.
    size_t want = bytes->capacity ? bytes->capacity : 4096;
    while (want - bytes->size < more) {
        want *= 2;
    }
    // On failure realloc leaves the old block allocated, so data is replaced only after the result
    // has been checked.
    uint8_t* grown = (uint8_t*)realloc(bytes->data, want);
    if (!grown) {
        return false;
    }
    bytes->data = grown;
    bytes->capacity = want;
    return true;
}

void anim_bytes_free(anim_bytes_t* bytes)
{
    free(bytes->data);
    bytes->data = NULL;
    bytes->size = 0;
    bytes->capacity = 0;
}

bool anim_bytes_write_file(const anim_bytes_t* bytes, const char* path)
{
    FILE* file = fopen(path, "wb");
    if (!file) {
        host_logf(HOST_LOG_ERROR, "Can't write \"%s\": %s", path, strerror(errno));
        return false;
    }
    bool ok = bytes->size == 0 || fwrite(bytes->data, 1, bytes->size, file) == bytes->size;
    // fclose comes first in the expression so the file is closed even after a failed write; it can
    // also fail itself while flushing.
    ok = (fclose(file) == 0) && ok;
    if (!ok) {
        host_logf(HOST_LOG_ERROR, "Can't write \"%s\": short write", path);
    }
    return ok;
}

static inline uint16_t anim_old_value(const uint16_t* previous, size_t i)
{
    return previous ? (uint16_t)(previous[i] & 0x1FF) : 0;
}

// Finds the next stretch [*start, *end) of changed pixels at or after *i,
// joining stretches whose gap is shorter than `min_gap` (the gap is then
// written through with its unchanged values). Leaves *i at *end.
static bool anim_next_stretch(const uint16_t* previous, const uint16_t* frame, size_t count, size_t min_gap, size_t* i,
                              size_t* start, size_t* end)
{
    size_t at = *i;
    while (at < count && (frame[at] & 0x1FF) == anim_old_value(previous, at)) {
        at++;
    }
    if (at >= count) {
        *i = count;
        return false;
    }
    *start = at;
    // A stretch ends on a changed pixel, never inside a gap. With min_gap 4 and pixels 10 and 14
    // changed, the gap 11..13 counts up to 3 and is joined, giving [10, 15); with min_gap 3 the
    // stretch would stop at 11.
    size_t last = at + 1; // one past the last changed pixel so far
    for (size_t j = last; j < count; j++) {
        if ((frame[j] & 0x1FF) != anim_old_value(previous, j)) {
            last = j + 1;
        } else if (j - last + 1 >= min_gap) {
            break;
        }
    }
    *end = last;
    *i = last;
    return true;
}

// Run-list length in bytes and number of values for one record.
static size_t anim_run_bytes(const uint16_t* previous, const uint16_t* frame, size_t count, size_t min_gap,
                             size_t* values)
{
    size_t pairs = 0;
    size_t position = 0; // where the last pair left the decoder
    size_t i = 0, start = 0, end = 0;
    *values = 0;
    while (anim_next_stretch(previous, frame, count, min_gap, &i, &start, &end)) {
        size_t skip = start - position;
        pairs += skip ? (skip - 1) / 255 : 0; // (255, 0) pairs carry skips past 255
        // Rounds up: a stretch of 600 values needs three pairs, taking 255, 255 and 90.
        pairs += (end - start + 254) / 255;
        *values += end - start;
        position = end;
    }
    return pairs * 2;
}

// run_bytes and values must come from anim_run_bytes for this same min_gap, because they fix where
// the packed data starts, and the caller must have reserved the room.
static void anim_emit(anim_bytes_t* out, const uint16_t* previous, const uint16_t* frame, size_t count, size_t min_gap,
                      size_t run_bytes, size_t values)
{
    uint8_t* record = out->data + out->size;
    record[0] = (uint8_t)(run_bytes & 0xFF);
    record[1] = (uint8_t)(run_bytes >> 8);
    uint8_t* runs = record + 2;
    uint8_t* packed = runs + run_bytes;
    size_t packed_bytes = (values * 9 + 7) / 8;
    // The packing loop ORs bits in, so the bytes must start at zero. The spare byte is cleared too
    // and has to be part of the reservation.
    memset(packed, 0, packed_bytes + 1);

    size_t pair = 0;
    size_t bit = 0;
    size_t position = 0;
    size_t i = 0, start = 0, end = 0;
    while (anim_next_stretch(previous, frame, count, min_gap, &i, &start, &end)) {
        size_t skip = start - position;
        while (skip > 255) {
            runs[2 * pair] = 255;
            runs[2 * pair + 1] = 0;
            pair++;
            skip -= 255;
        }
        size_t left = end - start;
        while (left > 0) {
            size_t take = left < 255 ? left : 255;
            runs[2 * pair] = (uint8_t)skip;
            runs[2 * pair + 1] = (uint8_t)take;
            pair++;
            // Later pairs of a split stretch follow on directly, so they skip nothing.
            skip = 0;
            left -= take;
        }
        for (size_t k = start; k < end; k++) {
            uint32_t v = frame[k] & 0x1FF;
            // Nine bits always touch two bytes, lowest bits first. At bit 9, the value 0x1FF puts
            // 0xFE into byte 1 and the remaining two bits, 0x03, into byte 2.
            packed[bit >> 3] |= (uint8_t)(v << (bit & 7));
            packed[(bit >> 3) + 1] |= (uint8_t)(v >> (8 - (bit & 7)));
            bit += 9;
        }
        position = end;
    }
    out->size += 2 + run_bytes + packed_bytes;
}

bool anim_encode_record(anim_bytes_t* out, const uint16_t* previous, const uint16_t* frame, int32_t count)
{
    if (count < 0 || (count > 0 && !frame)) {
        return false;
    }
    size_t n = (size_t)count;
    size_t values = 0;
    size_t min_gap = 1;
    size_t run_bytes = anim_run_bytes(previous, frame, n, min_gap, &values);
    // Joining wider gaps costs more packed values but fewer pairs. Once min_gap exceeds n
    // everything is one stretch, so a further try could not shorten the list.
    while (run_bytes > ANIM_MAX_RUN_BYTES) {
        if (min_gap > n) {
            host_logf(HOST_LOG_ERROR, "Animation frame of %d values is too large for one record", (int)count);
            return false;
        }
        min_gap *= 2;
        run_bytes = anim_run_bytes(previous, frame, n, min_gap, &values);
    }
    // The packed data gets one spare byte so the two-byte stores never step
    // past the buffer; it is not counted in the record.
    size_t packed_bytes = (values * 9 + 7) / 8;
    if (!anim_bytes_reserve(out, 2 + run_bytes + packed_bytes + 1)) {
        host_log(HOST_LOG_ERROR, "Animation writer: out of memory");
        return false;
    }
    anim_emit(out, previous, frame, n, min_gap, run_bytes, values);
    return true;
}

bool anim_writer_create(anim_writer_t* writer, int32_t width, int32_t height)
{
    // Cleared before the size check, so after a failed create previous is NULL and
    // anim_writer_add_frame refuses frames.
    memset(writer, 0, sizeof *writer);
    if (width <= 0 || height <= 0) {
        return false;
    }
    writer->width = width;
    writer->height = height;
    writer->previous = (uint16_t*)calloc((size_t)width * (size_t)height, sizeof(uint16_t));
    return writer->previous != NULL;
}

bool anim_writer_add_frame(anim_writer_t* writer, const uint16_t* frame)
{
    if (!writer->previous) {
        return false;
    }
    int32_t count = writer->width * writer->height;
    if (!anim_encode_record(&writer->bytes, writer->frames ? writer->previous : NULL, frame, count)) {
        return false;
    }
    // Copied only after the record was appended, so a failed call leaves previous matching the
    // last record written.
    for (int32_t i = 0; i < count; i++) {
        writer->previous[i] = (uint16_t)(frame[i] & 0x1FF);
    }
    writer->frames++;
    return true;
}

void anim_writer_destroy(anim_writer_t* writer)
{
    free(writer->previous);
    anim_bytes_free(&writer->bytes);
    memset(writer, 0, sizeof *writer);
}
