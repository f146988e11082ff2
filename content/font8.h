// The group's 8x8 house font, drawn as string art: capitals, digits and
// punctuation from blank to "Z", lower case, and the Swedish capitals.
#pragma once
#include <stdint.h>

// Row bits of character ch (ISO 8859-1), bit 7 = leftmost column; false for
// a character the font does not have (rows are then blank).
bool font8_rows(int ch, uint8_t rows[8]);
static inline bool font8_pixel(const uint8_t rows[8], int x, int y)
{
    return x >= 0 && x < 8 && y >= 0 && y < 8 && ((rows[y] >> (7 - x)) & 1);
}
