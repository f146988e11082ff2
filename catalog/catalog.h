// The anthology's own tables, shared by the content generator and the
// programs: the productions of the main menu's carousel with their preview
// names, the logo show's table, the More screen's guest entries with their
// texts and programs, and the data file names they all agree on. Generated
// files and these tables come from one place so they can never disagree.
#pragma once
#include <stdint.h>

#define CONTENT_LOGO_COUNT 61

typedef struct content_logo_entry_t {
    const char* path;      // "data/logos/<name>.png"
    const char* back_path; // second picture or nullptr
    uint32_t flags;        // logo_flag_* bits of the menu's logo show
} content_logo_entry_t;

extern const content_logo_entry_t content_logo_table[CONTENT_LOGO_COUNT];

#define CONTENT_GUEST_COUNT 10

typedef struct content_guest_entry_t {
    const char *line1, *line2, *line3; // upper case, at most 40 characters
    const char* program_crt;
    const char* program_plain;
    const char* command_line;
} content_guest_entry_t;

extern const content_guest_entry_t content_guest_entries[CONTENT_GUEST_COUNT];

// Files of the More screen whose names are the anthology's own choice.
#define CONTENT_MORE_FONT_PATH "data/more/font.png"
#define CONTENT_MORE_MUSIC_PATH "data/more/more.ogg"

// ---- Productions ------------------------------------------------------------

// The twelve productions of the main menu's carousel, left to right: short
// name (the preview is "data/<short name>.anm") and the title shown under the
// window. Entry 0 is the instructions entry (no title), 8 the More screen,
// 9 the PC production, 10 Plinkur, 11 the anniversary demo.

#define PREVIEW_COUNT 12

typedef struct preview_entry_t {
    const char* short_name;
    const char* title; // upper case; blank to "Z" only
} preview_entry_t;

extern const preview_entry_t preview_entries[PREVIEW_COUNT];

// The hexfall show of the More screen.
#define PREVIEW_HEXFALL_PATH "data/hexfall/hexfall.anm"
