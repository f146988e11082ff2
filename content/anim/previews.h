// The twelve productions of the main menu's carousel, left to right: short
// name (the preview is "data/<short name>.anm") and the title shown under the
// window. Entry 0 is the instructions entry (no title), 8 the More screen,
// 9 the PC production, 10 Plinkur, 11 the anniversary demo.
#pragma once

#define PREVIEW_COUNT 12

typedef struct preview_entry_t {
    const char* short_name;
    const char* title; // upper case; blank to "Z" only
} preview_entry_t;

static const preview_entry_t preview_entries[PREVIEW_COUNT] = {
    {"instructions", ""},
    {"copper", "COPPER CRUISE (1987)"},
    {"void", "INTO THE VOID (1988)"},
    {"liquid", "LIQUID MINDS (1989)"},
    {"spin", "SPIN DOCTORS (1990)"},
    {"polygon", "POLYGON PARADE (1991)"},
    {"tunnel", "TUNNEL VISION (1992)"},
    {"twist", "THE TWIST (1993)"},
    {"more", "MORE PRODUCTIONS"},
    {"burning", "BURNING BYTES (1996)"},
    {"plinkur", "PLINKUR (1999)"},
    {"anniversary", "MORVANE 15 YEARS (2002)"},
};

// The hexfall show of the More screen.
#define PREVIEW_HEXFALL_PATH "data/hexfall/hexfall.anm"
