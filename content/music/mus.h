// The anthology's chip-music composer: a piece description (key, mode,
// tempo, chord progressions, styles) becomes a score of tracker rows for the
// three YM2149 voices, and the score becomes 50 Hz register frames through
// a small instrument driver. Everything is decided by the piece's seed, so
// the same description always gives the same frames.
//
// Voice roles: A carries the lead melody, B the arpeggios and the snare and
// hi-hat (drums steal the voice for a few frames, as on the real machine),
// C the bass and the kick.
#pragma once
#include <stdint.h>
#include <stddef.h>

enum { MUS_VOICES = 3, MUS_ROWS_PER_BAR = 16, MUS_FRAME_RATE = 50, MUS_CLOCK = 2000000, MUS_REGS = 16 };

typedef enum mus_mode_t {
    MUS_MAJOR = 0,
    MUS_MINOR, // natural minor; see harmonic_v
    MUS_DORIAN,
    MUS_MIXOLYDIAN,
    MUS_MODE_COUNT
} mus_mode_t;

typedef enum mus_bass_inst_t {
    MUS_BASS_BUZZ = 0, // hardware-envelope sawtooth, tone off
    MUS_BASS_SQUARE,   // square with a short octave blip on the attack
    MUS_BASS_PLUCK     // square that dies away
} mus_bass_inst_t;

typedef enum mus_lead_inst_t {
    MUS_LEAD_SQUARE = 0, // held square with delayed vibrato
    MUS_LEAD_PLUCK,      // bright attack, decays to a low sustain
    MUS_LEAD_SOFT        // slow attack, gentle vibrato
} mus_lead_inst_t;

typedef struct mus_piece_t {
    const char* path; // output, relative to the anthology tree (or the demo folder)
    const char* title;
    uint32_t seed;
    int key; // pitch class of the tonic, 0 = C
    mus_mode_t mode;
    int harmonic_v;               // minor keys: the V chord takes the leading tone
    int speed;                    // frames per row (a row is a sixteenth note)
    int swing;                    // frames moved from odd rows to even rows
    int seconds;                  // wanted length
    int loop;                     // clean loop instead of an ending
    const char* prog_a;           // verse chords, one scale degree '1'-'7' per bar
    const char* prog_b;           // chorus
    const char* prog_c;           // bridge
    int bass_style, bass_style_b; // MUS_BASS_PATTERNS index for verse / chorus
    mus_bass_inst_t bass_inst;
    int arp_style, arp_style_b; // MUS_ARP_PATTERNS index for verse / chorus
    int drum_style;             // MUS_DRUM_KITS index
    mus_lead_inst_t lead_inst;
    int lead_octave; // octaves above the usual melody register (tonic E4-D#5)
    int sevenths;    // arpeggios with the chord's seventh
    int lift;        // semitones the last chorus and ending rise (0: none)
    int loop_frames; // loops: stretch the last row so the loop lasts exactly this many frames (0: as composed)
} mus_piece_t;

typedef enum mus_drum_t {
    MUS_DRUM_NONE = 0,
    MUS_DRUM_KICK,
    MUS_DRUM_SNARE,
    MUS_DRUM_HAT,
    MUS_DRUM_OPEN_HAT,
    MUS_DRUM_CRASH,
    MUS_DRUM_COUNT
} mus_drum_t;

enum { MUS_HOLD = -1, MUS_OFF = -2 };

typedef enum mus_inst_t {
    MUS_INST_LEAD_SQUARE = 0,
    MUS_INST_LEAD_PLUCK,
    MUS_INST_LEAD_SOFT,
    MUS_INST_ARP_FAST,
    MUS_INST_ARP_PAD,
    MUS_INST_BROKEN,
    MUS_INST_BASS_BUZZ,
    MUS_INST_BASS_SQUARE,
    MUS_INST_BASS_PLUCK,
    MUS_INST_FINAL,       // the last chord: dies away over a bar, with vibrato
    MUS_INST_FINAL_PLAIN, // the same without vibrato, for chords and bass
    MUS_INST_COUNT
} mus_inst_t;

// One row of one voice: a new note (MIDI number), MUS_HOLD or MUS_OFF.
typedef struct mus_cell_t {
    int8_t note;
    uint8_t inst;
    uint8_t vol;   // 0-15 accent, subtracted from the instrument's level as 15 - vol
    uint8_t arp_n; // chord tones cycled by the arpeggio (0 or 1: a plain note)
    int8_t arp[4]; // semitones above the note
} mus_cell_t;

typedef struct mus_score_t {
    int rows;
    int speed, swing;
    int last_row_extra;            // frames added to the last row
    mus_cell_t* cells[MUS_VOICES]; // rows cells per voice
    uint8_t* kick;                 // per row: MUS_DRUM_KICK or 0 (voice C)
    uint8_t* top;                  // per row: snare / hats / crash or 0 (voice B)
    int bars;
    int* bar_chord_root; // per bar: MIDI pitch class of the chord root, for checks
} mus_score_t;

// Builds the score of a piece. False when out of memory.
bool mus_compose(const mus_piece_t* piece, mus_score_t* score);
void mus_score_free(mus_score_t* score);

// Frames the score lasts (rows times the row lengths).
uint32_t mus_score_frames(const mus_score_t* score);

// Turns the score into register frames (16 bytes each; register 13 is 0xFF
// when the envelope is not restarted). Returns a malloc'd buffer of
// *count frames, or NULL.
uint8_t* mus_drive(const mus_score_t* score, uint32_t* count);

// Pitch classes of the piece's scale (7 of them, tonic first) and, for a
// minor key with harmonic_v, the leading tone as an eighth (else -1).
void mus_scale_pitch_classes(const mus_piece_t* piece, int out[8]);

// YM2149 tone period for a MIDI note at the 2 MHz clock.
int mus_tone_period(double midi);
