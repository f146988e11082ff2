#pragma once
// YM2149 emulation driven by events: three square-wave tones, the 17-bit
// noise generator, the mixer and the 32-step envelope advance in chip steps
// (clock / 8) but are only visited when they change the output, and every
// change of the output level is written as a band-limited step (a windowed
// sinc integrated) at its exact time. The result is the derivative of the
// band-limited output at the output rate; the caller integrates it.

#include <stdint.h>

enum { YM_BLEP_TAPS = 32, YM_BLEP_PHASES = 256 };

// Effects that ride on a voice, ticked by an Atari MFP timer.
typedef enum ym_fx_kind_t {
    YM_FX_NONE = 0,
    YM_FX_SID,   // volume gated on and off at the timer rate
    YM_FX_DRUM,  // sample levels replace the volume at the timer rate
    YM_FX_SINUS, // volume follows an 8-step sine at the timer rate
    YM_FX_SYNC   // envelope restarted at the timer rate (sync buzzer)
} ym_fx_kind_t;

typedef struct ym_fx_t {
    ym_fx_kind_t kind;
    int voice;
    double interval; // chip steps between ticks
    double time;     // exact time of the next tick, in chip steps
    uint64_t next;   // the chip step the next tick is taken on
    const float* drum;
    uint32_t drum_len;
    uint32_t drum_pos;
    int step;
    uint8_t param; // 4-bit level (SID, sinus) or envelope shape (sync)
} ym_fx_t;

typedef struct ym2149_t {
    uint32_t clock;
    uint32_t out_rate;
    uint64_t out8; // out_rate * 8: chip steps to output samples
    double inv_clock;
    uint64_t now; // chip steps since reset
    uint8_t regs[16];

    uint32_t tone_period[3];
    uint64_t tone_next[3];
    uint8_t tone_out[3];
    uint8_t tone_ultra[3]; // tone above half the output rate: heard as its mean
    uint8_t tone_live[3];

    uint32_t noise_period;
    uint64_t noise_next;
    uint32_t lfsr;
    uint8_t noise_live;

    uint32_t env_period;
    uint64_t env_next;
    uint8_t env_shape;
    uint8_t env_pos;
    uint8_t env_attack;
    uint8_t env_held;
    uint8_t env_value;
    uint8_t env_live;

    // Voice masks (bit v for voice v) for telling, between events, whether
    // noise or envelope steps can be heard at all: a voice whose tone or
    // noise gate is shut outputs nothing, whatever its level.
    uint8_t tone_open_mask;  // tone off in the mixer, or heard as its mean
    uint8_t noise_gate_mask; // noise on in the mixer
    uint8_t noise_voices;    // audible voices with noise on
    uint8_t env_voices;      // voices that follow the envelope

    ym_fx_t fx[2];
    int8_t voice_fx[3]; // effect slot riding on each voice, -1 for none
    float dac[32];      // the chip's output level per 5-bit DAC input
    float level;        // current (unfiltered) chip output

    // Output position of chip step `pos_step`, kept so that an event's
    // position is a multiply away rather than a 64-bit division.
    uint64_t pos_step;
    int64_t pos_sample;
    double pos_frac;
    double steps_to_samples;

    float* acc;      // pending band-limited deltas, 64-byte aligned in acc_block
    void* acc_block; // what was allocated
    int acc_cap;
    int64_t acc_base; // output sample index of acc[0]
} ym2149_t;

// Allocates the delta buffer for runs of at most max_samples output samples
// between takes. False when out of memory.
bool ym2149_init(ym2149_t* chip, uint32_t clock, uint32_t out_rate, int max_samples);
void ym2149_free(ym2149_t* chip);
void ym2149_reset(ym2149_t* chip);

// Writes registers 0-12 from `regs` and register 13 when write_shape is set
// (a write to 13 restarts the envelope), at the current chip time.
void ym2149_write_frame(ym2149_t* chip, const uint8_t* regs, bool write_shape);
void ym2149_write(ym2149_t* chip, int reg, uint8_t value);

// Sets effect slot 0 or 1 for the coming frame. A drum (re)starts from its
// first sample and then plays to its end across frames; the other kinds
// last while they are set each frame. kind YM_FX_NONE stops all but a drum.
void ym2149_set_fx(ym2149_t* chip, int slot, ym_fx_kind_t kind, int voice, double timer_hz, uint8_t param,
                   const float* drum, uint32_t drum_len);

// Runs the chip up to chip step `until` (absolute).
void ym2149_run(ym2149_t* chip, uint64_t until);

// Moves the deltas of every output sample that no later event can touch
// into dst (at most max) and returns how many.
int ym2149_take(ym2149_t* chip, float* dst, int max);

// The chip's logarithmic output levels for the 5-bit DAC input 0-31 (1.5 dB
// per step, 0 is silence); a 4-bit volume v drives input 2v+1. Digidrums
// are scaled with the same table.
float ym_level(int dac_input);
