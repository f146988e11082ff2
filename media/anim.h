#pragma once
// ".anm" animations: a headerless run of frame records, each changing only
// the pixels that differ from the previous frame, with 9-bit colours (3 bits
// per channel: red in bits 8-6, green 5-3, blue 2-0).
//
// Record: u16 L (little-endian), L bytes of (skip, count) byte pairs, then the
// N = sum of counts colour values packed 9 bits each, least significant bit
// first, in ceil(9N / 8) bytes. Positions run row by row over the frame.
#include <stddef.h>
#include <stdint.h>

enum {
    ANIM_PREVIEW_WIDTH = 210,
    ANIM_PREVIEW_HEIGHT = 141,
    ANIM_SHOW_WIDTH = 420,
    ANIM_SHOW_HEIGHT = 283,
};

// What decoding one record found.
typedef enum anim_record_result {
    ANIM_RECORD_OK = 0,
    ANIM_RECORD_END = 1,     // no record left: the cursor was at the end
    ANIM_RECORD_DAMAGED = 2, // the record was cut short or wrote outside the frame (see anim_decode_record)
} anim_record_result;

// One animation in memory with its current frame.
typedef struct anim_t {
    uint8_t* data;   // the whole file, owned
    size_t cursor;   // offset of the next record in data
    size_t end;      // file size
    uint16_t* frame; // width x height colour values, owned
    int32_t width;
    int32_t height;
    int32_t warned; // a damaged record has been reported already
    char name[128]; // file name for log lines
} anim_t;

// Reads the file and allocates a black 210 x 141 frame (the previews).
// A missing or unreadable file logs one line, returns false and leaves an
// animation without records that keeps showing black; anim_close is still due.
// An empty file logs one line too and opens as an animation without records.
// The records are looked over at once: a file with a record cut short or
// reaching outside the frame (one made for a larger frame) logs one line
// naming it when it is opened, and no more later; it still plays what it can.
bool anim_open(anim_t* anim, const char* path);
// The same for any frame size (420 x 283 for the hexfall show).
bool anim_open_sized(anim_t* anim, const char* path, int32_t width, int32_t height);
// Takes over `bytes` (malloc'd, `size` bytes) instead of reading a file.
bool anim_open_memory(anim_t* anim, uint8_t* bytes, size_t size, int32_t width, int32_t height, const char* name);

// Applies the next record; after the last one it starts again from the first
// record on a black frame (the previews loop forever).
void anim_next_frame(anim_t* anim);
// Applies the next record without looping: returns false (frame untouched)
// once the records are used up (the hexfall show plays once).
bool anim_play_frame(anim_t* anim);
// Whether no record is left.
static inline bool anim_at_end(const anim_t* anim)
{
    return anim->cursor >= anim->end;
}

void anim_close(anim_t* anim);

// Decodes the record at *cursor of data[0..size) into frame[0..frame_values)
// and moves *cursor past it. Never reads outside data or writes outside frame:
// values aimed at positions past the frame are dropped; an odd L loses its
// last byte; a record whose run list or colour values run past the end of the
// data is not applied at all and *cursor moves to size. Everything but a
// clean record or the end reports ANIM_RECORD_DAMAGED.
anim_record_result anim_decode_record(const uint8_t* data, size_t size, size_t* cursor, uint16_t* frame,
                                      int32_t frame_values);

// A colour value as a pixel word (R, G, B, A bytes in memory): each level x 32, alpha 255.
static inline uint32_t anim_value_to_pixel(uint16_t value)
{
    uint32_t r = (uint32_t)((value >> 6) & 7) << 5;
    uint32_t g = (uint32_t)((value >> 3) & 7) << 5;
    uint32_t b = (uint32_t)(value & 7) << 5;
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}

// Converts `count` colour values to pixel words.
void anim_frame_to_pixels(const uint16_t* frame, int32_t count, uint32_t* pixels);
