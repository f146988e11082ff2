// The anthology's own tables, shared by the content generator and the
// programs: the productions of the main menu's carousel with their preview
// names, the logo show's table, the More screen's guest entries with their
// texts and programs, and the data file names they all agree on. Generated
// files and these tables come from one place so they can never disagree.
#pragma once
#include <stdint.h>

#define CATALOG_LOGO_COUNT 61

typedef struct catalog_logo_t {
    const char* path;      // "data/logos/<name>.png"
    const char* back_path; // second picture or nullptr
    uint32_t flags;        // logo_flag_* bits of the menu's logo show
} catalog_logo_t;

extern const catalog_logo_t catalog_logos[CATALOG_LOGO_COUNT];

#define CATALOG_GUEST_COUNT 10

typedef struct catalog_guest_t {
    const char *line1, *line2, *line3; // upper case, at most 40 characters
    const char* program_crt;
    const char* program_plain;
    const char* command_line;
} catalog_guest_t;

extern const catalog_guest_t catalog_guests[CATALOG_GUEST_COUNT];

// Files of the More screen whose names are the anthology's own choice.
#define CATALOG_MORE_FONT_PATH "data/more/font.png"
#define CATALOG_MORE_MUSIC_PATH "data/more/more.ogg"

// ---- Productions ------------------------------------------------------------

// The twelve productions of the main menu's carousel, left to right: short
// name (the preview is "data/<short name>.anm") and the title shown under the
// window. Entry 0 is the instructions entry (no title), 8 the More screen,
// 9 the PC production, 10 Plinkur, 11 the anniversary demo.

#define CATALOG_PRODUCTION_COUNT 12

typedef struct catalog_production_t {
    const char* short_name;
    const char* title; // upper case; blank to "Z" only
} catalog_production_t;

extern const catalog_production_t catalog_productions[CATALOG_PRODUCTION_COUNT];

// The hexfall show of the More screen.
#define CATALOG_HEXFALL_PATH "data/hexfall/hexfall.anm"
