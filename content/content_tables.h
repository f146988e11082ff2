// Program data that belongs with the generated content: the menu's logo
// table and the More screen's item texts. Generated files and these tables
// come from one place so they can never disagree.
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
