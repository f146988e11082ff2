// Contact sheets: a few evenly spaced frames of each animation side by side,
// decoded back from the written bytes, for looking at the work.
#pragma once
#include <stdint.h>

#include "media/anim_writer.h"

typedef struct fx_sheet_t {
    int w, h;
    uint8_t* rgba;
    int row; // next free row of cells
} fx_sheet_t;

enum { FX_SHEET_COLUMNS = 6, FX_SHEET_CELL_W = 214, FX_SHEET_CELL_H = 145 };

bool fx_sheet_create(fx_sheet_t* sheet, int rows);
// Adds `rows` rows of cells showing frames of the animation in `bytes`
// (frames of width x height; larger frames are halved).
void fx_sheet_add(fx_sheet_t* sheet, const anim_bytes_t* bytes, int width, int height, int rows);
bool fx_sheet_write(const fx_sheet_t* sheet, const char* path);
void fx_sheet_destroy(fx_sheet_t* sheet);
