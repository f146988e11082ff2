// The anthology's music: nine jukebox tracks, the intro, the More screen's
// loop, the hexfall show and the demo's YM tune.
#pragma once
#include "content/music/mus.h"

enum {
    MUS_PIECE_COUNT = 13,
    MUS_JUKEBOX_COUNT = 9, // pieces 0-8, in jukebox order
    MUS_PIECE_INTRO = 9,
    MUS_PIECE_MORE = 10,
    MUS_PIECE_HEXFALL = 11,
    MUS_PIECE_DEMO = 12 // written as a packed YM file, not an Ogg
};

extern const mus_piece_t mus_pieces[MUS_PIECE_COUNT];

// Name of the YM file inside the demo's archive.
#define MUS_DEMO_MEMBER "morv.ym"
