// Reduces a picture to at most 256 colours for the paletted PNG files,
// keeping a few exact colours (black, the magenta colour key) untouched.
#pragma once
#include "content/cimg.h"

// Colours listed in keep (0xRRGGBB) stay exact and are never the target of
// another colour; the rest is reduced by median cut to fit max_colours.
void quant_reduce(cimg_t* img, int max_colours, const uint32_t* keep, int keep_n);
