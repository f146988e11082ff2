/*
 * Generates the tune and the effects sample by sample from 32-bit phase counters. The game's
 * thread posts packed requests into a ring, and the mixing thread, coming in through the callback,
 * turns them into voices before it mixes a block. Each side advances just one of the ring's two
 * counters, which holds for one posting thread and one filling thread. plinkur_synth_init has to
 * finish before either begins. The tune follows the running sample count, so its tempo does not
 * depend on the block sizes the host asks for.
 */
#include "plinkur/plinkur_sound.h"

#include <math.h>
#include <string.h>

#include "host/sys.h"

// A beat is 22050 samples, so a sixteenth would be 5512.5; it is cut to a whole number.
enum { PLINKUR_RATE = 44100, PLINKUR_TUNE_STEP = 5512 }; // sixteenths at 120 beats a minute

// The tune: four bars in A minor, in sixteenths; 0 rests, the lead rings on.
static const uint8_t plinkur_lead[64] = {
    69, 0, 72, 0, 76, 0, 72, 0, 74, 76, 74, 72, 69, 0, 0,  0, //
    65, 0, 69, 0, 72, 0, 69, 0, 72, 74, 72, 69, 65, 0, 67, 0, //
    67, 0, 72, 0, 76, 0, 79, 0, 77, 76, 74, 72, 74, 0, 76, 0, //
    79, 0, 76, 0, 74, 0, 71, 0, 72, 71, 69, 68, 69, 0, 0,  0, //
};
// Each bar holds two pairs of a note and its octave, and plinkur_tune_step alternates within a
// pair for half a bar.
static const uint8_t plinkur_bass[16] = {45, 57, 45, 57, 41, 53, 41, 53, 48, 60, 48, 60, 43, 55, 40, 52};

// Zeroing leaves the voices silent and the queue empty, as both its counters are equal.
void plinkur_synth_init(plinkur_synth_t* synth)
{
    memset(synth, 0, sizeof *synth);
    for (int32_t n = 0; n < 128; ++n) {
        const double hz = 440.0 * pow(2.0, (n - 69) / 12.0);
        // A full turn of the phase is 2^32, so the step is the fraction of a cycle per sample:
        // note 69, 440 Hz, gives 42852281.
        synth->note_step[n] = (uint32_t)(hz * 4294967296.0 / PLINKUR_RATE);
    }
    // The seed must not be 0, or the shift register would stay at 0 for good.
    synth->noise = 0xACE1u;
}

void plinkur_synth_post(plinkur_synth_t* synth, plinkur_sound_t sound, int32_t param)
{
    const int32_t write = sys_atomic_load(&synth->queue_write);
    if (write - sys_atomic_load(&synth->queue_read) >= PLINKUR_SYNTH_QUEUE)
        return;
    // The kind takes the low 8 bits and the parameter the rest: a landing worth 50 is 4 + 50 * 256
    // = 12804. The entry is written before queue_write moves, so the mixing thread does not take a
    // slot that is still unfilled.
    synth->queue[(uint32_t)write % PLINKUR_SYNTH_QUEUE] = (int32_t)sound | (param << 8);
    sys_atomic_store(&synth->queue_write, write + 1);
}

// Restarts a voice from nothing, clearing slide and arpeggio too, so callers set those afterwards.
static void plinkur_voice_play(plinkur_voice_t* v, uint32_t step, int32_t level, int32_t decay, int32_t wave)
{
    memset(v, 0, sizeof *v);
    v->step = step;
    v->arp_base = step;
    v->level = level;
    v->decay = decay;
    v->wave = wave;
}

static void plinkur_voice_arpeggio(plinkur_synth_t* synth, plinkur_voice_t* v, int32_t note, int32_t a, int32_t b,
                                   int32_t c, int32_t length)
{
    v->arp[0] = a;
    v->arp[1] = b;
    v->arp[2] = c;
    v->arp_length = length;
    v->arp_base = synth->note_step[note];
}

// Hands out the effect voices in turn without checking whether one still sounds; a fifth effect
// takes over the voice of the first.
static plinkur_voice_t* plinkur_free_voice(plinkur_synth_t* synth)
{
    plinkur_voice_t* v = &synth->sfx[synth->next_sfx];
    synth->next_sfx = (synth->next_sfx + 1) % PLINKUR_SFX_VOICES;
    return v;
}

static int32_t plinkur_note(int32_t n)
{
    return n < 0 ? 0 : n > 127 ? 127 : n;
}

static void plinkur_synth_start(plinkur_synth_t* synth, int32_t request)
{
    const int32_t kind = request & 0xFF, param = request >> 8;
    plinkur_voice_t* v = plinkur_free_voice(synth);
    switch (kind) {
    case PLINKUR_SOUND_PEG:
        plinkur_voice_play(v, synth->note_step[plinkur_note(79 + param)], 9000, 65200, 3);
        break;
    case PLINKUR_SOUND_WALL:
        plinkur_voice_play(v, synth->note_step[45], 12000, 65100, 1);
        break;
    case PLINKUR_SOUND_DROP:
        plinkur_voice_play(v, synth->note_step[76], 7000, 65420, 0);
        // At this rate the pitch would reach zero after about 9000 samples, but the level has died
        // away well before that.
        v->slide = -(int32_t)(synth->note_step[76] / 9000);
        break;
    case PLINKUR_SOUND_LAND: {
        // More points start higher: 20 points begin at note 76 and the arpeggio runs 76, 80, 83,
        // with 2205 samples, or 50 ms, on each.
        const int32_t base = param >= 100 ? 84 : param >= 50 ? 79 : param >= 20 ? 76 : 72;
        plinkur_voice_play(v, synth->note_step[base], 10000, 65500, 0);
        plinkur_voice_arpeggio(synth, v, base, 0, 4, 7, 2205);
        break;
    }
    case PLINKUR_SOUND_START:
        plinkur_voice_play(v, synth->note_step[72], 9000, 65510, 3);
        plinkur_voice_arpeggio(synth, v, 72, 0, 7, 12, 2646);
        break;
    case PLINKUR_SOUND_OVER:
        plinkur_voice_play(v, synth->note_step[64], 11000, 65525, 1);
        v->slide = -(int32_t)(synth->note_step[64] / 40000);
        break;
    case PLINKUR_SOUND_BEST:
        plinkur_voice_play(v, synth->note_step[84], 10000, 65528, 0);
        plinkur_voice_arpeggio(synth, v, 84, 0, 4, 7, 1764);
        break;
    default:
        break;
    }
}

// Gives the voice's next sample and advances its pitch and level. A level under 16 counts as
// finished and leaves the voice untouched.
static int32_t plinkur_voice_sample(plinkur_synth_t* synth, plinkur_voice_t* v)
{
    if (v->level < 16)
        return 0;
    if (v->arp_length) {
        // Runs at clock 0, 2205, 4410 and so on for a length of 2205, choosing entries 0, 1, 2 and
        // then 0 again. Working from arp_base each time keeps rounding from piling up, and pow
        // runs once per note instead of once per sample.
        if (v->arp_clock++ % v->arp_length == 0) {
            v->arp_index = (v->arp_clock / v->arp_length) % 3;
            v->step = (uint32_t)((double)v->arp_base * pow(2.0, v->arp[v->arp_index] / 12.0));
        }
    }
    v->phase += v->step;
    v->step = (uint32_t)((int64_t)v->step + v->slide);
    int32_t s;
    switch (v->wave) {
    case 1: { // triangle
        const int32_t t = (int32_t)(v->phase >> 16);
        // Rises from -32767 at t = 0 to 32767 at mid-cycle, then falls back.
        s = (t < 32768 ? t : 65535 - t) * 2 - 32767;
        break;
    }
    case 2:
        // The negated low bit is a mask of all ones or all zeros, so the feedback is applied only
        // when a 1 is shifted out.
        synth->noise = (synth->noise >> 1) ^ (-(int32_t)(synth->noise & 1) & 0xB400u);
        s = (synth->noise & 1) ? 32767 : -32767;
        break;
    case 3:
        s = v->phase < 0x40000000u ? 32767 : -32767;
        break;
    default:
        s = v->phase < 0x80000000u ? 32767 : -32767;
        break;
    }
    const int32_t out = (int32_t)((int64_t)s * v->level >> 15);
    // Rounding down takes off at least 1 per sample, so a decay below 65536 does end in silence:
    // the bass starts at 6000 and is under 16 after 5985 samples, before its next note at 11024.
    v->level = (int32_t)((int64_t)v->level * v->decay >> 16);
    return out;
}

static void plinkur_tune_step(plinkur_synth_t* synth)
{
    const int32_t step = synth->tune_step % 64;
    if (plinkur_lead[step]) {
        plinkur_voice_play(&synth->lead, synth->note_step[plinkur_lead[step]], 4200, 65530, 3);
    }
    if ((step & 1) == 0) {
        // Four bass notes a bar, each played twice in eighths.
        const int32_t eighth = (step % 16) / 2;
        // For step 26 the bar is 1 and the eighth is 5, so the index is 4 + 2 + 1 = 7, note 53.
        const int32_t note = plinkur_bass[step / 16 * 4 + (eighth / 4) * 2 + (eighth & 1)];
        plinkur_voice_play(&synth->bass, synth->note_step[note], 6000, 65526, 1);
    }
    synth->tune_step += 1;
}

void plinkur_synth_fill(plinkur_synth_t* synth, int16_t* frames, int32_t count)
{
    // Requests are taken once per block, so an effect starts at the beginning of a block.
    // queue_read moves only after the entry has been used, which keeps plinkur_synth_post from
    // overwriting it early.
    while (sys_atomic_load(&synth->queue_read) != sys_atomic_load(&synth->queue_write)) {
        const int32_t read = sys_atomic_load(&synth->queue_read);
        plinkur_synth_start(synth, synth->queue[(uint32_t)read % PLINKUR_SYNTH_QUEUE]);
        sys_atomic_store(&synth->queue_read, read + 1);
    }
    for (int32_t i = 0; i < count; ++i) {
        if (synth->sample % PLINKUR_TUNE_STEP == 0)
            plinkur_tune_step(synth);
        synth->sample += 1;
        const int32_t lead = plinkur_voice_sample(synth, &synth->lead);
        const int32_t bass = plinkur_voice_sample(synth, &synth->bass);
        int32_t effects = 0;
        for (int32_t v = 0; v < PLINKUR_SFX_VOICES; ++v)
            effects += plinkur_voice_sample(synth, &synth->sfx[v]);
        // The lead a little to the right, the bass a little to the left; 9/16
        // keeps every voice at its loudest together (58200) from clipping.
        const int32_t left = (bass + lead * 3 / 4 + effects) * 9 / 16;
        // The bound is 6000 for the bass, 4200 for the lead and 12000 for each of four effects.
        // 58200 * 9 / 16 is 32737, just inside 16 bits, so a louder voice needs a smaller factor.
        const int32_t right = (bass * 3 / 4 + lead + effects) * 9 / 16;
        frames[2 * i] = (int16_t)left;
        frames[2 * i + 1] = (int16_t)right;
    }
}

void plinkur_sound_callback(int16_t* frames, int32_t count, void* user)
{
    plinkur_synth_fill((plinkur_synth_t*)user, frames, count);
}
