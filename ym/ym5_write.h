#pragma once
// YM5 writer for our own tunes (the composer side of the player in ym/ym.h).

#include <stddef.h>
#include <stdint.h>

// `frames` holds `count` frames of 16 register bytes (0-15; register 13 =
// 0xFF means "no envelope restart this frame"). Returns a malloc'd YM5 file
// (interleaved, no digidrums) and its size, or NULL; free with ym_free.
uint8_t* ym5_write(const uint8_t* frames, uint32_t count, uint32_t frame_rate, uint32_t clock, uint32_t loop_frame,
                   const char* name, const char* author, const char* comment, size_t* size);
void ym_free(void* buffer);
