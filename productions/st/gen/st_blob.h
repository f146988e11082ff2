// The data of one ST production as the engine reads it: a head of fixed
// fields (engine/engine.h, prod_header_t) and the parts it points at, all
// big-endian. The generator fills an st_blob_t and writes its bytes.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <vector>

enum {
    ST_W = 320,
    ST_H = 200,
    ST_LINE_BYTES = 160,
    ST_RAST_ENTRIES = 201,
    ST_MUSIC_REGS = 14, // registers 0-13 per frame, 13 = 0xFF: envelope left running
    ST_SCROLL_ROWS = 16,
    ST_PALANIM_COLOURS = 14,
    ST_HEAD_BYTES = 4 + 16 * 2 + 16 * 2 + 12 * 4
};

// Same order as the engine's eng_kind_t.
typedef enum st_kind_t {
    ST_KIND_PICTURE = 0,
    ST_KIND_BARS,
    ST_KIND_ROAD,
    ST_KIND_STARS,
    ST_KIND_SPRITES,
    ST_KIND_CUBE,
    ST_KIND_TWIST
} st_kind_t;

// A picture in palette indices, turned into screen lines when written.
typedef struct st_image_t {
    int first_line = 0, lines = 0;
    std::vector<uint8_t> index; // lines * 320
} st_image_t;

typedef struct st_blob_t {
    st_kind_t kind = ST_KIND_PICTURE;
    int16_t param[16] = {};
    uint16_t palette[16] = {};
    st_image_t logo, picture;
    uint32_t raster[ST_RAST_ENTRIES] = {}; // colour 0 in the high word, colour 1 low
    std::vector<uint8_t> text;             // glyph numbers, 0xFF at the end
    std::vector<uint16_t> font;            // 59 glyphs * 16 rows
    std::vector<uint8_t> music;            // frames * 14
    uint32_t music_loop = 0;               // frame the tune goes back to
    std::vector<uint16_t> palanim;         // frames * 14 colours
    int palanim_hold = 1;                  // vertical blanks per palette frame
    std::vector<uint16_t> table_words[4];  // effect tables, as words
} st_blob_t;

// ST colour word from 0-7 channels.
static inline uint16_t st_rgb(int r, int g, int b)
{
    auto c = [](int v) { return v < 0 ? 0 : v > 7 ? 7 : v; };
    return (uint16_t)((c(r) << 8) | (c(g) << 4) | c(b));
}
// ST colour word from 0xRRGGBB, rounded to 3 bits a channel.
uint16_t st_hex(uint32_t rgb);
// Mix of two ST colours, t = 0..1.
uint16_t st_mix(uint16_t a, uint16_t b, float t);

// Screen lines (interleaved bitplanes) of a picture.
std::vector<uint8_t> st_planes(const st_image_t* image);

// The bytes of the whole blob.
std::vector<uint8_t> st_blob_bytes(const st_blob_t* blob);

// Sine table of the engine: 256 steps, amplitude 16384.
void st_sine_table(int16_t out[256]);
