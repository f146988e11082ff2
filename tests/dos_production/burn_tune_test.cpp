// Burning Bytes' music off the chip: the pitch table, the stream the program
// plays (through the same step rules as its player) and the loop's seam.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <vector>

#include "content/music/mus.h"
#include "productions/dos/burn_art.h"
#include "productions/dos/burn_tune.h"

namespace {

TEST(BurnTune, PitchesMatchHandWorkedFNumbers)
{
    // F-number = Hz * 2^(20 - block) / 49716, with the lowest block that
    // keeps it under 1024.
    struct {
        double midi;
        bool ok;
        uint16_t fnum;
        uint8_t block;
        const char* why;
    } rows[] = {
        {69, true, 580, 4, "A4: 440 * 65536 / 49716 = 580.01; block 3 would need 1160"},
        {57, true, 580, 3, "A3: an octave down is the same F-number one block lower"},
        {60, true, 690, 3, "C4: 261.63 * 131072 / 49716 = 689.75 rounds up"},
        {28, true, 869, 0, "E1, the bass's register: 41.20 Hz fits block 0"},
        {108, true, 690, 7, "C8: the top block"},
        {120, false, 0, 0, "C9 (8372 Hz) is above what block 7 can reach"},
        {-100, false, 0, 0, "0.026 Hz: half of the chip's lowest step"},
    };
    for (const auto& r : rows) {
        uint16_t fnum = 0;
        uint8_t block = 0;
        ASSERT_EQ(burn_opl_pitch(r.midi, &fnum, &block), r.ok) << r.why;
        if (r.ok) {
            EXPECT_EQ(fnum, r.fnum) << r.why;
            EXPECT_EQ(block, r.block) << r.why;
        }
    }
}

class BurnTuneStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(burn_tune_make(&tune));
    }
    void TearDown() override
    {
        burn_tune_free(&tune);
    }
    burn_tune_t tune;
};

// Registers an OPL2 has: test, timer and rhythm control and the per-channel
// and per-operator blocks (operator offsets 0x00-0x15 skip 0x06, 0x07, 0x0E, 0x0F).
bool opl2_register(int r)
{
    if (r == 0x01 || r == 0x08 || r == 0xBD)
        return true;
    int base = r & 0xE0, low = r & 0x1F;
    if (base >= 0x20 && base <= 0x80 && base != 0xA0) {
        return low <= 0x15 && (low & 7) < 6;
    }
    if (base == 0xE0)
        return low <= 0x15 && (low & 7) < 6;
    return (r >= 0xA0 && r <= 0xA8) || (r >= 0xB0 && r <= 0xB8) || (r >= 0xC0 && r <= 0xC8);
}

TEST_F(BurnTuneStream, EveryStepIsWellFormedAndWritesRealRegisters)
{
    size_t pos = 0, steps = 0;
    uint32_t ticks = 0;
    while (pos < tune.size && tune.bytes[pos] != BURN_TUNE_JUMP) {
        int count = tune.bytes[pos];
        ASSERT_LE(pos + 2 + 2 * (size_t)count, tune.size) << "step at " << pos << " runs past the end";
        for (int i = 0; i < count; i++) {
            int reg = tune.bytes[pos + 1 + 2 * i];
            EXPECT_TRUE(opl2_register(reg)) << "register 0x" << std::hex << reg << " at " << std::dec << pos;
        }
        int wait = tune.bytes[pos + 1 + 2 * count];
        EXPECT_GE(wait, 1) << "a zero wait would stall the program's player for 256 ticks";
        if (pos >= tune.loop)
            ticks += (uint32_t)wait;
        pos += 2 + 2 * (size_t)count;
        steps++;
    }
    ASSERT_EQ(pos, tune.size - 1) << "the stream ends with its one jump";
    EXPECT_EQ(ticks, tune.loop_ticks) << "the waits of the loop add up to its length";
    // About 40 seconds: long enough not to tire, short enough for the program.
    EXPECT_GT(tune.loop_ticks, 30u * BURN_TICK_HZ);
    EXPECT_LT(tune.loop_ticks, 60u * BURN_TICK_HZ);
}

// Channel numbers of the score's voices on the chip.
const int VOICE_CHANNEL[MUS_VOICES] = {0, 1, 2};
enum { CH_KICK = 3 };

TEST_F(BurnTuneStream, TheFirstSecondPlaysTheScoresNotesOnTime)
{
    // The score the composer writes for the piece says what the chip must
    // be told: each new note keys its channel on, at its pitch, at the tick
    // its row starts; a rest releases the key. A row is 6 frames at 50 Hz,
    // 8.4 ticks at 70 Hz, played as 8; tick 0 sets the chip up, so rows
    // 0-8 start at ticks 1, 9, ..., 65 of the first second.
    mus_score_t score;
    ASSERT_TRUE(mus_compose(burn_tune_piece(), &score));
    burn_player_t p;
    burn_player_start(&p, &tune);
    ASSERT_TRUE(burn_player_tick(&p));
    EXPECT_EQ(p.regs[0x01], 0x20) << "the set-up step enables the waveform choice";
    EXPECT_EQ(p.regs[0xBD], 0x00) << "and leaves rhythm mode off (the drums are melodic)";
    for (int c = 0; c < BURN_OPL_CHANNELS; c++) {
        EXPECT_EQ(p.regs[0xB0 + c] & 0x20, 0) << "no key is down before the music starts, channel " << c;
    }
    int notes = 0, kicks = 0;
    for (int tick = 1; tick < BURN_TICK_HZ; tick++) {
        ASSERT_TRUE(burn_player_tick(&p));
        if ((tick - 1) % 8 != 0)
            continue;
        int row = (tick - 1) / 8;
        for (int v = 0; v < MUS_VOICES; v++) {
            const mus_cell_t* cell = &score.cells[v][row];
            int c = VOICE_CHANNEL[v];
            if (cell->note == MUS_OFF) {
                EXPECT_EQ(p.regs[0xB0 + c] & 0x20, 0) << "row " << row << " voice " << v << " rests";
            }
            if (cell->note < 0)
                continue;
            uint16_t fnum;
            uint8_t block;
            ASSERT_TRUE(burn_opl_pitch(cell->note, &fnum, &block));
            EXPECT_EQ(p.regs[0xA0 + c], fnum & 0xFF) << "row " << row << " voice " << v;
            EXPECT_EQ(p.regs[0xB0 + c], 0x20 | block << 2 | fnum >> 8) << "row " << row << " voice " << v;
            notes++;
        }
        if (score.kick[row] == MUS_DRUM_KICK) {
            EXPECT_NE(p.regs[0xB0 + CH_KICK] & 0x20, 0) << "row " << row << " has a kick";
            kicks++;
        }
    }
    mus_score_free(&score);
    EXPECT_GT(notes, 0) << "the first second is not silent";
    EXPECT_GE(kicks, 1) << "the drums play from the first bar";
}

TEST_F(BurnTuneStream, NoKeyIsLeftDownAcrossTheLoop)
{
    // Two rounds through the jump: a drum's key comes up within its longest
    // sound (the crash, 20 ticks), a note's within two bars of 16 rows of 8
    // ticks, unless the channel is struck again. A missed release, at the
    // seam or anywhere, would drone on.
    burn_player_t p;
    burn_player_start(&p, &tune);
    int held[BURN_OPL_CHANNELS] = {0}, longest[BURN_OPL_CHANNELS] = {0};
    uint32_t before[BURN_OPL_CHANNELS] = {0};
    for (uint32_t t = 0; t < 1 + 2 * tune.loop_ticks; t++) {
        ASSERT_TRUE(burn_player_tick(&p)) << "tick " << t;
        for (int c = 0; c < BURN_OPL_CHANNELS; c++) {
            bool down = p.regs[0xB0 + c] & 0x20;
            // A new note or pitch writes B0; the held count starts over.
            bool touched = p.written[0xB0 + c] != before[c];
            before[c] = p.written[0xB0 + c];
            held[c] = down && !touched ? held[c] + 1 : 0;
            longest[c] = held[c] > longest[c] ? held[c] : longest[c];
        }
    }
    for (int c = 0; c < 3; c++) {
        EXPECT_LE(longest[c], 2 * 16 * 8) << "note channel " << c;
    }
    for (int c = 3; c < 6; c++) {
        EXPECT_LE(longest[c], 20) << "drum channel " << c;
    }
    EXPECT_EQ(p.pos > tune.loop, true) << "the player went round and stays inside the loop";
}

TEST(BurnPlayer, BrokenStreamsStopThePlayerInsteadOfRunningAway)
{
    struct {
        std::vector<uint8_t> bytes;
        size_t loop;
        const char* why;
    } rows[] = {
        {{2, 0x20, 0x01}, 0, "a step cut short in its writes"},
        {{1, 0xB0, 0x20}, 0, "a step without its wait"},
        {{1, 0xB0, 0x20, 0}, 0, "a zero wait"},
        {{0, 1, BURN_TUNE_JUMP}, 2, "a loop that is only the jump would spin for ever"},
        {{}, 0, "no stream at all"},
    };
    for (auto& r : rows) {
        burn_tune_t t = {r.bytes.data(), r.bytes.size(), r.loop, 1};
        burn_player_t p;
        burn_player_start(&p, &t);
        bool alive = true;
        for (int i = 0; i < 4 && alive; i++) {
            alive = burn_player_tick(&p);
        }
        EXPECT_FALSE(alive) << r.why;
        EXPECT_TRUE(p.broken) << r.why;
    }
}

TEST(BurnProgram, FitsItsSegmentWithTheHeatFieldAndAStack)
{
    // A .COM file, its heat field (160 x 102 cells) and its stack share one
    // 64 KB segment that starts 256 bytes into it: a longer tune or more
    // text must not push the heat field into the stack.
    FILE* f = fopen(BURN_TEST_COM, "rb");
    ASSERT_NE(f, nullptr) << BURN_TEST_COM;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fclose(f);
    const long heat = BURN_FIRE_W * (BURN_FIRE_ROWS + 2), stack = 2048;
    EXPECT_LE(0x100 + size + heat + stack, 0x10000L) << "BURNING.COM is " << size << " bytes";
}

} // namespace
