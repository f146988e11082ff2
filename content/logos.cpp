/*
 * Turns an image path into a finished logo picture by looking its name up in a constant table of
 * looks. logos_render cuts the path down to a name, finds the row, and logos_style expands that
 * row into a full style with its colour ramps. The fitting renderer then gets this style together
 * with logos_compose, which draws the lettering and, where the row has one, a small line under it.
 * A name ending in "_back" takes the same route, and the front picture is then turned into a dark
 * plate. No state is kept between calls, but a row's position in the table feeds its random seed,
 * so the order of rows matters.
 */
#include "content/logos.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <string>

#include "content/logo_style.h"

// These values are indexes into logos_ramps, so the two lists must keep the same order. A name
// inserted here without a row at the same place there shifts every later ramp by one. R_COUNT
// stays last because it sizes the array.
enum {
    R_CHROME,
    R_GOLD,
    R_FIRE,
    R_ICE,
    R_TOXIC,
    R_PURPLE,
    R_COPPER,
    R_SILVER,
    R_SUNSET,
    R_OCEAN,
    R_CANDY,
    R_RUST,
    R_JADE,
    R_LEMON,
    R_CRIMSON,
    R_MINT,
    R_AMBER,
    R_STEEL,
    R_VIOLET,
    R_TEAL,
    R_WHITEGOLD,
    R_NEON_PINK,
    R_NEON_BLUE,
    R_DARK,
    R_SIDE_BLUE,
    R_SIDE_BROWN,
    R_SIDE_RED,
    R_SIDE_GREEN,
    R_SIDE_PURPLE,
    R_SIDE_GREY,
    R_KEYRIM,
    R_AURORA,
    R_PEACH,
    R_COUNT
};

// Each row holds a stop count, the stop positions and one 0xRRGGBB colour per stop. The count must
// equal the length of both lists, and positions rise from 0 to 1. Two stops close together make a
// hard edge: CHROME goes from white at 0.5 to dark brown at 0.52, which reads as a horizon line.
// The compiler accepts too few rows and fills the rest with zeros, so a forgotten row shows up as
// a ramp with no stops.
static const ramp_def_t logos_ramps[R_COUNT] = {
    /* CHROME */ {6, {0, 0.45f, 0.5f, 0.52f, 0.75f, 1}, {0x1030A0, 0xB0D8FF, 0xFFFFFF, 0x402010, 0xC07838, 0xFFE8B0}},
    /* GOLD */ {5, {0, 0.3f, 0.5f, 0.55f, 1}, {0xFFF8C0, 0xFFD040, 0xA05800, 0xFFC850, 0x703000}},
    /* FIRE */ {4, {0, 0.35f, 0.7f, 1}, {0xFFFFA0, 0xFFB000, 0xE02800, 0x500000}},
    /* ICE */ {4, {0, 0.4f, 0.55f, 1}, {0xFFFFFF, 0x90E8FF, 0x2080E0, 0xC0F0FF}},
    /* TOXIC */ {4, {0, 0.4f, 0.8f, 1}, {0xF0FF90, 0x80E020, 0x208000, 0x104000}},
    /* PURPLE */ {4, {0, 0.4f, 0.6f, 1}, {0xFFD0FF, 0xC050FF, 0x501090, 0xE090FF}},
    /* COPPER */ {5, {0, 0.3f, 0.5f, 0.55f, 1}, {0xFFE8D0, 0xF09050, 0x702810, 0xE08048, 0x602010}},
    /* SILVER */ {5, {0, 0.45f, 0.5f, 0.55f, 1}, {0xFFFFFF, 0x9098A8, 0x404858, 0xD0D8E8, 0x707880}},
    /* SUNSET */ {5, {0, 0.3f, 0.55f, 0.8f, 1}, {0xFFF070, 0xFF9020, 0xE03050, 0x8020A0, 0x301070}},
    /* OCEAN */ {5, {0, 0.4f, 0.5f, 0.55f, 1}, {0xE0FFFF, 0x40B0FF, 0x0830A0, 0x30D0E0, 0x004060}},
    /* CANDY */ {3, {0, 0.5f, 1}, {0xFFFFFF, 0xFF70B0, 0xC00060}},
    /* RUST */ {4, {0, 0.4f, 0.7f, 1}, {0xFFC080, 0xC06020, 0x703010, 0xA05030}},
    /* JADE */ {4, {0, 0.4f, 0.7f, 1}, {0xC0FFE0, 0x30C080, 0x006040, 0x40A070}},
    /* LEMON */ {4, {0, 0.4f, 0.7f, 1}, {0xFFFFF0, 0xFFF060, 0xC0A000, 0xFFE040}},
    /* CRIMSON */ {5, {0, 0.45f, 0.5f, 0.55f, 1}, {0xFFE0E0, 0xFF4040, 0x400000, 0xE02020, 0x800000}},
    /* MINT */ {3, {0, 0.5f, 1}, {0xF0FFF8, 0x70F0C0, 0x108060}},
    /* AMBER */ {4, {0, 0.35f, 0.7f, 1}, {0xFFF0B0, 0xFFB020, 0xB05000, 0xFFA030}},
    /* STEEL */ {5, {0, 0.45f, 0.5f, 0.6f, 1}, {0xE8F0FF, 0x6080B0, 0x203050, 0xA0B8E0, 0x405070}},
    /* VIOLET */ {3, {0, 0.5f, 1}, {0xF0D0FF, 0x9040E0, 0x300060}},
    /* TEAL */ {4, {0, 0.4f, 0.7f, 1}, {0xD0FFFF, 0x20C0C0, 0x006070, 0x40E0E0}},
    /* WHITEGOLD */ {5, {0, 0.4f, 0.5f, 0.6f, 1}, {0xFFFFFF, 0xFFF0C0, 0xC0A060, 0xFFF8E0, 0xD0B070}},
    /* NEON_PINK */ {3, {0, 0.5f, 1}, {0xFFE0FF, 0xFF40E0, 0xA00090}},
    /* NEON_BLUE */ {3, {0, 0.5f, 1}, {0xE0FFFF, 0x40A0FF, 0x1020C0}},
    /* DARK */ {5, {0, 0.45f, 0.5f, 0.55f, 1}, {0xA0A8C0, 0x303848, 0x080810, 0x505870, 0x202430}},
    /* SIDE_BLUE */ {2, {0, 1}, {0x3050C0, 0x080C30}},
    /* SIDE_BROWN */ {2, {0, 1}, {0xA06020, 0x201000}},
    /* SIDE_RED */ {2, {0, 1}, {0xC02010, 0x200000}},
    /* SIDE_GREEN */ {2, {0, 1}, {0x30A030, 0x002000}},
    /* SIDE_PURPLE */ {2, {0, 1}, {0x8030C0, 0x100020}},
    /* SIDE_GREY */ {2, {0, 1}, {0x8088A0, 0x101418}},
    /* KEYRIM */ {3, {0, 0.5f, 1}, {0xFFFFFF, 0x8890A8, 0x181C28}},
    /* AURORA */ {5, {0, 0.25f, 0.5f, 0.75f, 1}, {0xE0FFE0, 0x40FF90, 0x20A0FF, 0x8040E0, 0x300060}},
    /* PEACH */ {4, {0, 0.4f, 0.7f, 1}, {0xFFF0E0, 0xFFB088, 0xE06048, 0xFFC0A0}},
};

// Builds the ramp for one R_ value. The index is not checked, so it has to be below R_COUNT.
static ramp_t logos_ramp(int id)
{
    return ramp_make(&logos_ramps[id]);
}

// One row per picture. Scales are in pixels per font cell.
typedef struct logos_def_t {
    // The key that logos_render searches for, without directory or extension. Names must be
    // unique, since the first match wins, and must not end in "_back", since that ending is cut
    // off before the search.
    const char* name;
    const char* text;
    // The scales are meant for the house font; logos_style shrinks them for rows that use the
    // display face. sy also decides in logos_render_def whether the logo counts as tall.
    float sx, sy, shear, spacing, round, weight, wave;
    // fill is a LOGO_FILL_ value and ramp an R_ index.
    int fill, ramp;
    // period is nonzero just in the rows filled with bars or checkers; the other fills leave it at
    // 0.
    float period, bevel;
    // side is an R_ index. Rows with depth 0 leave it at 0, which is R_CHROME, so building the
    // side ramp still reads a valid row.
    int ex, ey, depth, side;
    float outline;
    uint32_t outline_rgb;
    float rim;
    uint32_t rim_rgb;
    float glow;
    uint32_t glow_rgb;
    const char* sub; // small line under the name, or nullptr
    // An R_ index that is read only when sub is set, so rows without a small line can leave it at
    // 0.
    int sub_ramp;
} logos_def_t;

// Short alias to keep the table rows narrow; it is undefined again right after the table. The rows
// that use it all take R_KEYRIM as their ramp.
#define K LOGO_FILL_KEY
// Values follow the field order of logos_def_t with no names, so a field added in the middle of
// the struct must be added to every row. Add new rows at the end: logos_render derives the seed
// from the row index, so a row inserted higher up gives every later logo a different seed. As an
// example, gold_bevel asks for scale 7.2 by 8.5 and roundness 0.3; being in the display list, it
// is drawn at about 4.75 by 5.27 with roundness 0.18.
static const logos_def_t logos_defs[] = {
    {"morvane_main",   "MORVANE", 7.2f, 8, 0.0f, 1,           0.35f,   0.5f,        0,
     LOGO_FILL_CHROME, R_CHROME,  0,    3, 1,    1,           5,       R_SIDE_BLUE, 2,
     0x000010,         0,         0,    0, 0,    "ANTHOLOGY", R_SILVER},
    {"chrome_classic", "MORVANE", 7.0f,     9, 0.0f, 1,       0.2f, 0.5f, 0,
     LOGO_FILL_CHROME, R_CHROME,  0,        2, 0,    0,       0,    0,    2,
     0x000000,         1,         0x7080A0, 0, 0,    nullptr, 0},
    {"deep_extrude", "MORVANE", 6.6f,     8, 0.0f, 1, 0.25f, 0.5f,    0, LOGO_FILL_RAMP, R_GOLD, 0, 2, 1, 1, 9,
     R_SIDE_BROWN,   1.5f,      0x100800, 0, 0,    0, 0,     nullptr, 0},
    {"night_glow", "MORVANE", 6.8f, 8, 0.0f, 1,        0.5f,    0.55f, 0, LOGO_FILL_RAMP, R_NEON_BLUE, 0, 1, 0, 0, 0, 0,
     1.5f,         0x000030,  0,    0, 7,    0x2060FF, nullptr, 0},
    {"gold_bevel", "MORVANE", 7.2f, 8.5f, 0.0f, 1,       0.3f, 0.45f, 0, LOGO_FILL_RAMP, R_GOLD, 0, 4, 0, 0, 0, 0, 2,
     0x201000,     0,         0,    0,    0,    nullptr, 0},
    {"ice_italic", "MORVANE", 6.6f,     8, -0.3f, 1, 0.3f, 0.5f,    0, LOGO_FILL_CHROME, R_ICE, 0, 2, 1, 1, 4,
     R_SIDE_BLUE,  2,         0x001030, 0, 0,     0, 0,    nullptr, 0},
    {"copper_bars", "MORVANE", 7.2f, 9, 0.0f, 1,       0.1f, 0.5f, 0, LOGO_FILL_BARS, R_COPPER, 8, 1, 0, 0, 0, 0, 2,
     0x180800,      0,         0,    0, 0,    nullptr, 0},
    {"tall_rainbow", "MORVANE", 6.6f, 16, 0.0f, 1,       0.3f, 0.5f, 0, K, R_KEYRIM, 0, 0, 0, 0, 0, 0, 2,
     0x000000,       0,         0,    0,  0,    nullptr, 0},
    {"tall_chrome", "MORVANE", 6.8f,     15, 0.0f, 1, 0.25f, 0.5f,    0, LOGO_FILL_CHROME, R_CHROME, 0, 3, 1, 1, 4,
     R_SIDE_BROWN,  2,         0x000000, 0,  0,    0, 0,     nullptr, 0},
    {"green_slime", "Morvane", 8.0f, 9, 0.0f, 1,       0.7f, 0.45f, 3, LOGO_FILL_RAMP, R_TOXIC, 0, 4, 0, 0, 0, 0, 1,
     0x002000,      0,         0,    0, 0,    nullptr, 0},
    {"silver_outline",
     "MORVANE",
     7.0f,
     8,
     0.0f,
     1.5f,
     0.2f,
     0.5f,
     0,
     LOGO_FILL_CHROME,
     R_SILVER,
     0,
     2,
     0,
     0,
     0,
     0,
     1,
     0x102040,
     0,
     0,
     0,
     0,
     "SINCE 1987",
     R_SILVER},
    {"neon_pink", "Morvane", 7.6f, 9, -0.2f, 1,        0.6f, 0.55f, 0, LOGO_FILL_RAMP, R_NEON_PINK, 0, 1,
     0,           0,         0,    0, 1.5f,  0x300030, 0,    0,     8, 0xFF30C0,       nullptr,     0},
    {"checker_bold", "MORVANE", 7.2f,     9, 0.0f, 0.6f, 0.15f, 0.4f,    0, LOGO_FILL_CHECKER, R_CANDY, 6, 2, 1, 1, 5,
     R_SIDE_RED,     2,         0x200010, 0, 0,    0,    0,     nullptr, 0},
    {"sunset_wave", "MORVANE", 6.8f, 8, 0.0f, 1,       0.35f, 0.5f, 5, LOGO_FILL_RAMP, R_SUNSET, 0, 3, 0, 0, 0, 0, 2,
     0x100018,      0,         0,    0, 0,    nullptr, 0},
    {"marble_red",     "MORVANE", 7.0f, 8.5f, 0.0f, 1,       0.3f, 0.5f, 0,
     LOGO_FILL_MARBLE, R_CRIMSON, 0,    3,    0,    0,       0,    0,    1,
     0x200000,         0,         0,    0,    0,    nullptr, 0},
    {"brushed_steel",   "MORVANE", 7.2f, 8, 0.0f, 1,           0.15f,  0.5f, 0,
     LOGO_FILL_BRUSHED, R_STEEL,   0,    3, 0,    0,           0,      0,    1,
     0x000000,          0,         0,    0, 0,    "ANTHOLOGY", R_STEEL},
    {"laser_blue",   "MORVANE",   7.0f, 7, 0.0f,     1.4f,    0.2f, 0.6f, 0,
     LOGO_FILL_BARS, R_NEON_BLUE, 4,    0, 0,        0,       0,    0,    1,
     0x000040,       0,           0,    6, 0x0080FF, nullptr, 0},
    {"lava_extrude", "MORVANE", 6.6f,     8, 0.25f, 1, 0.35f, 0.5f,    0, LOGO_FILL_MARBLE, R_FIRE, 0, 2, 1, 1, 7,
     R_SIDE_RED,     2,         0x200000, 0, 0,     0, 0,     nullptr, 0},
    {"key_italic", "MORVANE", 6.8f, 8.5f, -0.25f, 1,       0.3f, 0.5f, 0, K, R_KEYRIM, 0, 0, 0, 0, 0, 0, 2,
     0x000000,     0,         0,    0,    0,      nullptr, 0},
    {"starlight", "MORVANE", 6.8f, 8, 0.0f, 1.2f,     0.4f, 0.5f, 0, LOGO_FILL_RAMP, R_WHITEGOLD, 0,     2,
     0,           0,         0,    0, 1,    0x201800, 0,    0,    9, 0xFFC040,       "ANTHOLOGY", R_GOLD},
    {"tall_gold", "MORVANE", 6.8f,         14, 0.0f,     1, 0.3f, 0.45f, 0, LOGO_FILL_RAMP, R_GOLD, 0, 4, 1,
     1,           3,         R_SIDE_BROWN, 2,  0x100800, 0, 0,    0,     0, "1987 TO 2002", R_GOLD},
    {"royal_purple",   "MORVANE", 7.0f,     8.5f, 0.0f, 1,       0.3f, 0.5f, 0,
     LOGO_FILL_CHROME, R_PURPLE,  0,        3,    0,    0,       0,    0,    2,
     0x100020,         1,         0xC0A0FF, 0,    0,    nullptr, 0},
    {"tall_dark_chrome", "MORVANE", 6.8f, 16, 0.0f,     1,       0.2f, 0.5f, 0,
     LOGO_FILL_CHROME,   R_DARK,    0,    3,  0,        0,       0,    0,    1,
     0x000000,           0,         0,    6,  0x4060A0, nullptr, 0},
    {"tall_shine", "MORVANE", 6.6f, 15, 0.2f, 1,       0.3f, 0.5f, 0, K, R_KEYRIM, 0, 0, 0, 0, 0, 0, 2,
     0x000000,     0,         0,    0,  0,    nullptr, 0},
    {"tall_neon", "MORVANE", 6.8f, 14, 0.0f, 1,        0.5f, 0.55f, 0, LOGO_FILL_RAMP, R_AURORA, 0, 1,
     0,           0,         0,    0,  1.5f, 0x001010, 0,    0,     8, 0x20FFA0,       nullptr,  0},
    {"candy_stripe", "Morvane", 7.8f, 9, 0.0f, 1,       0.5f, 0.45f, 0, LOGO_FILL_CHECKER, R_CANDY, 5, 3, 0, 0, 0, 0, 2,
     0x300018,       0,         0,    0, 0,    nullptr, 0},
    {"key_wide", "MORVANE", 7.4f, 8, 0.0f, 0.8f,     0.2f, 0.45f, 0, K, R_KEYRIM, 0, 0,
     0,          0,         0,    0, 2,    0x000000, 0,    0,     0, 0, nullptr,  0},
    {"ghost_outline", "MORVANE", 7.0f,     8, 0.0f,     1.2f,    0.3f, 0.5f, 0,
     LOGO_FILL_RAMP,  R_SILVER,  0,        0, 0,        0,       0,    0,    1.5f,
     0xFFFFFF,        1.5f,      0x304080, 5, 0x6080FF, nullptr, 0},
    {"toxic_extrude", "MORVANE", 6.6f,     8, 0.0f, 1, 0.35f, 0.5f,    0, LOGO_FILL_RAMP, R_TOXIC, 0, 3, 1, -1, 6,
     R_SIDE_GREEN,    2,         0x001000, 0, 0,    0, 0,     nullptr, 0},
    {"ocean_chrome", "MORVANE", 7.0f, 9, 0.0f, 1,       0.3f, 0.5f, 4, LOGO_FILL_CHROME, R_OCEAN, 0, 3, 0, 0, 0, 0, 2,
     0x000818,       0,         0,    0, 0,    nullptr, 0},
    {"rust_bevel", "MORVANE", 7.2f, 8, 0.0f, 1,       0.15f, 0.45f, 0, LOGO_FILL_MARBLE, R_RUST, 0, 4, 0, 0, 0, 0, 1,
     0x180800,     0,         0,    0, 0,    nullptr, 0},
    {"jade_checker",    "MORVANE", 7.0f, 8.5f, 0.15f, 1,       0.3f, 0.5f, 0,
     LOGO_FILL_CHECKER, R_JADE,    7,    2,    0,     0,       0,    0,    2,
     0x001808,          0,         0,    0,    0,     nullptr, 0},
    {"ember_glow", "MORVANE", 6.8f, 8, 0.0f,     1,       0.4f, 0.5f, 0, LOGO_FILL_RAMP, R_FIRE, 0, 2, 0, 0, 0, 0, 1,
     0x200000,     0,         0,    9, 0xFF5000, nullptr, 0},
    {"key_fat", "MORVANE", 7.4f, 9, 0.0f, 0.6f,     0.4f, 0.38f, 0, K, R_KEYRIM, 0, 0,
     0,         0,         0,    0, 2,    0x000000, 0,    0,     0, 0, nullptr,  0},
    {"cobalt_bars", "MORVANE", 7.0f,     8.5f, 0.0f, 1, 0.2f, 0.5f,    0, LOGO_FILL_BARS, R_OCEAN, 6, 2, 1, 1, 4,
     R_SIDE_BLUE,   1.5f,      0x000020, 0,    0,    0, 0,    nullptr, 0},
    {"peach_round", "Morvane", 8.0f, 9, 0.0f, 1,       0.8f, 0.45f, 0, LOGO_FILL_RAMP, R_PEACH, 0, 4, 0, 0, 0, 0, 2,
     0x401810,      0,         0,    0, 0,    nullptr, 0},
    {"key_bounce", "MORVANE", 6.8f, 8, 0.0f, 1,       0.3f, 0.5f, 6, K, R_KEYRIM, 0, 0, 0, 0, 0, 0, 2,
     0x000000,     0,         0,    0, 0,    nullptr, 0},
    {"aurora", "MORVANE", 7.0f, 8.5f, 0.0f, 1,        0.4f, 0.5f, 0, LOGO_FILL_RAMP, R_AURORA, 0, 2,
     0,        0,         0,    0,    1,    0x000810, 0,    0,    7, 0x40C0FF,       nullptr,  0},
    {"bronze_extrude", "MORVANE", 6.6f,     8, 0.0f, 1, 0.25f, 0.5f,    0, LOGO_FILL_BRUSHED, R_COPPER, 0, 2, -1, 1, 6,
     R_SIDE_BROWN,     2,         0x100400, 0, 0,    0, 0,     nullptr, 0},
    {"plasma_glow",
     "MORVANE",
     7.0f,
     8,
     0.0f,
     1.2f,
     0.35f,
     0.55f,
     0,
     LOGO_FILL_LETTER_HUE,
     R_SILVER,
     0,
     1,
     0,
     0,
     0,
     0,
     1,
     0x000000,
     0,
     0,
     7,
     0xA040FF,
     nullptr,
     0},
    {"slate_outline",   "MORVANE", 7.2f,     8, 0.0f, 1,       0.1f, 0.5f, 0,
     LOGO_FILL_BRUSHED, R_DARK,    0,        2, 0,    0,       0,    0,    1,
     0xC0C8E0,          1,         0x101018, 0, 0,    nullptr, 0},
    {"lemon_marble",   "MORVANE", 7.0f, 8.5f, 0.0f, 1,       0.35f, 0.5f, 0,
     LOGO_FILL_MARBLE, R_LEMON,   0,    3,    0,    0,       0,     0,    2,
     0x201800,         0,         0,    0,    0,    nullptr, 0},
    {"crimson_chrome", "MORVANE", 7.0f, 9, 0.0f, 1,       0.25f, 0.5f, 0,
     LOGO_FILL_CHROME, R_CRIMSON, 0,    3, 0,    0,       0,     0,    2,
     0x180000,         0,         0,    0, 0,    nullptr, 0},
    {"mint_wave", "Morvane", 7.8f, 9, 0.0f,     1, 0.6f, 0.45f, 4, LOGO_FILL_RAMP, R_MINT, 0, 3, 0,
     0,           0,         0,    2, 0x002818, 0, 0,    0,     0, nullptr,        0},
    {"key_tilt", "MORVANE", 6.8f, 8, 0.3f, 1,        0.3f, 0.5f, 0, K, R_KEYRIM, 0, 0,
     0,          0,         0,    0, 2,    0x000000, 0,    0,    0, 0, nullptr,  0},
    {"key_slim", "MORVANE", 6.6f, 8, 0.0f, 1.6f,     0.2f, 0.58f, 0, K, R_KEYRIM, 0, 0,
     0,          0,         0,    0, 2,    0x000000, 0,    0,     0, 0, nullptr,  0},
    {"key_extrude", "MORVANE", 6.4f,     8, 0.0f, 1, 0.3f, 0.5f,    0, K, R_KEYRIM, 0, 0, 1, 1, 6,
     R_SIDE_GREY,   2,         0x000000, 0, 0,    0, 0,    nullptr, 0},
    {"pixel_classic", "MORVANE", 7.0f,     7, 0.0f, 1, 0.0f, 0.5f,    0, LOGO_FILL_BARS, R_SUNSET, 7, 0, 1, 1, 2,
     R_SIDE_PURPLE,   1,         0x000000, 0, 0,    0, 0,    nullptr, 0},
    {"amber_bevel", "MORVANE", 7.2f, 8.5f, 0.0f, 1,       0.3f, 0.45f, 0, LOGO_FILL_RAMP, R_AMBER, 0, 4, 0, 0, 0, 0, 2,
     0x180800,      0,         0,    0,    0,    nullptr, 0},
    {"steel_outline", "MORVANE", 7.0f, 8, 0.0f, 1.3f,    0.25f, 0.5f, 0, LOGO_FILL_CHROME, R_STEEL, 0, 2, 0, 0, 0, 0, 1,
     0x000000,        0,         0,    0, 0,    nullptr, 0},
    {"violet_italic", "MORVANE", 6.8f, 8.5f, -0.35f, 1,       0.3f, 0.5f, 0,
     LOGO_FILL_RAMP,  R_VIOLET,  0,    3,    0,      0,       0,    0,    1,
     0x100018,        0,         0,    0,    0,      nullptr, 0},
    {"dual_tone", "MORVANE", 7.2f,        8, 0.0f,     1, 0.2f, 0.5f, 0, LOGO_FILL_CHECKER, R_ICE, 40, 3, 1,
     1,           3,         R_SIDE_BLUE, 2, 0x000010, 0, 0,    0,    0, "ANTHOLOGY",       R_ICE},
    {"chrome_sunrise", "MORVANE", 7.0f,     9, 0.0f, 1, 0.3f, 0.5f,    0, LOGO_FILL_CHROME, R_SUNSET, 0, 3, 1, 1, 3,
     R_SIDE_PURPLE,    2,         0x100010, 0, 0,    0, 0,    nullptr, 0},
    {"cyber_green", "MORVANE", 7.2f, 8, 0.0f,     1.2f,    0.0f, 0.5f, 0, LOGO_FILL_BARS, R_TOXIC, 3, 1, 0, 0, 0, 0, 1,
     0x002000,      0,         0,    5, 0x40FF40, nullptr, 0},
    {"teal_extrude", "MORVANE", 6.6f,     8, 0.0f, 1, 0.3f, 0.5f,    0, LOGO_FILL_RAMP, R_TEAL, 0, 3, -1, 1, 7,
     R_SIDE_BLUE,    2,         0x001010, 0, 0,    0, 0,    nullptr, 0},
    {"white_gold", "MORVANE", 7.0f, 9, 0.0f, 1,       0.3f, 0.5f, 0, LOGO_FILL_CHROME, R_WHITEGOLD, 0, 3, 0, 0, 0, 0, 2,
     0x201000,     0,         0,    0, 0,    nullptr, 0},
    {"shadow_box", "MORVANE", 7.0f,     8, 0.0f, 1, 0.3f,     0.5f,    0, LOGO_FILL_RAMP, R_SILVER, 0, 2, 2, 2, 3,
     R_SIDE_GREY,  2,         0x000000, 0, 0,    6, 0x8090B0, nullptr, 0},
};
#undef K

// Pictures that spell the name in the display capitals instead of the house font.
static const char* const logos_display_names[] = {
    "morvane_main",   "deep_extrude",   "gold_bevel",     "copper_bars",  "tall_rainbow", "tall_gold",
    "tall_shine",     "silver_outline", "checker_bold",   "marble_red",   "lava_extrude", "starlight",
    "royal_purple",   "key_wide",       "toxic_extrude",  "jade_checker", "key_fat",      "cobalt_bars",
    "bronze_extrude", "slate_outline",  "crimson_chrome", "key_extrude",  "amber_bevel",  "dual_tone",
    "chrome_sunrise", "white_gold",     "shadow_box",
};

// Tells whether a row is in the display list by comparing names exactly. A misspelled entry raises
// no error, the logo just stays in the house font. The list holds only rows whose text is all
// capitals; rows spelled "Morvane" with small letters are kept out of it.
static bool logos_uses_display(const logos_def_t* d)
{
    for (const char* n : logos_display_names)
        if (!strcmp(n, d->name))
            return true;
    return false;
}

// Expands a table row into a complete style. The seed is passed in rather than taken from the row,
// so the same row and seed give the same style.
static logo_style_t logos_style(const logos_def_t* d, uint32_t seed)
{
    logo_style_t s;
    // Zero everything first, so style fields that are not set below hold 0 instead of stack
    // garbage.
    memset(&s, 0, sizeof s);
    // This assigns the whole type block at once, so it has to come before the single type fields;
    // placed after them it would overwrite shear, spacing and the rest.
    s.type = typeset_default(d->text, d->sx, d->sy);
    s.type.shear = d->shear;
    s.type.spacing = d->spacing;
    s.type.roundness = d->round;
    s.type.weight = d->weight;
    s.type.wave_amp = d->wave;
    s.type.wave_freq = 1.1f;
    s.type.margin = 1;
    if (logos_uses_display(d)) {
        // Twelve rows instead of seven and wider letters: rescale to a similar size.
        s.type.display_face = true;
        // Computed from the table scales, not from the current type values. With sy 8, seven house
        // rows give 56 pixels, and twelve display rows at 8 * 0.62 = 4.96 give about 60, so both
        // faces end up near the same height.
        s.type.scale_x = d->sx * 0.66f;
        s.type.scale_y = d->sy * 0.62f;
        // Scales the value set above, so it must run after roundness has been copied from the row.
        s.type.roundness *= 0.6f;
    }
    s.fill = d->fill;
    s.ramp = logos_ramp(d->ramp);
    s.fill_period = d->period;
    s.bevel = d->bevel;
    s.bevel_light = 0.8f;
    s.extrude_dx = d->ex;
    s.extrude_dy = d->ey;
    s.extrude_depth = d->depth;
    // Built even when the depth is 0; see the side field for why the index is valid then.
    s.side = logos_ramp(d->side);
    s.outline = d->outline;
    s.outline_rgb = d->outline_rgb;
    s.rim = d->rim;
    s.rim_rgb = d->rim_rgb;
    s.glow = d->glow;
    s.glow_rgb = d->glow_rgb;
    // Set for every row, whether or not it uses the key fill.
    s.key_border = 3;
    s.seed = seed;
    return s;
}

// The lettering with the def's small line under it (user is the def).
static cimg_t logos_compose(const logo_style_t* s, const void* user)
{
    // The pointer arrives untyped through the renderer's callback, so whoever passes logos_compose
    // must pass a logos_def_t as user. Passing anything else compiles and then reads garbage.
    const logos_def_t* d = (const logos_def_t*)user;
    cimg_t img = logo_render(s);
    // Without a small line the lettering is handed straight to the caller, who then owns it.
    if (!d->sub)
        return img;
    logo_style_t t;
    memset(&t, 0, sizeof t);
    // The small line has a fixed scale of 2 and does not follow the scale in s, so it keeps its
    // size when the lettering is drawn smaller.
    t.type = typeset_default(d->sub, 2.0f, 2.0f);
    t.type.spacing = 1.5f;
    t.type.margin = 1;
    t.fill = LOGO_FILL_RAMP;
    t.ramp = logos_ramp(d->sub_ramp);
    t.outline = 1;
    t.outline_rgb = 0x000000;
    cimg_t sub = logo_render(&t);
    int w = img.w > sub.w ? img.w : sub.w;
    int overlap = 4;
    // The small line moves up 4 pixels into the bottom of the lettering, so the total height is 4
    // less than the sum: 70 and 18 give 84.
    cimg_t out = cimg_create(w, img.h + sub.h - overlap);
    cimg_over(&out, &img, (w - img.w) / 2, 0);
    cimg_over(&out, &sub, (w - sub.w) / 2 + (int)(d->shear * -20), img.h - overlap);
    // Both parts have been drawn into out by now, so they are freed here and only out leaves the
    // function.
    cimg_destroy(&img);
    cimg_destroy(&sub);
    return out;
}

// Renders the front picture of one row. logos_compose goes along with the row as its user pointer,
// so the small line belongs to the picture that is fitted, not only the lettering.
static cimg_t logos_render_def(const logos_def_t* d, uint32_t seed)
{
    logo_style_t s = logos_style(d, seed);
    // Tall logos sway in the band; every other one must fit its 420 x 90 band.
    bool tall = d->sy >= 13;
    // The width limit of 416 leaves 4 pixels of the 420 wide band free. tall is judged by the
    // table's sy, before the display rescale: tall_gold has 14 and counts as tall, though its rows
    // are drawn at only about 8.7 pixels.
    return logo_render_fit_with(&s, 416, tall ? 0 : 90, logos_compose, d);
}

// The back picture of a logo: its silhouette as a dark plate of the same size.
static cimg_t logos_back(const cimg_t* front)
{
    // The plate needs the exact size of the front so that the two line up pixel for pixel.
    cimg_t b = cimg_create(front->w, front->h);
    for (int y = 0; y < front->h; y++)
        for (int x = 0; x < front->w; x++) {
            // Alpha is copied unchanged, so soft edges and glow stay as soft on the plate. Pixels
            // with alpha 0 are skipped. The colour gets lighter and bluer downward: row 0 is (24,
            // 16, 40) and row 80 is (44, 16, 80).
            int a = cimg_at(front, x, y)[3];
            if (a)
                cimg_set(&b, x, y, 24 + y / 4, 16, 40 + y / 2, a);
        }
    return b;
}

// Keeps what follows the last slash and drops a trailing ".png". "a/b/gold_bevel_back.png" becomes
// "gold_bevel_back", and a bare name comes back unchanged. Only forward slashes and a lower-case
// extension are recognised.
static std::string logos_name_of(const char* path)
{
    std::string p(path);
    size_t slash = p.rfind('/');
    if (slash != std::string::npos)
        p = p.substr(slash + 1);
    // The size test comes first because a shorter name would make size() - 4 wrap around to a huge
    // position. It also leaves a file called just ".png" whole.
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".png") == 0)
        p.resize(p.size() - 4);
    return p;
}

cimg_t logos_render(const char* path)
{
    std::string name = logos_name_of(path);
    bool back = false;
    // This works only after logos_name_of has removed the extension, since "_back" must be the
    // very end of the name. The size test guards the subtraction and keeps a bare "_back" from
    // turning into an empty name.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "_back") == 0) {
        back = true;
        name.resize(name.size() - 5);
    }
    int n = (int)(sizeof logos_defs / sizeof logos_defs[0]);
    for (int i = 0; i < n; i++) {
        if (name != logos_defs[i].name)
            continue;
        // Multiplying by the row index gives each row its own seed: row 0 gets 17, row 1 gets
        // 7936. Front and back requests for one row use the same seed, so the plate is cut from
        // the same picture.
        cimg_t img = logos_render_def(&logos_defs[i], (uint32_t)i * 7919u + 17u);
        if (!back)
            return img;
        // The back is made from a freshly rendered front, which is then freed; the caller owns
        // only the picture that is returned.
        cimg_t b = logos_back(&img);
        cimg_destroy(&img);
        return b;
    }
    // Unknown names end here with zero size and a null pixel pointer, so callers have to check for
    // that before they read pixels.
    cimg_t none = {0, 0, nullptr};
    return none;
}
