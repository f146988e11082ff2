// The instrument driver: plays a score the way a 50 Hz replay routine on the
// machine would, one register frame per vertical blank. Instruments are
// volume envelopes with vibrato, arpeggio and an attack blip; drums take a
// voice over for a few frames and hand it back.
#include "content/music/mus.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

typedef struct inst_def_t {
    uint8_t attack; // frames to rise to peak
    uint8_t peak;
    uint8_t decay; // frames per level step down to sustain (0: hold peak)
    uint8_t sustain;
    uint8_t release;   // frames per level step after note off (0: cut)
    uint8_t vib_delay; // frames before vibrato sets in
    uint8_t vib_cents;
    uint8_t vib_period; // frames per vibrato cycle
    uint8_t arp_speed;  // frames per arpeggio tone
    int8_t blip;        // semitones added on the first frame
    uint8_t buzz;       // envelope shape for a hardware-envelope bass, 0 for none
} inst_def_t;

const inst_def_t INSTS[MUS_INST_COUNT] = {
    /* LEAD_SQUARE */ {0, 15, 7, 12, 2, 16, 16, 6, 1, 0, 0},
    /* LEAD_PLUCK  */ {0, 15, 2, 9, 2, 24, 12, 7, 1, 12, 0},
    /* LEAD_SOFT   */ {3, 14, 12, 12, 3, 10, 20, 8, 1, 0, 0},
    /* ARP_FAST    */ {0, 12, 4, 9, 1, 0, 0, 1, 1, 0, 0},
    /* ARP_PAD     */ {4, 11, 16, 9, 3, 0, 0, 1, 2, 0, 0},
    /* BROKEN      */ {0, 12, 2, 8, 1, 0, 0, 1, 1, 0, 0},
    /* BASS_BUZZ   */ {0, 15, 0, 15, 0, 0, 0, 1, 1, 0, 0x08},
    /* BASS_SQUARE */ {0, 15, 5, 12, 1, 0, 0, 1, 1, 12, 0},
    /* BASS_PLUCK  */ {0, 15, 2, 7, 1, 0, 0, 1, 1, 0, 0},
    /* FINAL       */ {0, 15, 6, 0, 1, 12, 14, 7, 1, 0, 0},
    /* FINAL_PLAIN */ {0, 15, 6, 0, 1, 0, 0, 1, 2, 0, 0},
};

typedef struct drum_frame_t {
    uint16_t tone_hz; // 0: tone off
    uint8_t noise;    // noise period, 0: noise off
    uint8_t vol;
} drum_frame_t;

const drum_frame_t KICK[] = {{170, 14, 15}, {115, 0, 15}, {85, 0, 14}, {66, 0, 12}, {54, 0, 9}, {46, 0, 6}};
const drum_frame_t SNARE[] = {{230, 7, 15}, {190, 9, 14}, {0, 10, 12}, {0, 11, 10}, {0, 12, 8}, {0, 12, 6}, {0, 13, 4}};
const drum_frame_t HAT[] = {{0, 1, 11}, {0, 1, 7}, {0, 1, 3}};
const drum_frame_t OPEN_HAT[] = {{0, 1, 11}, {0, 1, 10}, {0, 1, 8}, {0, 1, 6}, {0, 1, 4}, {0, 1, 2}};
const drum_frame_t CRASH[] = {{0, 3, 14}, {0, 3, 13}, {0, 3, 12}, {0, 3, 12}, {0, 3, 11}, {0, 3, 11},
                              {0, 3, 10}, {0, 3, 10}, {0, 3, 9},  {0, 3, 9},  {0, 3, 8},  {0, 3, 8},
                              {0, 3, 7},  {0, 3, 7},  {0, 3, 6},  {0, 3, 6},  {0, 3, 5},  {0, 3, 5},
                              {0, 3, 4},  {0, 3, 4},  {0, 3, 3},  {0, 3, 3},  {0, 3, 2},  {0, 3, 1}};

typedef struct drum_def_t {
    const drum_frame_t* frames;
    int count;
} drum_def_t;

#define DRUM(a)                                                                                                        \
    {                                                                                                                  \
        a, (int)(sizeof a / sizeof a[0])                                                                               \
    }
const drum_def_t DRUMS[MUS_DRUM_COUNT] = {{NULL, 0}, DRUM(KICK), DRUM(SNARE), DRUM(HAT), DRUM(OPEN_HAT), DRUM(CRASH)};

typedef struct voice_t {
    bool on;       // a note has been struck and not released yet
    bool sounding; // on, or still fading after release
    mus_cell_t note;
    int t;     // frames since the note started
    int level; // envelope level reached
    int rel_t; // frames since release
    int rel_level;
    int drum; // drum taking the voice over, 0 for none
    int drum_t;
} voice_t;

int env_level(const inst_def_t* in, int t)
{
    if (t < in->attack)
        return in->peak * (t + 1) / (in->attack + 1);
    if (!in->decay)
        return in->peak;
    int l = in->peak - (t - in->attack) / in->decay;
    return l < in->sustain ? in->sustain : l;
}

void strike(voice_t* v, const mus_cell_t* c)
{
    v->on = v->sounding = true;
    v->note = *c;
    v->t = 0;
    v->rel_t = 0;
}

void release(voice_t* v)
{
    if (!v->on)
        return;
    v->on = false;
    v->rel_t = 0;
    v->rel_level = v->level;
}

} // namespace

uint8_t* mus_drive(const mus_score_t* s, uint32_t* count)
{
    if (!s || !count || s->rows <= 0)
        return NULL;
    uint32_t total = mus_score_frames(s);
    uint8_t* out = (uint8_t*)calloc((size_t)total, MUS_REGS);
    if (!out)
        return NULL;
    voice_t voices[MUS_VOICES];
    memset(voices, 0, sizeof voices);
    uint32_t f = 0;
    for (int row = 0; row < s->rows; row++) {
        for (int vi = 0; vi < MUS_VOICES; vi++) {
            const mus_cell_t* c = &s->cells[vi][row];
            if (c->note >= 0)
                strike(&voices[vi], c);
            else if (c->note == MUS_OFF)
                release(&voices[vi]);
        }
        if (s->kick[row]) {
            voices[2].drum = s->kick[row];
            voices[2].drum_t = 0;
        }
        if (s->top[row]) {
            voices[1].drum = s->top[row];
            voices[1].drum_t = 0;
        }
        int len = s->speed + (row % 2 == 0 ? s->swing : -s->swing);
        if (row == s->rows - 1)
            len += s->last_row_extra;
        for (int k = 0; k < len && f < total; k++, f++) {
            uint8_t* r = out + (size_t)f * MUS_REGS;
            uint8_t mixer = 0x3F; // everything off until a voice asks for it
            int noise = 0;
            int restart = 0;
            for (int vi = 0; vi < MUS_VOICES; vi++) {
                voice_t* v = &voices[vi];
                int period = 1, vol = 0;
                bool tone = false, use_noise = false, env = false;
                const inst_def_t* in = &INSTS[v->note.inst < MUS_INST_COUNT ? v->note.inst : 0];
                // The melodic part keeps time even while a drum covers it.
                double pitch = v->note.note;
                if (v->sounding) {
                    if (v->note.arp_n > 1)
                        pitch += v->note.arp[(v->t / in->arp_speed) % v->note.arp_n];
                    if (v->t == 0)
                        pitch += in->blip;
                    if (in->vib_cents && v->t >= in->vib_delay) {
                        double ph = 2.0 * M_PI * (v->t - in->vib_delay) / in->vib_period;
                        pitch += in->vib_cents / 100.0 * sin(ph);
                    }
                    if (v->on) {
                        v->level = env_level(in, v->t);
                        vol = v->level;
                    } else {
                        vol = in->release ? v->rel_level - (v->rel_t + 1) / in->release : 0;
                        v->rel_t++;
                        if (vol <= 0) {
                            vol = 0;
                            v->sounding = false;
                        }
                    }
                    vol -= 15 - v->note.vol;
                    if (vol < 0)
                        vol = 0;
                    if (in->buzz) {
                        double hz = 440.0 * pow(2.0, (pitch - 69.0) / 12.0);
                        int ep = (int)floor(MUS_CLOCK / (256.0 * hz) + 0.5);
                        ep = ep < 1 ? 1 : ep > 65535 ? 65535 : ep;
                        r[11] = (uint8_t)(ep & 0xFF);
                        r[12] = (uint8_t)(ep >> 8);
                        if (v->t == 0)
                            restart = in->buzz;
                        env = vol > 0;
                    } else {
                        tone = vol > 0;
                        period = mus_tone_period(pitch);
                    }
                    v->t++;
                }
                if (v->drum) {
                    const drum_def_t* d = &DRUMS[v->drum];
                    const drum_frame_t* df = &d->frames[v->drum_t];
                    env = false;
                    tone = df->tone_hz != 0;
                    if (tone)
                        period = (int)floor(MUS_CLOCK / (16.0 * df->tone_hz) + 0.5);
                    use_noise = df->noise != 0;
                    if (use_noise && (noise == 0 || vi == 1))
                        noise = df->noise;
                    vol = df->vol;
                    if (++v->drum_t >= d->count)
                        v->drum = 0;
                }
                r[2 * vi] = (uint8_t)(period & 0xFF);
                r[2 * vi + 1] = (uint8_t)((period >> 8) & 0x0F);
                r[8 + vi] = env ? 0x10 : (uint8_t)vol;
                if (tone)
                    mixer &= (uint8_t) ~(1u << vi);
                if (use_noise)
                    mixer &= (uint8_t) ~(8u << vi);
            }
            r[6] = (uint8_t)(noise & 31);
            r[7] = mixer;
            r[13] = restart ? (uint8_t)restart : 0xFF;
        }
    }
    *count = f;
    return out;
}
