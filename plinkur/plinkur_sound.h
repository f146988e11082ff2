#pragma once
// Plinkur's sound: a little synthesiser of our own that plays the game's tune
// on two voices and its effects on four more, mixed into the host's sound
// stream. The game's thread posts effects; the mixing thread plays them.
#include <stdint.h>

enum { PLINKUR_SYNTH_QUEUE = 32, PLINKUR_SFX_VOICES = 4 };

typedef enum plinkur_sound_t {
    PLINKUR_SOUND_PEG = 1, // param: pitch step, 0..15
    PLINKUR_SOUND_WALL = 2,
    PLINKUR_SOUND_DROP = 3,
    PLINKUR_SOUND_LAND = 4, // param: the slot's points
    PLINKUR_SOUND_START = 5,
    PLINKUR_SOUND_OVER = 6,
    PLINKUR_SOUND_BEST = 7,
} plinkur_sound_t;

typedef struct plinkur_voice_t {
    uint32_t phase, step;
    int32_t level;      // amplitude, 0..32767
    int32_t decay;      // level kept per sample, of 65536
    int32_t slide;      // added to step every sample
    int32_t wave;       // 0 square, 1 triangle, 2 noise, 3 narrow square
    int32_t arp[3];     // semitone steps of an arpeggio (all 0: none)
    int32_t arp_length; // samples per arpeggio note
    int32_t arp_clock, arp_index;
    uint32_t arp_base;
} plinkur_voice_t;

typedef struct plinkur_synth_t {
    uint32_t note_step[128]; // phase step of each MIDI note at 44100 Hz
    plinkur_voice_t lead, bass, sfx[PLINKUR_SFX_VOICES];
    int32_t next_sfx;
    uint32_t noise;
    int64_t sample; // since the tune began
    int32_t tune_step;
    volatile int32_t queue[PLINKUR_SYNTH_QUEUE];
    volatile int32_t queue_write, queue_read; // counts, wrapping
} plinkur_synth_t;

void plinkur_synth_init(plinkur_synth_t* synth);
// Game thread: asks for an effect. A full queue drops it.
void plinkur_synth_post(plinkur_synth_t* synth, plinkur_sound_t sound, int32_t param);
// Mixing thread: `count` stereo frames.
void plinkur_synth_fill(plinkur_synth_t* synth, int16_t* frames, int32_t count);
// The host's fill callback; user is the synth.
void plinkur_sound_callback(int16_t* frames, int32_t count, void* user);
