#pragma once
// Straightforward versions of the main menu's per-pixel passes, written
// from their rules without any of the shortcuts the menu takes for speed,
// for the tests that hold the fast passes to the same pixels.
#include <stdint.h>

#include "media/image.h"
#include "menu/main/menu_background.h"
#include "menu/main/menu_logo.h"
#include "menu/main/menu_main.h"

// Cloud textures and palette as plain pictures (malloc'd, freed with
// menu_clouds_free), prepared as the menu prepares them.
void menu_reference_clouds(menu_clouds_t* clouds, uint32_t seed);

void menu_reference_background(uint32_t* pixels, const uint8_t* trail, const menu_clouds_t* clouds, int32_t phase,
                               int32_t level);
// The intro's clouds with the fade-in level L (no logo, no fade-out).
void menu_reference_intro_clouds(uint32_t* pixels, const menu_clouds_t* clouds, int32_t frame, int32_t fade_in);
// A whole intro frame: clouds, the logo at (72, 100) and the fade-out O.
// Without clouds the logo goes over what the buffer holds.
void menu_reference_intro_frame(uint32_t* pixels, const menu_clouds_t* clouds, const image_t* logo, int32_t frame,
                                int32_t fade_in, int32_t fade_out);
// The blob ellipse's integer midpoint rule, each span's bytes added to
// one by one and capped at 255.
void menu_reference_ellipse_add(uint8_t* layer, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                                int32_t k);
void menu_reference_trail(uint8_t* trail, const uint8_t* blobs, int32_t count);
void menu_reference_reduce(uint32_t* pixels, int32_t width, int32_t height);
void menu_reference_preview(const uint16_t* frame, int32_t x, uint32_t* pixels, const uint32_t* shine,
                            int32_t shine_width, int32_t t);
// Outline or shadow over a full saved copy, one logo pixel after the other.
void menu_reference_darken(const menu_logo_t* logo, const uint32_t* saved, uint32_t* pixels, int32_t x0, int32_t y0,
                           bool outline, int32_t shadow);

// A small deterministic generator for random test buffers.
uint32_t menu_reference_random(uint32_t* state);

// Paints the logo's pixels over a full saved copy (colour key white).
void menu_reference_paint(const menu_logo_t* logo, const uint32_t* saved, uint32_t* pixels, int32_t x0, int32_t y0);

// One main-menu frame, its steps one after the other in the order of their
// rules, each over the whole buffer (the background under the windows too).
void menu_reference_main_frame(menu_main_t* menu);
