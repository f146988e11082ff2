#pragma once
// Writing ".anm" animations: each frame becomes one record that names only
// the pixels that differ from the frame before (black before the first).
#include <stddef.h>
#include <stdint.h>

// A growing byte buffer; free with anim_bytes_free.
typedef struct anim_bytes_t {
    uint8_t* data;
    size_t size;
    size_t capacity;
} anim_bytes_t;

void anim_bytes_free(anim_bytes_t* bytes);
// Writes the bytes to a file; logs and returns false on failure.
bool anim_bytes_write_file(const anim_bytes_t* bytes, const char* path);

// Appends the record that turns `previous` (NULL: a black frame) into `frame`,
// both `count` colour values (only the low 9 bits count). Unchanged pixels are
// skipped (skips above 255 as count-0 pairs, runs above 255 split); only when
// a frame changes in so many scattered places that the run list would pass
// its 16-bit length are short gaps written through with their unchanged
// values. Returns false on running out of memory or an impossible size.
bool anim_encode_record(anim_bytes_t* out, const uint16_t* previous, const uint16_t* frame, int32_t count);

// Frame by frame: keeps the previous frame and the bytes written so far.
//
//     anim_writer_t w;
//     anim_writer_create(&w, ANIM_PREVIEW_WIDTH, ANIM_PREVIEW_HEIGHT);
//     for each frame: anim_writer_add_frame(&w, values);   // 9-bit colour values
//     anim_bytes_write_file(&w.bytes, "data/name.anm");
//     anim_writer_destroy(&w);
typedef struct anim_writer_t {
    int32_t width;
    int32_t height;
    int32_t frames;     // records written
    uint16_t* previous; // width x height
    anim_bytes_t bytes; // the file so far
} anim_writer_t;

// Starts an animation of width x height frames (previous frame black).
bool anim_writer_create(anim_writer_t* writer, int32_t width, int32_t height);
// Appends the record for the next frame of width x height colour values.
bool anim_writer_add_frame(anim_writer_t* writer, const uint16_t* frame);
void anim_writer_destroy(anim_writer_t* writer);
