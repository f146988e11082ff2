#pragma once
// A decoded YM file: one 16-byte register frame per song frame, the
// digidrum samples and the song texts. Decoding checks every size against
// the buffer and fails with a readable text.

#include <stddef.h>
#include <stdint.h>

enum {
    YM_REGS = 16,
    YM_ATTR_INTERLEAVED = 1,
    YM_ATTR_DRUM_SIGNED = 2,
    YM_ATTR_DRUM_4BIT = 4,
    YM_MAX_DRUMS = 32 // a drum number has five bits
};

typedef enum ym_effects_t {
    YM_EFFECTS_NONE = 0, // YM2 / YM3 / YM3b: plain register dumps
    YM_EFFECTS_YM5 = 5,  // SID voice and digidrum on fixed slots
    YM_EFFECTS_YM6 = 6   // two typed effect slots
} ym_effects_t;

typedef struct ym_drum_t {
    float* amp; // chip output level per sample (same scale as the volume table)
    uint32_t count;
} ym_drum_t;

typedef struct ym_song_t {
    char format[5]; // "YM2!", "YM3!", "YM3b", "YM5!", "YM6!"
    ym_effects_t effects;
    uint32_t frame_count;
    uint32_t loop_frame;
    uint32_t clock;      // Hz
    uint32_t frame_rate; // register frames per second
    uint32_t attributes;
    uint8_t* regs; // frame_count * YM_REGS bytes, frame after frame
    uint32_t drum_count;
    ym_drum_t* drums;
    char* name;
    char* author;
    char* comment;
} ym_song_t;

// Decodes a YM file held in memory. On failure the song is left empty and
// *error names the fault.
bool ym_song_decode(ym_song_t* song, const uint8_t* data, size_t size, const char** error);
void ym_song_free(ym_song_t* song);
