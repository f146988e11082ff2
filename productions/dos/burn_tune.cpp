#include "productions/dos/burn_tune.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "content/music/mus.h"
#include "content/music/mus_tables.h"

namespace {

// A minor-key loop in the anthology's rock style: pumping bass, a fast
// arpeggio and a square-ish lead.
const mus_piece_t BURN_PIECE = {"",
                                "Burning Bytes",
                                0x1996B1,
                                4,
                                MUS_MINOR,
                                1,
                                6,
                                0,
                                40,
                                1,
                                "16741675",
                                "46154655",
                                "64716475",
                                MUS_BASS_OCTAVES,
                                MUS_BASS_PUMPING,
                                MUS_BASS_BUZZ,
                                MUS_ARP_CONTINUOUS,
                                MUS_ARP_EIGHTHS,
                                MUS_KIT_ROCK,
                                MUS_LEAD_SQUARE,
                                0,
                                0,
                                0,
                                0};

// The chip's channels: the score's three voices, then the drums, which on
// this chip need no voice of their own to be taken over.
enum { CH_LEAD = 0, CH_ARP, CH_BASS, CH_KICK, CH_SNARE, CH_HAT, CHANNELS };

// One channel's sound: the two operators' registers 0x20, 0x40, 0x60, 0x80
// and 0xE0 (modulator, carrier), and 0xC0 (feedback, connection).
typedef struct patch_t {
    uint8_t mod[5];
    uint8_t car[5];
    uint8_t c0;
} patch_t;

const patch_t PATCHES[CHANNELS] = {
    /* lead: 2:1 frequencies for a hollow, square-like tone; chip vibrato */
    {{0x22, 0x1A, 0xF2, 0x45, 0x00}, {0x61, 0x06, 0xF3, 0x36, 0x00}, 0x04},
    /* arpeggio: bright attack settling to a lower level */
    {{0x21, 0x1C, 0xF4, 0x66, 0x00}, {0x21, 0x0C, 0xF4, 0x46, 0x00}, 0x08},
    /* bass: strong feedback gives a saw-like growl */
    {{0x21, 0x12, 0xF5, 0x5A, 0x00}, {0x21, 0x04, 0xF4, 0x3A, 0x00}, 0x0A},
    /* kick: a plain sine (the modulator is silent), swept down */
    {{0x20, 0x3F, 0xF0, 0x0F, 0x00}, {0x20, 0x00, 0xF5, 0x0A, 0x00}, 0x00},
    /* snare: a modulator at full feedback makes noise */
    {{0x2F, 0x00, 0xF0, 0x00, 0x00}, {0x20, 0x02, 0xF6, 0x26, 0x00}, 0x0E},
    /* hi-hat and crash: the same noise, higher and thinner */
    {{0x2F, 0x00, 0xF0, 0x00, 0x00}, {0x2F, 0x08, 0xF8, 0x18, 0x00}, 0x0E},
};

typedef struct drum_sound_t {
    int channel;
    double midi;   // the pitch it starts at
    double drop;   // semitones it falls per tick
    int ticks;     // key held this long
    uint8_t level; // carrier attenuation, 0.75 dB steps
} drum_sound_t;

const drum_sound_t DRUM_SOUNDS[MUS_DRUM_COUNT] = {
    {-1, 0, 0, 0, 0},
    /* kick */ {CH_KICK, 52.0, 4.0, 7, 0x00},
    /* snare */ {CH_SNARE, 72.0, 0.0, 5, 0x06},
    /* hat */ {CH_HAT, 96.0, 0.0, 1, 0x12},
    /* open hat */ {CH_HAT, 96.0, 0.0, 5, 0x10},
    /* crash */ {CH_HAT, 90.0, 0.0, 20, 0x0C},
};

typedef struct write_t {
    uint8_t reg, val;
} write_t;

typedef struct channel_t {
    bool on;
    mus_cell_t cell;
    int t; // ticks since the note (or drum) was struck
    const drum_sound_t* drum;
    uint8_t a0, b0; // the last pitch written
} channel_t;

typedef struct driver_t {
    channel_t ch[CHANNELS];
    std::vector<write_t>* out; // this tick's writes
} driver_t;

void emit(driver_t* d, int reg, int val)
{
    d->out->push_back(write_t {(uint8_t)reg, (uint8_t)val});
}

void set_pitch(driver_t* d, int c, double midi, bool key, bool restart)
{
    uint16_t fnum = 0;
    uint8_t block = 0;
    if (!burn_opl_pitch(midi, &fnum, &block))
        return;
    channel_t* ch = &d->ch[c];
    uint8_t a0 = (uint8_t)(fnum & 0xFF);
    uint8_t b0 = (uint8_t)((key ? 0x20 : 0) | (block << 2) | (fnum >> 8));
    if (restart)
        emit(d, 0xB0 + c, ch->b0 & ~0x20);
    if (restart || a0 != ch->a0)
        emit(d, 0xA0 + c, a0);
    if (restart || b0 != ch->b0)
        emit(d, 0xB0 + c, b0);
    ch->a0 = a0;
    ch->b0 = b0;
}

void key_off(driver_t* d, int c)
{
    channel_t* ch = &d->ch[c];
    if (ch->b0 & 0x20) {
        ch->b0 &= (uint8_t)~0x20;
        emit(d, 0xB0 + c, ch->b0);
    }
    ch->on = false;
}

int arp_ticks(int inst)
{
    return inst == MUS_INST_ARP_PAD || inst == MUS_INST_FINAL_PLAIN ? 3 : 2;
}

// A new note of one of the score's voices: its loudness, then the key.
void strike(driver_t* d, int c, const mus_cell_t* cell)
{
    channel_t* ch = &d->ch[c];
    ch->on = true;
    ch->cell = *cell;
    ch->t = 0;
    int level = PATCHES[c].car[1] + (15 - cell->vol) * 2;
    emit(d, 0x43 + burn_opl_op(c), level > 63 ? 63 : level);
    set_pitch(d, c, cell->note, true, true);
}

void strike_drum(driver_t* d, int drum)
{
    const drum_sound_t* s = &DRUM_SOUNDS[drum];
    channel_t* ch = &d->ch[s->channel];
    ch->on = true;
    ch->drum = s;
    ch->t = 0;
    emit(d, 0x43 + burn_opl_op(s->channel), s->level);
    set_pitch(d, s->channel, s->midi, true, true);
}

// Everything after the strike: arpeggio steps, the kick's fall, drum ends.
void tick(driver_t* d)
{
    for (int c = 0; c < CHANNELS; c++) {
        channel_t* ch = &d->ch[c];
        if (!ch->on)
            continue;
        if (ch->t > 0 && c < CH_KICK && ch->cell.arp_n > 1) {
            int step = ch->t / arp_ticks(ch->cell.inst);
            set_pitch(d, c, ch->cell.note + ch->cell.arp[step % ch->cell.arp_n], true, false);
        }
        if (c >= CH_KICK && ch->drum) {
            if (ch->t >= ch->drum->ticks)
                key_off(d, c);
            else if (ch->t > 0 && ch->drum->drop > 0)
                set_pitch(d, c, ch->drum->midi - ch->drum->drop * ch->t, true, false);
        }
        ch->t++;
    }
}

void start_row(driver_t* d, const mus_score_t* s, int row)
{
    static const int VOICE_CHANNEL[MUS_VOICES] = {CH_LEAD, CH_ARP, CH_BASS};
    for (int v = 0; v < MUS_VOICES; v++) {
        const mus_cell_t* cell = &s->cells[v][row];
        if (cell->note >= 0)
            strike(d, VOICE_CHANNEL[v], cell);
        else if (cell->note == MUS_OFF)
            key_off(d, VOICE_CHANNEL[v]);
    }
    if (s->kick[row] > 0 && s->kick[row] < MUS_DRUM_COUNT)
        strike_drum(d, s->kick[row]);
    if (s->top[row] > 0 && s->top[row] < MUS_DRUM_COUNT)
        strike_drum(d, s->top[row]);
}

// Ticks of a score row at 70 Hz; the score counts 50 Hz frames.
int row_ticks(const mus_score_t* s, int row)
{
    int speed = (int)lround(s->speed * (double)BURN_TICK_HZ / MUS_FRAME_RATE);
    int swing = (int)lround(s->swing * (double)BURN_TICK_HZ / MUS_FRAME_RATE);
    return speed + (row % 2 == 0 ? swing : -swing);
}

void put_step(std::vector<uint8_t>* out, const std::vector<write_t>& w, int wait)
{
    out->push_back((uint8_t)w.size());
    for (const write_t& x : w) {
        out->push_back(x.reg);
        out->push_back(x.val);
    }
    out->push_back((uint8_t)wait);
}

} // namespace

bool burn_opl_pitch(double midi, uint16_t* fnum, uint8_t* block)
{
    double hz = 440.0 * pow(2.0, (midi - 69.0) / 12.0);
    for (int b = 0; b < 8; b++) {
        double exact = hz * (double)(1 << (20 - b)) / BURN_OPL_RATE;
        long f = lround(exact);
        if (f < 1024) {
            if (exact < 1.0)
                return false;
            *fnum = (uint16_t)f;
            *block = (uint8_t)b;
            return true;
        }
    }
    return false;
}

const mus_piece_t* burn_tune_piece(void)
{
    return &BURN_PIECE;
}

bool burn_tune_make(burn_tune_t* tune)
{
    memset(tune, 0, sizeof *tune);
    mus_score_t score;
    if (!mus_compose(&BURN_PIECE, &score))
        return false;
    // The loop is played from a second round, so notes and drums that ring
    // over the loop's end are ended there exactly as on every later round.
    std::vector<std::vector<write_t>> ticks;
    driver_t d;
    memset(d.ch, 0, sizeof d.ch);
    uint32_t round_ticks = 0;
    for (int round = 0; round < 2; round++) {
        for (int row = 0; row < score.rows; row++) {
            for (int k = 0; k < row_ticks(&score, row); k++) {
                if (round == 1)
                    ticks.emplace_back();
                std::vector<write_t> scratch;
                d.out = round == 1 ? &ticks.back() : &scratch;
                if (k == 0)
                    start_row(&d, &score, row);
                tick(&d);
                round_ticks += round == 0;
            }
        }
    }
    mus_score_free(&score);

    std::vector<uint8_t> out;
    // The set-up step: waveform choice on, rhythm mode off, the patches.
    std::vector<write_t> init = {{0x01, 0x20}, {0x08, 0x00}, {0xBD, 0x00}};
    for (int c = 0; c < BURN_OPL_CHANNELS; c++) {
        init.push_back(write_t {(uint8_t)(0xB0 + c), 0x00});
    }
    for (int c = 0; c < CHANNELS; c++) {
        static const uint8_t BASES[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
        for (int r = 0; r < 5; r++) {
            init.push_back(write_t {(uint8_t)(BASES[r] + burn_opl_op(c)), PATCHES[c].mod[r]});
            init.push_back(write_t {(uint8_t)(BASES[r] + burn_opl_op(c) + 3), PATCHES[c].car[r]});
        }
        init.push_back(write_t {(uint8_t)(0xC0 + c), PATCHES[c].c0});
    }
    put_step(&out, init, 1);
    size_t loop = out.size();
    for (size_t t = 0; t < ticks.size();) {
        size_t next = t + 1;
        while (next < ticks.size() && ticks[next].empty() && next - t < 255)
            next++;
        // A step holds at most 254 writes (0xFF is the jump).
        std::vector<write_t> w = ticks[t];
        if (w.size() > 254)
            return false;
        put_step(&out, w, (int)(next - t));
        t = next;
    }
    out.push_back(BURN_TUNE_JUMP);
    tune->bytes = (uint8_t*)malloc(out.size());
    if (!tune->bytes)
        return false;
    memcpy(tune->bytes, out.data(), out.size());
    tune->size = out.size();
    tune->loop = loop;
    tune->loop_ticks = round_ticks;
    return true;
}

void burn_tune_free(burn_tune_t* tune)
{
    free(tune->bytes);
    memset(tune, 0, sizeof *tune);
}

void burn_player_start(burn_player_t* p, const burn_tune_t* tune)
{
    memset(p, 0, sizeof *p);
    p->tune = tune;
    p->wait = 1;
}

bool burn_player_tick(burn_player_t* p)
{
    if (p->broken)
        return false;
    if (--p->wait > 0)
        return true;
    const uint8_t* b = p->tune->bytes;
    size_t size = p->tune->size;
    bool jumped = false;
    for (;;) {
        if (p->pos >= size)
            break;
        uint8_t count = b[p->pos];
        if (count == BURN_TUNE_JUMP) {
            if (jumped)
                break; // a loop without a step would spin for ever
            jumped = true;
            p->pos = p->tune->loop;
            continue;
        }
        if (p->pos + 2 + 2 * (size_t)count > size)
            break;
        for (int i = 0; i < count; i++) {
            p->regs[b[p->pos + 1 + 2 * i]] = b[p->pos + 2 + 2 * i];
            p->written[b[p->pos + 1 + 2 * i]]++;
        }
        p->writes += count;
        p->pos += 1 + 2 * (size_t)count;
        p->wait = b[p->pos++];
        if (p->wait == 0)
            break;
        return true;
    }
    p->broken = true;
    return false;
}
