// The composer's vocabulary: melody rhythms, cadences, bass figures,
// arpeggio rhythms and drum kits, written as tracker rows ('x' a new note,
// '-' held, '.' silence; bass letters name chord tones).
#pragma once

enum {
    MUS_ARP_CONTINUOUS = 0, // one fast arpeggio through the bar
    MUS_ARP_EIGHTHS,        // re-struck every eighth
    MUS_ARP_OFFBEAT,        // stabs between the beats
    MUS_ARP_BROKEN,         // the chord spelled out in sixteenths
    MUS_ARP_SYNCOPATED,
    MUS_ARP_PAD, // soft and held
    MUS_ARP_STYLES
};

enum {
    MUS_BASS_OCTAVES = 0, // root and octave in eighths
    MUS_BASS_SYNCOPATED,
    MUS_BASS_LONG,
    MUS_BASS_WALKING,
    MUS_BASS_PUMPING, // sixteenths
    MUS_BASS_OFFBEAT,
    MUS_BASS_STYLES
};

enum { MUS_KIT_ROCK = 0, MUS_KIT_DANCE, MUS_KIT_BREAKS, MUS_KIT_BALLAD, MUS_KITS };

typedef struct mus_kit_t {
    const char* kick[3]; // by energy: light, verse, chorus ('x')
    const char* top[3];  // 's' snare, 'h' hat, 'o' open hat, 'c' crash
    const char* fill;    // last bar of a section
} mus_kit_t;

// Melody rhythms suited to the tempo (fewer notes when rows are short).
int mus_rhythm_pool(int speed, const char* const** pool);
// Sparse rhythms for the bridge.
int mus_slow_rhythm_pool(const char* const** pool);
// Closing bars of a phrase.
int mus_cadence_pool(const char* const** pool);
const char* mus_bass_pattern(int style);
const char* mus_arp_pattern(int style);
const mus_kit_t* mus_drum_kit(int kit);
