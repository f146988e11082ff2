// The demo's six grey-scale "photographs" (100 x 78): a mountain lake, a
// portrait, a still life, a lighthouse, a forest path and a teapot.
#pragma once
#include "content/cimg.h"

#define PHOTOS_COUNT 6
cimg_t photos_render(int index); // grey in R = G = B, alpha 255
