// The ST production engine: one screen of a production, drawn at the
// hardware level. The generator (productions/st/gen/) writes the
// production's data as one blob that starts with a prod_header_t; the
// engine draws its logo, picture and scroller, runs the effect that the
// header names and plays the tune from the vertical blank.
#pragma once

typedef unsigned char u8;
typedef signed char s8;
typedef unsigned short u16;
typedef short s16;
typedef unsigned long u32;
typedef long s32;

enum {
    ENG_LINES = 200,
    ENG_LINE_BYTES = 160,
    ENG_SCREEN_BYTES = 32000,
    ENG_RAST_ENTRIES = 201 // line 0 from the vertical blank, then one after every line
};

// What the effect of a production is; the generator picks one per
// production and sets its parameters.
typedef enum eng_kind_t {
    ENG_KIND_PICTURE = 0, // a still picture brought to life by palette frames
    ENG_KIND_BARS,        // raster bars
    ENG_KIND_ROAD,        // a road drawn by per-line colours
    ENG_KIND_STARS,       // starfield (3-D flight or side-ways layers)
    ENG_KIND_SPRITES,     // pre-shifted sprites on paths
    ENG_KIND_CUBE,        // a filled, shaded cube
    ENG_KIND_TWIST        // a twister from pre-shifted rows
} eng_kind_t;

// The blob's head, big-endian as the 68000 reads it (the generator writes
// the same fields in the same order). Offsets count from the head.
typedef struct prod_header_t {
    u16 kind;
    u16 flags;
    s16 param[16];
    u16 palette[16];
    u32 logo;    // u16 first line, u16 lines, then lines * 160 bytes of screen
    u32 picture; // the same layout
    u32 raster;  // 201 longs: colours 0 and 1 of each line (line 0 first)
    u32 text;    // scroller text as glyph numbers, ends with 0xFF
    u32 font;    // glyphs of 16 rows of one word each
    u32 music;   // u32 frames, u32 loop frame, then frames * 14 bytes
    u32 palanim; // u16 frames, u16 hold, then frames * 14 colours (2-15)
    u32 sine;    // 256 s16, amplitude 16384
    u32 table[4];
} prod_header_t;

extern const prod_header_t prod_blob;

static inline const void* eng_blob(u32 offset)
{
    return (const u8*)&prod_blob + offset;
}

// One raster entry: colours 0 and 1 from the end of the line before, held
// for `lines` lines (1-255).
typedef struct eng_rast_t {
    u16 c0, c1;
    u8 lines, pad;
} eng_rast_t;

typedef struct eng_t {
    const prod_header_t* head;
    u8* screen[2];
    int back; // index of the screen being drawn
    eng_rast_t* rast[2];
    u32 frame;
    const s16* sine;
} eng_t;

static inline s16 eng_sin(const eng_t* e, int angle)
{
    return e->sine[angle & 255];
}
static inline s16 eng_cos(const eng_t* e, int angle)
{
    return e->sine[(angle + 64) & 255];
}

// The copy of the production's base raster into a table.
void eng_rast_base(const eng_t* e, eng_rast_t* table);
void eng_fill_words(void* dst, u16 value, u32 count);
void eng_copy_words(void* dst, const void* src, u32 count);
// The scroller's rows 2 pixels on, and into plane 0 of 16 screen lines
// (libc.s): a shift in C costs three times as much on a 68000.
void eng_scroll_shift(u16* rows, u8* screen);
// Inner loops of the effects (libc.s).
void eng_sprite_draw(u8* group, const u32* shifted);
void eng_copy64(u32* dst, const u32* src);
void eng_clear_groups(u8* first, u16 groups, u16 lines);

// Timer A ticks (12288 a second, 245 a frame) since the last vertical blank.
#define ENG_TICKS_PER_FRAME 245
static inline int eng_ticks(void)
{
    return 255 - *(volatile u8*)0xFFFFFA1F;
}

// Machine level (start.s).
void eng_irq_start(void);
void eng_irq_stop(void);
void eng_print(const char* text);
void eng_exit(void) __attribute__((noreturn));
extern volatile u16 eng_vbl_count;
extern eng_rast_t* volatile eng_rast_front;
extern const u16* volatile eng_pal_pending;
extern const u8* volatile eng_mus_ptr;
extern const u8* eng_mus_end;
extern const u8* eng_mus_loop;

// The effects: set-up once (both screens), then one call per frame that
// draws into the back screen and may fill the back raster table.
void fx_bars_frame(eng_t* e, u8* screen, eng_rast_t* rast);
void fx_road_frame(eng_t* e, u8* screen, eng_rast_t* rast);
void fx_stars_init(eng_t* e);
void fx_stars_frame(eng_t* e, u8* screen, eng_rast_t* rast);
void fx_sprites_init(eng_t* e);
void fx_sprites_frame(eng_t* e, u8* screen, eng_rast_t* rast);
void fx_cube_init(eng_t* e);
void fx_cube_frame(eng_t* e, u8* screen, eng_rast_t* rast);
void fx_twist_frame(eng_t* e, u8* screen, eng_rast_t* rast);
