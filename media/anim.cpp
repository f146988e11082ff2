#include "media/anim.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/host_log.h"
#include "media/media_file.h"

// Where one record's parts lie in the data.
typedef struct anim_record_bounds_t {
    const uint8_t* runs; // the (skip, count) pairs
    size_t pairs;
    bool odd;         // L was odd: its last byte belongs to no pair
    size_t packed_at; // offset of the colour values
    size_t packed_bytes;
} anim_record_bounds_t;

// Finds the parts of the record at `at` (< size). False when its run list or
// colour values run past the end of the data.
static bool anim_record_bounds(const uint8_t* data, size_t size, size_t at, anim_record_bounds_t* record)
{
    if (size - at < 2) {
        return false;
    }
    size_t run_bytes = (size_t)data[at] | ((size_t)data[at + 1] << 8);
    size_t runs_at = at + 2;
    if (run_bytes > size - runs_at) {
        return false;
    }
    record->runs = data + runs_at;
    record->pairs = run_bytes / 2;
    record->odd = (run_bytes & 1) != 0;
    size_t values = 0;
    for (size_t i = 0; i < record->pairs; i++) {
        values += record->runs[2 * i + 1];
    }
    record->packed_at = runs_at + run_bytes;
    record->packed_bytes = (values * 9 + 7) / 8;
    return record->packed_bytes <= size - record->packed_at;
}

anim_record_result anim_decode_record(const uint8_t* data, size_t size, size_t* cursor, uint16_t* frame,
                                      int32_t frame_values)
{
    size_t at = *cursor;
    if (!data || at >= size) {
        return ANIM_RECORD_END;
    }
    // Sized before touching the frame, so a record cut off by the end of the
    // file is dropped whole instead of half applied.
    anim_record_bounds_t record;
    if (!anim_record_bounds(data, size, at, &record)) {
        *cursor = size;
        return ANIM_RECORD_DAMAGED;
    }
    bool damaged = record.odd;
    const uint8_t* runs = record.runs;
    const uint8_t* packed = data + record.packed_at;
    size_t limit = (frame && frame_values > 0) ? (size_t)frame_values : 0;
    size_t position = 0;
    size_t bit = 0;
    for (size_t i = 0; i < record.pairs; i++) {
        position += runs[2 * i];
        size_t count = runs[2 * i + 1];
        size_t inside = position < limit ? limit - position : 0;
        size_t written = count < inside ? count : inside;
        uint16_t* out = frame + (written ? position : 0);
        // Nine bits always straddle two bytes, both inside the packed data.
        for (size_t k = 0; k < written; k++) {
            const uint8_t* b = packed + (bit >> 3);
            uint32_t window = (uint32_t)b[0] | ((uint32_t)b[1] << 8);
            out[k] = (uint16_t)((window >> (bit & 7)) & 0x1FF);
            bit += 9;
        }
        if (written < count) {
            damaged = true;
            bit += (count - written) * 9;
        }
        position += count;
    }
    *cursor = record.packed_at + record.packed_bytes;
    return damaged ? ANIM_RECORD_DAMAGED : ANIM_RECORD_OK;
}

// Walks every record's run list, as anim_decode_record would meet it, without
// unpacking a colour. Returns the offset of the first damaged record, or
// `size` when all of them are whole and inside a frame of `frame_values`.
static size_t anim_first_damage(const uint8_t* data, size_t size, size_t frame_values)
{
    // One pass over each run list does what anim_record_bounds and the
    // frame check would do in two.
    size_t at = 0;
    while (at < size) {
        if (size - at < 2) {
            return at;
        }
        const size_t run_bytes = (size_t)data[at] | ((size_t)data[at + 1] << 8);
        const size_t runs_at = at + 2;
        if (run_bytes > size - runs_at || (run_bytes & 1) != 0) {
            return at;
        }
        const uint8_t* runs = data + runs_at;
        const size_t pairs = run_bytes / 2;
        size_t position = 0;
        size_t values = 0;
        bool outside = false;
        for (size_t i = 0; i < pairs; i++) {
            position += runs[2 * i];
            const size_t count = runs[2 * i + 1];
            outside |= count > 0 && (position >= frame_values || count > frame_values - position);
            position += count;
            values += count;
        }
        const size_t packed_at = runs_at + run_bytes;
        const size_t packed_bytes = (values * 9 + 7) / 8;
        if (outside || packed_bytes > size - packed_at) {
            return at;
        }
        at = packed_at + packed_bytes;
    }
    return size;
}

static void anim_report(anim_t* anim, size_t at)
{
    if (anim->warned) {
        return;
    }
    anim->warned = 1;
    host_logf(HOST_LOG_WARNING, "Animation \"%s\": damaged record at byte %zu (cut short or outside the %dx%d frame)",
              anim->name, at, (int)anim->width, (int)anim->height);
}

bool anim_open_memory(anim_t* anim, uint8_t* bytes, size_t size, int32_t width, int32_t height, const char* name)
{
    memset(anim, 0, sizeof *anim);
    snprintf(anim->name, sizeof anim->name, "%s", name ? name : "");
    if (width < 0) {
        width = 0;
    }
    if (height < 0) {
        height = 0;
    }
    anim->width = width;
    anim->height = height;
    size_t values = (size_t)width * (size_t)height;
    anim->frame = (uint16_t*)calloc(values ? values : 1, sizeof(uint16_t));
    if (!anim->frame) {
        host_logf(HOST_LOG_ERROR, "Animation \"%s\": out of memory for its frame", anim->name);
        free(bytes);
        return false;
    }
    anim->data = bytes;
    anim->end = bytes ? size : 0;
    // The whole file is looked over now, so that a damaged one is named when
    // it is opened, not only once its bad record comes up (a preview may
    // never be in view); it still plays up to there.
    const size_t damage = anim_first_damage(anim->data, anim->end, values);
    if (damage < anim->end) {
        anim_report(anim, damage);
    }
    return bytes != NULL;
}

bool anim_open_sized(anim_t* anim, const char* path, int32_t width, int32_t height)
{
    size_t size = 0;
    uint8_t* bytes = media_read_file(path, &size);
    if (bytes && size == 0)
        host_logf(HOST_LOG_WARNING, "Animation \"%s\": the file holds no frames", path);
    return anim_open_memory(anim, bytes, size, width, height, path);
}

bool anim_open(anim_t* anim, const char* path)
{
    return anim_open_sized(anim, path, ANIM_PREVIEW_WIDTH, ANIM_PREVIEW_HEIGHT);
}

static anim_record_result anim_apply(anim_t* anim)
{
    size_t at = anim->cursor;
    anim_record_result result =
        anim_decode_record(anim->data, anim->end, &anim->cursor, anim->frame, anim->width * anim->height);
    if (result == ANIM_RECORD_DAMAGED) {
        anim_report(anim, at);
    }
    return result;
}

void anim_next_frame(anim_t* anim)
{
    if (!anim->frame) {
        return;
    }
    if (anim->cursor >= anim->end) {
        anim->cursor = 0;
        memset(anim->frame, 0, (size_t)anim->width * (size_t)anim->height * sizeof(uint16_t));
    }
    anim_apply(anim);
}

bool anim_play_frame(anim_t* anim)
{
    if (!anim->frame || anim->cursor >= anim->end) {
        return false;
    }
    anim_apply(anim);
    return true;
}

void anim_close(anim_t* anim)
{
    free(anim->data);
    free(anim->frame);
    anim->data = NULL;
    anim->frame = NULL;
    anim->cursor = 0;
    anim->end = 0;
}

void anim_frame_to_pixels(const uint16_t* frame, int32_t count, uint32_t* pixels)
{
    for (int32_t i = 0; i < count; i++) {
        pixels[i] = anim_value_to_pixel(frame[i]);
    }
}
