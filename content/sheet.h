// Contact sheets, for reviewers: pictures laid out in insertion order on
// shelves (left to right, a new shelf when the width is used up) and written
// as one PNG. The generators' pictures go on a labelled sheet; the animation
// generator puts rows of frames on a plain one.
#pragma once
#include "content/cimg.h"

typedef struct sheet_style_t {
    int width;               // of the sheet; its height follows from the shelves
    int margin, gap;         // free pixels round the edge and between pictures
    bool labels;             // a caption of half-size capitals above each picture
    uint32_t back_a, back_b; // 8-pixel checkerboard behind (0xAABBGGRR), the same twice for a flat one
    int channels;            // 3: RGB file, 4: RGBA
    int png_level;           // zlib effort, 1 fast .. 9 small
} sheet_style_t;

typedef struct sheet_t sheet_t;

// A sheet of the given style; null gives the labelled sheet of the picture
// generator. Free with sheet_destroy.
sheet_t* sheet_create(const sheet_style_t* style = nullptr);
void sheet_destroy(sheet_t* s);
// Keeps a copy of the picture (shrunk when wider than max_w) under a label;
// an empty picture is left out. Transparent parts show the sheet behind.
void sheet_add(sheet_t* s, const char* label, const cimg_t* img, int max_w);
bool sheet_write(const sheet_t* s, const char* path); // false when the file cannot be written
