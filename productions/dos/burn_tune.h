// Burning Bytes' AdLib music: a piece from the anthology's composer, played
// on the OPL2 chip. The build turns the score into a stream of register
// writes at the program's 70 Hz tick, so the player inside the program only
// copies bytes to the chip and counts ticks.
//
// Stream: steps of  count, count x (register, value), wait  where wait
// (1-255) is the ticks until the next step. A count of 0xFF jumps to the
// loop point and reads the step found there in the same tick.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    BURN_TICK_HZ = 70,
    BURN_OPL_RATE = 49716, // the chip's sample rate: 14.318 MHz / 288
    BURN_TUNE_JUMP = 0xFF,
    BURN_OPL_CHANNELS = 9,
};

// The chip's pitch of a MIDI note: 10-bit F-number and 3-bit block, the
// lowest block that holds the note (finest steps). False when the note is
// out of the chip's range.
bool burn_opl_pitch(double midi, uint16_t* fnum, uint8_t* block);

typedef struct burn_tune_t {
    uint8_t* bytes; // owned
    size_t size;
    size_t loop;         // offset of the first step of the loop
    uint32_t loop_ticks; // ticks one round of the loop lasts
} burn_tune_t;

struct mus_piece_t;
// The piece's description for the anthology's composer.
const mus_piece_t* burn_tune_piece(void);

// Composes the piece and writes its stream. False when out of memory.
bool burn_tune_make(burn_tune_t* tune);
void burn_tune_free(burn_tune_t* tune);

// The program's player, step for step, for checking a stream off the chip.
typedef struct burn_player_t {
    const burn_tune_t* tune;
    size_t pos;
    int wait;
    uint8_t regs[256];     // the chip's registers as written so far
    uint32_t written[256]; // writes to each register so far
    uint32_t writes;
    bool broken; // the stream ran past its end or held a zero wait
} burn_player_t;

void burn_player_start(burn_player_t* p, const burn_tune_t* tune);
// One 70 Hz tick. False once the stream is found broken.
bool burn_player_tick(burn_player_t* p);

// Operator register offset of a channel's modulator (the carrier is 3 above).
static inline int burn_opl_op(int channel)
{
    return (channel / 3) * 8 + channel % 3;
}
