// The animation generator's contact sheet: a few evenly spaced frames of
// each animation side by side, decoded back from the written bytes, for
// looking at the work. The sheet itself is the generator's one
// (content/sheet.h), in a plain style of six cells to a row.
#pragma once
#include "content/sheet.h"
#include "media/anim_writer.h"

enum { FX_SHEET_COLUMNS = 6 };

// An empty sheet for rows of FX_SHEET_COLUMNS frames; free with sheet_destroy.
sheet_t* fx_sheet_create(void);
// Adds `rows` rows of frames of the animation in `bytes` (frames of width x
// height; frames wider than a preview are halved). An animation with no
// frames leaves its rows blank.
void fx_sheet_add(sheet_t* sheet, const anim_bytes_t* bytes, int width, int height, int rows);
