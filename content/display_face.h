// The group's display capitals: twelve-row letters for the name on the big
// logos, drawn as string art. Only the letters of the name exist.
#pragma once
#include <stdint.h>

#define DISPLAY_FACE_ROWS 12

// Row bits of capital ch (bit 15 = leftmost column) and its width in columns;
// false when the face has no such letter.
bool display_face_rows(int ch, uint16_t rows[DISPLAY_FACE_ROWS], int* width);
