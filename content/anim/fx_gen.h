// The animation generator's jobs: the twelve menu previews (210 x 141) and
// the hexfall show (420 x 283), each rendered into ".anm" bytes.
#pragma once
#include <stdint.h>

#include "media/anim_writer.h"

// Where the generator finds the pictures it builds on.
typedef struct fx_inputs_t {
    const char* tree; // the anthology tree (its data/ folder holds the menu pictures)
    const char* demo; // the demo's resource pictures ("<id>.png")
} fx_inputs_t;

// Frames of preview `index` (0..11); each loops back to its first picture.
int fx_preview_frames(int index);
// Renders preview `index` into `out` (appended). False on a missing input
// picture or no memory; `out` then holds no usable animation.
bool fx_preview_make(int index, const fx_inputs_t* in, anim_bytes_t* out);

// The hexfall show: 75 seconds at 60 frames per second, played once.
enum { FX_HEXFALL_FRAMES = 4500 };
bool fx_hexfall_make(const fx_inputs_t* in, anim_bytes_t* out);
