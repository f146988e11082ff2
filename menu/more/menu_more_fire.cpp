// The More screen's two fires: a heat row that flickers at random, flames
// that rise from it and cool as they go, and a palette from black through
// red and orange toward white.
#include <math.h>

#include "menu/more/menu_more.h"

enum {
    MENU_FIRE_LEFT = 8, // burning columns 8-42; the rest stay cold
    MENU_FIRE_RIGHT = 42,
    MENU_FIRE_ROWS = MENU_FIRE_HEIGHT - 1,   // rows drawn, from row 1 down
    MENU_FIRE_SOURCE = MENU_FIRE_HEIGHT - 1, // row 50 repeats the heat row below the flames
    MENU_FIRE_TOP = 25,                      // flames never climb above this row
    MENU_FIRE_COLD = 22,                     // hotter cells than this carry the flame upward
    MENU_FIRE_COOLING = 22,                  // the most a cell cools while it rises
    MENU_FIRE_SPARK_CHANCE = 50,
    MENU_FIRE_SPARK_WIDTH = 5,
    MENU_FIRE_SPARK_SPREAD = 29,
    MENU_FIRE_BURNING = 20, // a heat cell from here on flickers ...
    MENU_FIRE_FLICKER = 20, // ... by up to this much either way
    MENU_FIRE_EMBER = 10,   // a heat cell above this glows a little brighter
    MENU_FIRE_GAPS = 5,     // cold gaps cut at the ends of the heat row each step
    MENU_FIRE_SOLID = 85,   // heat above this is drawn opaque
};

static inline uint8_t* menu_fire_cell(uint8_t* fire, int32_t row, int32_t column)
{
    return &fire[row * MENU_FIRE_WIDTH + column];
}

void menu_fire_palette(uint8_t palette[MENU_FIRE_PALETTE_SIZE][3])
{
    const float third = 2.0943952f; // 2 pi / 3: red, green and blue a third of a turn apart
    for (int32_t k = 0; k < MENU_FIRE_GRADIENT; k++) {
        const float o = (float)k / (float)(MENU_FIRE_GRADIENT - 1);
        const float p = 4.6f - 1.5f * o;
        const float red = (float)sin((double)(p - third)) * o + 1.0f;
        const float green = (float)sin((double)p) * o + 1.0f;
        const float blue = (float)sin((double)(p + third)) * o + 1.0f;
        const float u = (float)((double)o * 63.999 / 2.0);
        palette[k][0] = (uint8_t)(int32_t)(red * u);
        palette[k][1] = (uint8_t)(int32_t)(green * u);
        palette[k][2] = (uint8_t)(int32_t)(blue * u);
    }
    for (int32_t k = MENU_FIRE_GRADIENT; k < MENU_FIRE_PALETTE_SIZE; k++) {
        uint8_t* entry = palette[k];
        entry[0] = palette[k - 1][0];
        entry[1] = palette[k - 1][1];
        entry[2] = palette[k - 1][2];
        for (int32_t step = 0; step < 2; step++)
            if (entry[0] < 63)
                entry[0] += 1;
        if (k % 2 == 0) {
            if (entry[1] < 53)
                entry[1] += 1;
            if (entry[2] < 63)
                entry[2] += 1;
        }
    }
}

void menu_fire_update(uint8_t* fire, menu_rand_t* rand)
{
    for (int32_t k = MENU_FIRE_LEFT; k <= MENU_FIRE_RIGHT; k++)
        *menu_fire_cell(fire, MENU_FIRE_SOURCE, k) = fire[k];

    // Each cell takes the heat of the one below it, a little cooler, and
    // drifts a column left or right; the outer columns stay cold.
    for (int32_t k = MENU_FIRE_LEFT; k <= MENU_FIRE_RIGHT; k++) {
        for (int32_t r = MENU_FIRE_TOP; r < MENU_FIRE_SOURCE; r++) {
            const int32_t v = *menu_fire_cell(fire, r + 1, k);
            if (v < MENU_FIRE_COLD || k == MENU_FIRE_LEFT || k == MENU_FIRE_RIGHT) {
                *menu_fire_cell(fire, r, k) = 0;
                continue;
            }
            const int32_t cooling = menu_rand_next(rand) % MENU_FIRE_COOLING;
            const int32_t drift = menu_rand_next(rand) % 3 - 1;
            *menu_fire_cell(fire, r, k - drift) = (uint8_t)(v - cooling);
        }
    }

    // Now and then a burst of full heat somewhere along the heat row.
    if (menu_rand_next(rand) % MENU_FIRE_SPARK_CHANCE == 0) {
        const int32_t a = menu_rand_next(rand) % MENU_FIRE_SPARK_SPREAD + MENU_FIRE_LEFT;
        for (int32_t k = a; k < a + MENU_FIRE_SPARK_WIDTH; k++)
            fire[k] = 255;
    }

    for (int32_t k = MENU_FIRE_LEFT; k <= MENU_FIRE_RIGHT; k++) {
        int32_t v = fire[k];
        if (v >= MENU_FIRE_BURNING)
            v = v + 1 + (menu_rand_next(rand) % (2 * MENU_FIRE_FLICKER + 1) - MENU_FIRE_FLICKER);
        else if (v > MENU_FIRE_EMBER)
            v = v + menu_rand_next(rand) % 3;
        fire[k] = (uint8_t)(v > 255 ? 255 : v);
    }

    // Cold gaps, mostly near the ends, keep the flame narrower at its edges.
    for (int32_t i = 0; i < MENU_FIRE_GAPS; i++) {
        const float q = (float)menu_rand_next(rand) / (float)MENU_RAND_MAX;
        const int32_t j = (int32_t)(q * q * 4.0f);
        fire[MENU_FIRE_LEFT + j] = 0;
        fire[MENU_FIRE_RIGHT - j] = 0;
    }

    // Smooth the heat row from left to right, in place.
    for (int32_t k = MENU_FIRE_LEFT + 1; k < MENU_FIRE_RIGHT; k++)
        fire[k] = (uint8_t)((fire[k - 1] + fire[k] + fire[k + 1]) / 3);
}

// Fire and scene blended, then cut to 3 bits and spread back over 0-252.
static inline uint32_t menu_fire_channel(int32_t fire, int32_t opacity, uint32_t scene)
{
    const int32_t blended = (4 * fire * opacity + (int32_t)scene * (255 - opacity)) >> 8;
    return (uint32_t)((blended >> 5) * 36);
}

void menu_fire_draw(const uint8_t* fire, const uint8_t palette[MENU_FIRE_PALETTE_SIZE][3], int32_t left, int32_t top,
                    uint32_t* scene)
{
    for (int32_t i = 0; i < MENU_FIRE_ROWS; i++) {
        const int32_t y = top + i;
        if (y < 0 || y >= MENU_MORE_SCENE_HEIGHT)
            continue;
        for (int32_t j = 0; j < MENU_FIRE_WIDTH; j++) {
            const int32_t x = left + j;
            const uint8_t b = fire[(i + 1) * MENU_FIRE_WIDTH + j];
            int32_t opacity = b > MENU_FIRE_SOLID ? 255 : 3 * b;
            // The two bottom rows fade into the ground.
            if (i == MENU_FIRE_ROWS - 1)
                opacity = (int32_t)((float)opacity * 0.6f);
            else if (i == MENU_FIRE_ROWS - 2)
                opacity = (int32_t)((float)opacity * 0.8f);
            if (x < 0 || x >= MENU_MORE_SCENE_WIDTH || opacity <= 0)
                continue;
            uint32_t* pixel = &scene[y * MENU_MORE_SCENE_WIDTH + x];
            const uint8_t* colour = palette[b];
            *pixel = menu_fire_channel(colour[0], opacity, *pixel & 0xFF) |
                     menu_fire_channel(colour[1], opacity, (*pixel >> 8) & 0xFF) << 8 |
                     menu_fire_channel(colour[2], opacity, (*pixel >> 16) & 0xFF) << 16;
        }
    }
}
