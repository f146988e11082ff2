/*
 * Holds the fixed patterns the music is built from and hands them out through small lookup
 * functions. Each pattern string is one bar of 16 rows. The pool functions return a count and set
 * a pointer to static strings, which callers must not free; the style and kit functions return a
 * single entry and fall back to entry 0 when the index is out of range.
 */
#include "content/music/mus_tables.h"

namespace {

// 3 or 4 notes a bar, against 4 to 6 in the middle pool and 6 to 9 in the busy one.
const char* const RHYTHMS_SPARSE[] = {
    "x-------x---x---", "x-----x-x-------", "x---x---x-------", "x-------x-x-x---",
    "x-----x---x-----", "x---x-x-x-------", "x-----x-x---x---",
};
const char* const RHYTHMS_MID[] = {
    "x-x-x---x---x-x-", "x--x--x-x---x---", "x---x-x-x--x----", "x-x---x-x-x-x---",
    "x--x--x---x-x---", "x-----x-x---x---", "x---x---x-x-x---", "x-x-x-x-x-------",
};
const char* const RHYTHMS_BUSY[] = {
    "x-x-xx-xx-x-x-x-", "x-xxx-x-x-xxx---", "x-x-x-x-x-x-x---",
    "x--x--x-x-xxx-x-", "x-x-x---x-xxx---", "x--x--x-x-x-x---",
};
const char* const RHYTHMS_BRIDGE[] = {
    "x---------------",
    "x-------x-------",
    "x-----------x---",
    "x-------x---x---",
};
// Each one ends in at least two silent rows, which leaves a breath before the next phrase.
const char* const CADENCES[] = {
    "x-x-x---------..", "x-----x-------..", "x-----------....", "x---x---------..", "x-x-----------..",
};

// Indexed by the MUS_BASS_ values, so the order must follow that enum. The enum also sets the
// array size: a new style without a row here would give a NULL pattern.
const char* const BASS[MUS_BASS_STYLES] = {
    "r-o-r-o-r-o-r-o-", // octaves
    "r--r--f-r-o--f-a", // syncopated
    "r-------f-------", // long
    "r---t---f---a---", // walking
    "rrorrrorrrorrrfr", // pumping
    "r.o.r.or.r.o.fa.", // offbeat
};

const char* const ARPS[MUS_ARP_STYLES] = {
    "x-------x-------", // continuous
    "x-x-x-x-x-x-x-x-", // eighths
    "..x-..x-..x-..x-", // offbeat
    "x---------------", // broken (spelled out by the composer)
    "x--x--x---x--x--", // syncopated
    "x---------------", // pad
};

// Indexed by the MUS_KIT_ values. In every kit the light level has an empty top row, so only the
// kick plays there.
const mus_kit_t KITS[MUS_KITS] = {
    // rock
    {{"x.......x.......", "x.......x.x.....", "x.......x.x....."},
     {"................", "....s.......s...", "h.h.s.h.h.h.s.h."},
     "....s.......s.ss"},
    // dance
    {{"x...x...x...x...", "x...x...x...x...", "x...x...x...x..."},
     {"................", "..h...h...h...h.", "..o.s.o...o.s.o."},
     "..o.s.o.s.s.ssss"},
    // breaks
    {{"x.........x.....", "x.........x.....", "x.x.......x..x.."},
     {"................", "....s.......s...", "..h.s..h.h..s.h."},
     "....s..s..s.ssss"},
    // ballad (half time)
    {{"x...............", "x.......x.......", "x.....x.x......."},
     {"................", "........s.......", "..h.h.h.s.h.h.h."},
     "........s...s.ss"},
};

} // namespace

// `speed` is the frames per row, so a bar of 16 rows lasts 80 frames (1.6 s) at speed 5 and 112
// frames (2.24 s) at speed 7. Longer rows leave time for more notes; speed 6 takes the middle
// pool.
int mus_rhythm_pool(int speed, const char* const** pool)
{
    if (speed <= 5) {
        *pool = RHYTHMS_SPARSE;
        return (int)(sizeof RHYTHMS_SPARSE / sizeof RHYTHMS_SPARSE[0]);
    }
    if (speed >= 7) {
        *pool = RHYTHMS_BUSY;
        return (int)(sizeof RHYTHMS_BUSY / sizeof RHYTHMS_BUSY[0]);
    }
    *pool = RHYTHMS_MID;
    return (int)(sizeof RHYTHMS_MID / sizeof RHYTHMS_MID[0]);
}

int mus_slow_rhythm_pool(const char* const** pool)
{
    *pool = RHYTHMS_BRIDGE;
    return (int)(sizeof RHYTHMS_BRIDGE / sizeof RHYTHMS_BRIDGE[0]);
}

int mus_cadence_pool(const char* const** pool)
{
    *pool = CADENCES;
    return (int)(sizeof CADENCES / sizeof CADENCES[0]);
}

const char* mus_bass_pattern(int style)
{
    return BASS[style >= 0 && style < MUS_BASS_STYLES ? style : 0];
}

const char* mus_arp_pattern(int style)
{
    return ARPS[style >= 0 && style < MUS_ARP_STYLES ? style : 0];
}

const mus_kit_t* mus_drum_kit(int kit)
{
    return &KITS[kit >= 0 && kit < MUS_KITS ? kit : 0];
}
