// How each production looks: its logo, scroller, raster colours and the
// effect with its tables. The engine precomputes nothing; everything that
// costs time on a 68000 (pictures, pre-shifted sprites, twister rows,
// perspective tables, palette frames) is made here.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "content/font8.h"
#include "content/music/mus_make.h"
#include "content/rng.h"
#include "productions/st/gen/st_prods.h"

namespace {

enum {
    LOGO_TOP = 4,
    FX_TOP = 50,
    FX_BOTTOM = 178,
    SCROLL_TOP = 182, // as the engine's scroller
    COLOUR_SHADOW = 15
};

// Filled by position from brace lists in st_prod_blob, so moving a field changes the look of the
// productions without any compile error.
typedef struct look_t {
    uint32_t back_top, back_bottom;  // colour 0 gradient
    uint32_t logo_a, logo_b, logo_c; // colour 1 over the logo: top, middle, bottom
    uint32_t scroll_a, scroll_b;     // colour 1 over the scroller
    uint32_t shadow;                 // colour 15
} look_t;

uint16_t hexc(uint32_t rgb)
{
    return st_hex(rgb);
}

// Both ends are rounded to 3 bits a channel before they are mixed, so a gradient has at most eight
// levels per channel.
uint16_t mix_hex(uint32_t a, uint32_t b, float t)
{
    return st_mix(hexc(a), hexc(b), t);
}

void image_make(st_image_t* im, int first, int lines)
{
    im->first_line = first;
    im->lines = lines;
    im->index.assign((size_t)lines * ST_W, 0);
}

// Coordinates count from the picture's own first line, not from the top of the screen. Pixels
// outside are dropped, which lets callers draw shapes and shadows across an edge.
void image_set(st_image_t* im, int x, int y, int c)
{
    if (x >= 0 && x < ST_W && y >= 0 && y < im->lines)
        im->index[(size_t)y * ST_W + (size_t)x] = (uint8_t)c;
}

// Outside the picture the answer is 0, the background, so make_logo can look two pixels up and
// left even at x = 0.
int image_get(const st_image_t* im, int x, int y)
{
    if (x >= 0 && x < ST_W && y >= 0 && y < im->lines)
        return im->index[(size_t)y * ST_W + (size_t)x];
    return 0;
}

// Text of the house font, each pixel sx by sy, in colour c.
void text8(st_image_t* im, int x, int y, const std::string& s, int sx, int sy, int c)
{
    for (size_t i = 0; i < s.size(); i++) {
        uint8_t rows[8];
        // A character without a glyph still takes up its cell, because the position comes from i
        // and not from the number of glyphs drawn.
        if (!font8_rows((unsigned char)s[i], rows))
            continue;
        for (int r = 0; r < 8; r++)
            for (int k = 0; k < 8; k++)
                if (font8_pixel(rows, k, r))
                    for (int v = 0; v < sy; v++)
                        for (int u = 0; u < sx; u++)
                            image_set(im, x + ((int)i * 8 + k) * sx + u, y + r * sy + v, c);
    }
}

std::string title_name(const std::string& title)
{
    size_t at = title.find(" (");
    return at == std::string::npos ? title : title.substr(0, at);
}

// The logo: the title without its year in big letters of colour 1 with a
// shadow in colour 15, and the year and the kind of production under it.
int make_logo(st_blob_t* b, const st_prod_t* p)
{
    std::string name = title_name(p->title);
    int n = (int)name.size();
    // The widest whole scale that fits 312 pixels: 13 letters give 312 / 104 = 3. It is held to 4
    // for short names and to 1 for names over 39 letters, where the division gives 0. The name
    // must not be empty, as its length divides.
    int sx = 312 / (8 * n);
    if (sx > 4)
        sx = 4;
    if (sx < 1)
        sx = 1;
    int sy = p->guest ? 3 : 4;
    // The big letters, two lines for their shadow, and twelve for the small line, which starts
    // four lines below the letters and is eight high.
    int lines = 8 * sy + 2 + 12;
    image_make(&b->logo, LOGO_TOP, lines);
    int w = n * 8 * sx, x0 = (ST_W - w) / 2;
    // The letters go into a picture of their own first. If the shadow were looked up in the logo
    // itself, shadow pixels already set would count as letters and cast further shadows.
    st_image_t body;
    image_make(&body, 0, lines);
    text8(&body, x0, 0, name, sx, sy, 1);
    for (int y = 0; y < lines; y++)
        for (int x = 0; x < ST_W; x++) {
            if (image_get(&body, x, y))
                image_set(&b->logo, x, y, 1);
            else if (image_get(&body, x - 2, y - 2) || image_get(&body, x - 1, y - 1))
                image_set(&b->logo, x, y, COLOUR_SHADOW);
        }
    // name.size() + 1 steps over the blank in front of the bracket, so the small line starts with
    // the bracket itself.
    std::string sub = p->title.size() > name.size() ? p->title.substr(name.size() + 1) : std::string();
    sub = sub.empty() ? p->line2 : sub + " " + p->line2;
    // Forty characters of eight pixels fill the 320 pixels of a line.
    if ((int)sub.size() > 40)
        sub = sub.substr(0, 40);
    text8(&b->logo, (ST_W - (int)sub.size() * 8) / 2, 8 * sy + 4, sub, 1, 1, 1);
    // Only the height of the big letters goes back, since make_raster needs to know where the
    // chrome ends and the small line begins.
    return 8 * sy;
}

// Colour 0 from top to bottom, colour 1 as chrome over the logo, plain
// over the small line and as a gradient over the scroller.
void make_raster(st_blob_t* b, const look_t* lk, int logo_rows)
{
    for (int i = 0; i < ST_RAST_ENTRIES; i++) {
        // The backdrop gradient fills the effect's band; logo and scroller
        // stand on black.
        float t = (float)(i - FX_TOP) / (float)(FX_BOTTOM - FX_TOP);
        uint16_t c0 = i < FX_TOP || i > FX_BOTTOM ? 0 : mix_hex(lk->back_top, lk->back_bottom, t);
        uint16_t c1 = hexc(lk->scroll_a);
        int ly = i - LOGO_TOP;
        if (ly >= 0 && ly < logo_rows + 2) {
            // The chrome takes in the two shadow lines. With 32 letter rows ly runs from 0 to 33,
            // so u goes exactly from 0 to 1, with logo_b in the middle.
            float u = (float)ly / (float)(logo_rows + 1);
            c1 = u < 0.5f ? mix_hex(lk->logo_a, lk->logo_b, u * 2) : mix_hex(lk->logo_b, lk->logo_c, u * 2 - 1);
        } else if (ly >= logo_rows + 2 && ly < logo_rows + 16) {
            c1 = hexc(lk->logo_a);
        } else if (i >= SCROLL_TOP) {
            float u = (float)(i - SCROLL_TOP) / 15.0f;
            // The scroller's sixteen lines, 182 to 197, take u from 0 to 1; the lines below hold
            // scroll_b.
            c1 = mix_hex(lk->scroll_a, lk->scroll_b, u > 1 ? 1 : u);
        }
        b->raster[i] = ((uint32_t)c0 << 16) | c1;
    }
    b->palette[0] = (uint16_t)(b->raster[0] >> 16);
    b->palette[1] = (uint16_t)b->raster[0];
    b->palette[COLOUR_SHADOW] = hexc(lk->shadow);
}

// Scroller glyphs: the house font at double size with a bolder stroke.
void make_font(st_blob_t* b)
{
    b->font.assign(59 * ST_SCROLL_ROWS, 0);
    for (int g = 0; g < 59; g++) {
        uint8_t rows[8];
        font8_rows(32 + g, rows);
        for (int r = 0; r < 16; r++) {
            uint16_t w = 0;
            // A source pixel k lights columns 2k, 2k + 1 and 2k + 2, three wide instead of two: k
            // = 3 lights 6, 7 and 8. For k = 7 the extra column falls outside the word.
            for (int x = 0; x < 16; x++)
                if (font8_pixel(rows, x / 2, r / 2) || (x > 0 && font8_pixel(rows, (x - 1) / 2, r / 2)))
                    w |= (uint16_t)(0x8000u >> x);
            b->font[(size_t)g * ST_SCROLL_ROWS + (size_t)r] = w;
        }
    }
}

void make_text(st_blob_t* b, const st_prod_t* p, const char* extra)
{
    std::string s = "  " + p->title + " ... " + p->line2 + " ... " + p->line3 + " ... " + extra +
                    " ... PRESS SPACE TO LEAVE ...          ";
    for (char ch : s) {
        int c = (unsigned char)ch;
        // The font holds the 59 glyphs for codes 32 to 90, so 'A' (65) becomes 33. Other codes,
        // lower-case letters among them, turn into a blank. Glyph numbers end at 58 and cannot be
        // mistaken for the 0xFF end mark.
        b->text.push_back((uint8_t)(c >= 32 && c <= 90 ? c - 32 : 0));
    }
    b->text.push_back(0xFF);
}

// The frames from mus_make_frames belong to this function: they are converted into b->music and
// then freed, and the failing path frees them too. A tune with no frames counts as a failure.
bool make_music(st_blob_t* b, int i)
{
    uint32_t count = 0;
    uint8_t* frames = mus_make_frames(st_prod_tune(i), &count);
    if (!frames || !count) {
        fprintf(stderr, "st_gen: the tune of production %d could not be composed\n", i);
        free(frames);
        return false;
    }
    b->music = st_music_frames(frames, count);
    b->music_loop = 0;
    free(frames);
    return true;
}

// Going through int16_t keeps negative values in two's complement for the engine's s16 reads: -640
// is stored as 0xFD80.
void push(std::vector<uint16_t>* v, int value)
{
    v->push_back((uint16_t)(int16_t)value);
}

// ---- effects --------------------------------------------------------------

// Bars of `height` lines in the given hues, light in the middle.
void fx_bars(st_blob_t* b, int count, int height, const uint32_t* hues, int speed, int spread, int centre, int amp,
             int wobble)
{
    b->kind = ST_KIND_BARS;
    int16_t p[] = {(int16_t)count,  (int16_t)height, (int16_t)speed, (int16_t)spread,
                   (int16_t)centre, (int16_t)amp,    (int16_t)wobble};
    for (size_t k = 0; k < sizeof p / sizeof p[0]; k++)
        b->param[k] = p[k];
    for (int i = 0; i < count; i++)
        for (int k = 0; k < height; k++) {
            float t = 1.0f - fabsf(((float)k + 0.5f) / (float)height * 2 - 1);
            uint16_t c = st_mix(0, hexc(hues[i]), 0.2f + 0.8f * t);
            // The middle lines also get a white gleam; at t = 0.95 it is about 0.46 of the way to
            // white. The finished colours lie bar after bar, `height` words for each.
            if (t > 0.8f)
                c = st_mix(c, 0x777, (t - 0.8f) * 3);
            b->table_words[0].push_back(c);
        }
}

void logo_cycle(st_blob_t* b, const uint32_t* stops, int n)
{
    for (int i = 0; i < 64; i++) {
        // Taking the stops modulo n lets the last one lead back into the first, so the 64 colours
        // repeat without a jump. With four stops, entry 8 gives u = 0.5, halfway from stop 0 to
        // stop 1.
        float u = (float)i / 64.0f * (float)n;
        int k = (int)u;
        b->table_words[1].push_back(mix_hex(stops[k % n], stops[(k + 1) % n], u - (float)k));
    }
}

// A smooth cycle of `n` colours through the given stops.
std::vector<uint16_t> cycle(const uint32_t* stops, int stop_count, int n)
{
    std::vector<uint16_t> out;
    for (int i = 0; i < n; i++) {
        float u = (float)i / (float)n * (float)stop_count;
        int k = (int)u;
        out.push_back(mix_hex(stops[k % stop_count], stops[(k + 1) % stop_count], u - (float)k));
    }
    return out;
}

// Palette frames: colour 2 + k shows ring[(k * step + frame) mod ring size].
void palanim_cycle(st_blob_t* b, const std::vector<uint16_t>& ring, int used, int step, int hold)
{
    // There are as many frames as ring colours, so the animation ends where it began. For
    // neighbouring colours to flow without a seam, used * step should equal the ring size, as in
    // 13 * 4 = 52.
    int n = (int)ring.size();
    for (int f = 0; f < n; f++)
        for (int k = 0; k < ST_PALANIM_COLOURS; k++) {
            // Colours from `used` on are copied from the palette as it is now, so the palette must
            // be filled in before this call. That also carries the logo's shadow, colour 15,
            // through the frames.
            uint16_t c = k < used ? ring[(size_t)((k * step + f) % n)] : b->palette[2 + k];
            b->palanim.push_back(c);
        }
    b->palanim_hold = hold;
}

void fx_stars(st_blob_t* b, uint32_t seed, int count, int mode, int speed, int top, int bottom, const uint32_t* shades,
              int shade_count)
{
    b->kind = ST_KIND_STARS;
    b->param[0] = (int16_t)count;
    b->param[1] = (int16_t)mode;
    b->param[2] = (int16_t)speed;
    b->param[3] = (int16_t)top;
    b->param[4] = (int16_t)bottom;
    // The fixed seed gives the same sky on every run of the generator.
    rng_t r = rng_make(seed);
    for (int i = 0; i < count; i++) {
        if (mode == 0) {
            push(&b->table_words[0], (int)(rng_next(&r) % 1281) - 640);
            push(&b->table_words[0], (int)(rng_next(&r) % 801) - 400);
            // Depths start in 8..255, the range the engine keeps them in: it adds 248 to a depth
            // that drops below 8.
            push(&b->table_words[0], 8 + (int)(rng_next(&r) % 248));
        } else {
            push(&b->table_words[0], (int)(rng_next(&r) % (320 * 16)));
            // The engine plots mode 1 stars without checking y, so y must already lie in the band
            // here; bottom must be greater than top.
            push(&b->table_words[0], top + (int)(rng_next(&r) % (uint32_t)(bottom - top)));
            push(&b->table_words[0], (int)(rng_next(&r) % 3));
        }
    }
    for (int z = 0; z < 256; z++)
        b->table_words[1].push_back((uint16_t)(z < 8 ? 32767 : 262140 / z));
    // Colour per depth (mode 0) or layer (mode 1), packed two to a word.
    std::vector<uint8_t> shade(256);
    for (int z = 0; z < 256; z++) {
        // Shades run from near to far. With six shades, depths 0-42 take the first and 43 already
        // the second. In mode 1 layer 2 moves fastest and takes the first shade, while layer 0
        // takes the last.
        int k = mode == 0 ? (z * shade_count) / 256 : (2 - (z > 2 ? 2 : z)) * (shade_count - 1) / 2;
        shade[(size_t)z] = (uint8_t)(2 + (k < shade_count ? k : shade_count - 1));
    }
    for (int z = 0; z < 256; z += 2)
        b->table_words[2].push_back((uint16_t)((shade[(size_t)z] << 8) | shade[(size_t)z + 1]));
    for (int k = 0; k < shade_count; k++)
        b->palette[2 + k] = hexc(shades[k]);
}

// Sprite from a 16x16 picture of indices (0 = see-through), pre-shifted.
void sprite_table(st_blob_t* b, const uint8_t pic[16][16])
{
    for (int s = 0; s < 16; s++)
        for (int r = 0; r < 16; r++)
            for (int g = 0; g < 2; g++) {
                // Each row has two groups of six words, so a shift takes 16 * 2 * 6 = 192 words or
                // 96 longs, the engine's SHIFT_LONGS. A change to this layout must be made on both
                // sides.
                uint16_t mask = 0xFFFF, planes[4] = {0, 0, 0, 0};
                for (int bit = 0; bit < 16; bit++) {
                    // Which picture column falls on this screen bit. At shift 5 the second group
                    // starts with column 11, so columns 11 to 15 spill into its first five bits.
                    int x = g * 16 + bit - s;
                    if (x < 0 || x >= 16 || !pic[r][x])
                        continue;
                    // A cleared mask bit cuts a hole in the background for the sprite's own pixel;
                    // see-through pixels leave it set.
                    mask &= (uint16_t) ~(0x8000u >> bit);
                    for (int p = 0; p < 4; p++)
                        if (pic[r][x] & (1 << p))
                            planes[p] |= (uint16_t)(0x8000u >> bit);
                }
                // The mask is stored twice so that one long covers two planes at a time.
                b->table_words[0].push_back(mask);
                b->table_words[0].push_back(mask);
                for (int p = 0; p < 4; p++)
                    b->table_words[0].push_back(planes[p]);
            }
}

// A lit ball in colours first..first+n-1 (dark to light).
void ball_picture(uint8_t pic[16][16], int first, int n)
{
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            float dx = ((float)x + 0.5f - 8) / 7.5f, dy = ((float)y + 0.5f - 8) / 7.5f;
            float d = dx * dx + dy * dy;
            if (d > 1) {
                pic[y][x] = 0;
                continue;
            }
            float z = sqrtf(1 - d);
            // The ball's surface normal is (dx, dy, z), and this is its product with a direction
            // of nearly unit length towards the upper left and the viewer. Points turned away come
            // out negative and are held at 0.
            float light = (-dx * 0.5f - dy * 0.6f + z * 0.62f);
            light = light < 0 ? 0 : light > 1 ? 1 : light;
            int k = (int)(light * (float)n);
            // A light of 0.62 with n = 7 gives step 4, colour 6 when first is 2. A light of
            // exactly 1 would give step n, one too many, so it is held at n - 1.
            pic[y][x] = (uint8_t)(first + (k >= n ? n - 1 : k));
        }
}

void fx_sprites(st_blob_t* b, int count, int mode, int speed, int rx, int ry, int cx, int cy, int spread)
{
    b->kind = ST_KIND_SPRITES;
    // In the order in which fx_sprites_frame reads them. The last two are the band in which the
    // engine keeps the sprites, so they stay clear of logo and scroller.
    int16_t p[] = {(int16_t)count, (int16_t)mode, (int16_t)speed,  (int16_t)rx, (int16_t)ry,
                   (int16_t)cx,    (int16_t)cy,   (int16_t)spread, FX_TOP,      FX_BOTTOM};
    for (size_t k = 0; k < sizeof p / sizeof p[0]; k++)
        b->param[k] = p[k];
}

void fx_cube(st_blob_t* b, int size, int sx, int sy, int sz, int cx, int cy, const uint32_t* hues)
{
    b->kind = ST_KIND_CUBE;
    int16_t p[] = {(int16_t)size, (int16_t)sx, (int16_t)sy, (int16_t)sz, (int16_t)cx, (int16_t)cy};
    for (size_t k = 0; k < sizeof p / sizeof p[0]; k++)
        b->param[k] = p[k];
    for (int f = 0; f < 3; f++)
        for (int l = 0; l < 16; l++) {
            float t = (float)l / 15.0f;
            // The ramp starts at a quarter of the hue, so a face seen edge-on is dark but not
            // black. Its last three steps, from t = 0.87, are drawn towards white.
            uint16_t c = st_mix(st_mix(0, hexc(hues[f]), 0.25f), hexc(hues[f]), t);
            if (t > 0.85f)
                c = st_mix(c, 0x777, (t - 0.85f) * 2.5f);
            b->table_words[0].push_back(c);
        }
    // Perspective: 256 * distance / (distance + z), z = 2 * index - 256.
    for (int i = 0; i < 256; i++) {
        // The engine looks up (z + 256) >> 1, so entry 128 is z = 0 with 256, a scale of 1. Entry
        // 0, nearest at z = -256, gives 711; entry 255 gives 157.
        int z = 2 * i - 256;
        b->table_words[1].push_back((uint16_t)lround(256.0 * 400.0 / (400.0 + z)));
    }
    for (int c = 2; c < 15; c++)
        b->palette[c] = hexc(hues[0]);
}

// Twister rows: a square bar of half-width `half` seen at 32 turns of a
// quarter turn, faces in colours 2-4, 5-7, 8-10, 11-13 by light.
void fx_twist(st_blob_t* b, int cx, int top, int lines, int twist, int speed, int sway, int sway_speed, int bars,
              int half, bool stripes)
{
    b->kind = ST_KIND_TWIST;
    int16_t p[] = {(int16_t)cx,    (int16_t)top,  (int16_t)lines,      (int16_t)twist,
                   (int16_t)speed, (int16_t)sway, (int16_t)sway_speed, (int16_t)bars};
    for (size_t k = 0; k < sizeof p / sizeof p[0]; k++)
        b->param[k] = p[k];
    for (int turn = 0; turn < 32; turn++) {
        // A square looks the same after a quarter turn, so the 32 steps divide just that angle.
        double a0 = turn * (M_PI / 2) / 32.0;
        int row[128];
        for (int x = 0; x < 128; x++)
            row[x] = 0;
        // Half the diagonal, the furthest a corner gets from the middle. For half = 26 it is 36.8,
        // so the bar stays within pixels 27 to 100 of the 128.
        double r = half * sqrt(2.0);
        for (int f = 0; f < 4; f++) {
            double xa = 64 + r * sin(a0 + f * M_PI / 2 + M_PI / 4);
            double xb = 64 + r * sin(a0 + (f + 1) * M_PI / 2 + M_PI / 4);
            // A face whose right corner is not to the right of its left corner is turned away or
            // edge-on.
            if (xb <= xa)
                continue;
            // The width a face shows stands for its light. Seen square-on it is 0.71 and takes
            // shade 2; at turn 16 two faces share the bar at 0.5 each and take shade 1.
            double light = (xb - xa) / (2 * r);
            // Both ends are rounded up, so the next face begins at the very pixel where this one
            // stops, without a gap or an overlap.
            for (int x = (int)ceil(xa); x < (int)ceil(xb) && x < 128; x++) {
                int shade = light > 0.66 ? 2 : light > 0.33 ? 1 : 0;
                if (x == (int)ceil(xa))
                    shade = 0; // an edge line between faces
                // Three shades to a face, in step with face_colours: face 3 starts at colour 11.
                // With stripes, opposite faces share a set and colours 2-7 suffice.
                int colour = 2 + (f & (stripes ? 1 : 3)) * 3 + shade;
                row[x] = colour;
            }
        }
        for (int s = 0; s < 16; s++) {
            uint16_t words[32] = {};
            for (int x = 0; x < 128; x++) {
                // Pixels shifted past 128 are lost, so the bar needs at least 15 free pixels on
                // its right. With half = 26 the last one is 100 and moves to 115 at most.
                int src = x - s;
                int c = src >= 0 ? row[src] : 0;
                for (int pl = 0; pl < 4; pl++)
                    if (c & (1 << pl))
                        words[(x >> 4) * 4 + pl] |= (uint16_t)(0x8000u >> (x & 15));
            }
            // One line of 32 words is the 16 longs the engine copies, and it finds them at (turn *
            // 16 + shift) * 16 longs. Swapping the two loops would break that.
            for (int k = 0; k < 32; k++)
                b->table_words[0].push_back(words[k]);
        }
    }
}

void face_colours(st_blob_t* b, const uint32_t* hues, int n)
{
    for (int f = 0; f < 4; f++)
        for (int s = 0; s < 3; s++) {
            // With two hues, faces 0 and 2 take the first and 1 and 3 the second, so opposite
            // faces match.
            uint16_t base = hexc(hues[f % n]);
            b->palette[2 + f * 3 + s] = s == 0 ? st_mix(0, base, 0.35f) : s == 1 ? st_mix(0, base, 0.7f) : base;
        }
}

// ---- the productions --------------------------------------------------------

bool make_common(st_blob_t* b, int i, const look_t* lk, const char* extra)
{
    st_prod_t p = st_prod(i);
    // The order matters: the raster needs the logo's height. Only the music can fail, and it comes
    // last.
    int rows = make_logo(b, &p);
    make_raster(b, lk, rows);
    make_font(b);
    make_text(b, &p, extra);
    return make_music(b, i);
}

// Covers screen lines top to bottom - 1 and starts out blank in colour 0. What is drawn into it
// afterwards counts y from `top`.
void picture(st_blob_t* b, int top, int bottom)
{
    image_make(&b->picture, top, bottom - top);
}

} // namespace

// The number also picks the title and the tune, so cases cannot be reordered alone. The blob is
// reset first because the effects append to their tables; leftovers from an earlier call would
// shift them. False comes back only when make_common fails, and numbers without a case get the
// last look.
bool st_prod_blob(int i, st_blob_t* b)
{
    *b = st_blob_t();
    switch (i) {
    case 0: { // COPPER CRUISE: raster bars behind everything
        look_t lk = {0x000010, 0x000010, 0xFFFFFF, 0x406080, 0xE0E0FF, 0xFFFFFF, 0xFFC040, 0x102040};
        if (!make_common(b, i, &lk, "RASTERS IN EVERY LINE ... GREETINGS TO ALL ST FRIENDS"))
            return false;
        static const uint32_t hues[7] = {0xFF2020, 0xFF9020, 0xFFF040, 0x40FF40, 0x40C0FF, 0x6060FF, 0xE040FF};
        fx_bars(b, 7, 22, hues, 2, 30, 108, 70, 12);
        static const uint32_t chrome[4] = {0xFFFFFF, 0x80A0FF, 0x203060, 0xC0D0FF};
        logo_cycle(b, chrome, 4);
        picture(b, FX_TOP + 40, FX_TOP + 80);
        // The shadow is drawn first so that the letters, two pixels up and left, cover it.
        text8(&b->picture, (ST_W - 17 * 16) / 2, 12, "MORVANE PRESENTS", 2, 2, COLOUR_SHADOW);
        text8(&b->picture, (ST_W - 17 * 16) / 2 - 2, 10, "MORVANE PRESENTS", 2, 2, 14);
        b->palette[14] = 0x777;
        b->palette[COLOUR_SHADOW] = 0x112;
        return true;
    }
    case 1: { // INTO THE VOID: a flight through the stars
        look_t lk = {0x000000, 0x000060, 0xFFFFFF, 0x8040FF, 0xFFFFFF, 0xFFFFFF, 0x8080FF, 0x202020};
        if (!make_common(b, i, &lk, "A HUNDRED AND TWENTY-EIGHT STARS, NONE STANDS STILL"))
            return false;
        static const uint32_t shades[6] = {0xFFFFFF, 0xFFFFFF, 0xE0E0FF, 0xC0C0FF, 0xA0A0E0, 0x8080C0};
        // 128 is the size of the engine's star array, so the count cannot grow without it. The two
        // equal whites at the head of the list keep stars up to depth 85 at full brightness.
        fx_stars(b, 0x70D, 128, 0, 3, FX_TOP, FX_BOTTOM, shades, 6);
        return true;
    }
    case 2: { // LIQUID MINDS: plasma by palette
        look_t lk = {0x000000, 0x100020, 0xFFFFFF, 0xFF40C0, 0xFFE0FF, 0xFFFFFF, 0x40FFC0, 0x200020};
        if (!make_common(b, i, &lk, "NOT ONE PIXEL MOVES, ONLY THE COLOURS FLOW"))
            return false;
        picture(b, FX_TOP, FX_BOTTOM);
        for (int y = 0; y < b->picture.lines; y++)
            for (int x = 0; x < ST_W; x++) {
                double v = sin(x / 19.0) + sin(y / 13.0) + sin((x + y) / 27.0) +
                           sin(sqrt((x - 160.0) * (x - 160.0) + (y - 66.0) * (y - 66.0)) / 11.0);
                // Four sines sum to -4..4, which is spread over 39 steps, three rounds of 13
                // colours. v = 0 gives 19, which is 6 in its round and colour 8.
                int k = (int)floor((v + 4) / 8 * 13 * 3);
                image_set(&b->picture, x, y, 2 + ((k % 13) + 13) % 13);
            }
        static const uint32_t stops[6] = {0xFF0060, 0xFFC000, 0x20FF80, 0x0060FF, 0x8000FF, 0x100010};
        palanim_cycle(b, cycle(stops, 6, 52), 13, 4, 1);
        return true;
    }
    case 3: { // SPIN DOCTORS: a spinning ring of sprites
        look_t lk = {0x600020, 0x000060, 0xFFFFFF, 0xFF8000, 0xFFFF80, 0xFFFFFF, 0xFF8040, 0x100000};
        if (!make_common(b, i, &lk, "TEN BALLS ON A TURNING RING"))
            return false;
        uint8_t pic[16][16];
        ball_picture(pic, 2, 7);
        sprite_table(b, pic);
        for (int k = 0; k < 7; k++)
            b->palette[2 + k] = mix_hex(0x300000, 0xFFC040, (float)k / 6.0f);
        // Replaces the brightest step of the ramp just made with a white gleam, so it has to
        // follow the loop.
        b->palette[8] = 0x777;
        // 256 / 10 is 25, so the balls stand 25 steps apart and the last gap is 31. Centre 114
        // with radius 56, less half a sprite, puts top lines at 50 to 162, exactly what the band
        // allows.
        fx_sprites(b, 10, 0, 2, 120, 56, 160, 114, 256 / 10);
        return true;
    }
    case 4: { // POLYGON PARADE: a filled, lit cube
        look_t lk = {0x000020, 0x006000, 0xFFFFFF, 0x40FF40, 0xE0FFE0, 0xFFFFFF, 0x40FF40, 0x001000};
        if (!make_common(b, i, &lk, "SIX FACES, THREE PLANES, FIFTY FRAMES A SECOND"))
            return false;
        static const uint32_t hues[3] = {0xFF4040, 0x40FF40, 0x4080FF};
        fx_cube(b, 18, 1, 2, 1, 160, 104, hues);
        // A chequered floor in front, below where the cube turns.
        picture(b, 158, FX_BOTTOM);
        for (int y = 0; y < b->picture.lines; y++) {
            // Depth falls with the distance below the horizon: 150 on the first line, 36 on the
            // last, so the squares grow towards the viewer. The 6 keeps the first line from
            // dividing by zero.
            double z = 900.0 / (y + 6);
            for (int x = 0; x < ST_W; x++) {
                double u = (x - 160) * z / 60.0;
                // floor, not a plain cast, since u is negative on the left half; a cast would
                // round towards zero and make the middle square twice as wide.
                int check = ((int)floor(u / 8) + (int)floor(z / 8)) & 1;
                image_set(&b->picture, x, y, check ? 3 : 5);
            }
        }
        // The engine's light rewrites even colours from 2 to 14, so the floor uses odd ones, which
        // keep what is set here after fx_cube filled the palette.
        b->palette[3] = hexc(0x40C040);
        b->palette[5] = hexc(0x104010);
        return true;
    }
    case 5: { // TUNNEL VISION: rings that fly past
        look_t lk = {0x000000, 0x000000, 0xFFFFFF, 0x00C0FF, 0xE0FFFF, 0xFFFFFF, 0x00FFFF, 0x001020};
        if (!make_common(b, i, &lk, "HOLD ON TIGHT, THE RINGS DO NOT STOP"))
            return false;
        picture(b, FX_TOP, FX_BOTTOM);
        double cx = 160, cy = 66;
        for (int y = 0; y < b->picture.lines; y++)
            for (int x = 0; x < ST_W; x++) {
                double dx = x - cx, dy = (y - cy) * 1.2, r = sqrt(dx * dx + dy * dy);
                // Leaves the middle in colour 0 and keeps the division below away from r = 0.
                if (r < 6)
                    continue;
                double depth = 900.0 / r, angle = atan2(dy, dx);
                // Depth grows towards the middle and repeats every six rings; sixteen sectors
                // alternate between two sets. At r = 100 the depth is 9, so ring 3, and an even
                // sector gets colour 5.
                int ring = (int)floor(depth) % 6, seg = (int)floor((angle + M_PI) / (M_PI / 8)) & 1;
                image_set(&b->picture, x, y, 2 + ring + 6 * seg);
            }
        for (int f = 0; f < 6; f++)
            for (int k = 0; k < ST_PALANIM_COLOURS; k++) {
                uint16_t c = b->palette[2 + k];
                if (k < 12) {
                    // Ring f is brightest in frame f, the next one has 0.7, and the others fade
                    // from 0.33 to 0.15. Six frames therefore close the loop. Colours 14 and 15
                    // keep their palette entries.
                    int ring = ((k % 6) - f + 12) % 6, seg = k / 6;
                    float light = ring == 0 ? 1.0f : ring == 1 ? 0.7f : 0.45f - 0.06f * (float)ring;
                    c = st_mix(0, hexc(seg ? 0x00E0FF : 0x4000FF), light);
                }
                b->palanim.push_back(c);
            }
        b->palanim_hold = 4;
        return true;
    }
    case 6: { // THE TWIST
        look_t lk = {0x004080, 0x000010, 0xFFFFFF, 0xFFD000, 0xFFFFC0, 0xFFFFFF, 0xFFD040, 0x101000};
        if (!make_common(b, i, &lk, "ONE BAR, THIRTY-TWO TURNS, ALL THE WAY DOWN"))
            return false;
        static const uint32_t hues[4] = {0xFFD000, 0x00C0FF, 0xFF4080, 0x60FF60};
        face_colours(b, hues, 4);
        // The bar sways 48 pixels about the middle, so its 128-pixel copy starts between 48 and
        // 144 and stays on the screen.
        fx_twist(b, 160, FX_TOP + 14, 100, 110, 150, 48, 2, 1, 26, false);
        return true;
    }
    case 7: { // GLASS HARBOUR: water by palette
        look_t lk = {0x000020, 0x002040, 0xFFFFFF, 0x40C0FF, 0xE0FFFF, 0xE0FFFF, 0x4080FF, 0x000010};
        if (!make_common(b, i, &lk, "LIGHTS ON THE WATER OF THE LOWLAND HARBOUR"))
            return false;
        picture(b, 70, 170);
        for (int y = 0; y < b->picture.lines; y++)
            for (int x = 0; x < ST_W; x++) {
                double v = y * 0.45 + 3.0 * sin(x / 17.0 + y / 6.0) + 2.0 * sin(x / 41.0);
                // The remainder of a negative number is negative in C++, and v drops below 0 near
                // the top, so 12 is added and the remainder taken again: -3 becomes 9.
                int k = ((int)floor(v) % 12 + 12) % 12;
                image_set(&b->picture, x, y, 2 + k);
            }
        static const uint32_t stops[4] = {0x002060, 0x0080C0, 0xC0FFFF, 0x004080};
        palanim_cycle(b, cycle(stops, 4, 24), 12, 2, 3);
        return true;
    }
    case 8: { // RUST AND ROSES: roses on a Lissajous chain
        look_t lk = {0x602000, 0x100000, 0xFFE0C0, 0xC04000, 0xFFC080, 0xFFC0C0, 0xC04020, 0x000000};
        if (!make_common(b, i, &lk, "A ROSE FOR EVERY READER OF THE NORTHWIND"))
            return false;
        uint8_t pic[16][16] = {};
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                // The flower's centre is one pixel above the middle to leave room for the stem.
                // atan2 gives at least -pi, so the 8 added below keeps the petal index positive.
                double dx = x + 0.5 - 8, dy = y + 0.5 - 7, r = sqrt(dx * dx + dy * dy), a = atan2(dy, dx);
                // The rim swings five times around the circle, between 5.3 and 7.7 pixels, which
                // makes five petals.
                if (r < 6.5 + 1.2 * sin(a * 5))
                    pic[y][x] = (uint8_t)(2 + ((int)(r * 1.3 + a * 0.8 + 8) % 4));
                else if (y > 11 && (x == 7 || x == 8))
                    pic[y][x] = 6;
            }
        sprite_table(b, pic);
        b->palette[2] = hexc(0xFF2040);
        b->palette[3] = hexc(0xA00020);
        b->palette[4] = hexc(0xFF6080);
        b->palette[5] = hexc(0x600010);
        b->palette[6] = hexc(0x40A020);
        fx_sprites(b, 9, 1, 2, 130, 54, 160, 114, 18);
        return true;
    }
    case 9: { // THE COPPER MILE: a road at sunset
        look_t lk = {0x200040, 0xFFE000, 0xFFFFFF, 0xFFA000, 0xFFFFC0, 0xFFFFFF, 0xFFA040, 0x200000};
        if (!make_common(b, i, &lk, "FOUND ON A BACKUP, STILL GOING STRONG"))
            return false;
        b->kind = ST_KIND_ROAD;
        int horizon = 104;
        b->param[0] = (int16_t)horizon;
        b->param[1] = FX_BOTTOM + 1;
        b->param[2] = 90;
        b->param[3] = (int16_t)hexc(0x30A030);
        b->param[4] = (int16_t)hexc(0x207020);
        b->param[5] = (int16_t)hexc(0x808080);
        b->param[6] = (int16_t)hexc(0x606060);
        picture(b, FX_TOP, FX_BOTTOM + 1);
        for (int y = 0; y < b->picture.lines; y++) {
            int line = FX_TOP + y;
            for (int x = 0; x < ST_W; x++) {
                if (line < horizon) {
                    double sx = x - 160, sy = line - horizon + 10;
                    if (sx * sx + sy * sy * 1.4 < 900)
                        image_set(&b->picture, x, y, 2 + (line % 3 == 0 && line > horizon - 20 ? 1 : 0));
                    double hill = 10 + 8 * sin(x / 23.0) + 5 * sin(x / 7.0 + 1);
                    // Drawn after the sun, so the hills cover its lower part. Where the height is
                    // below 1 nothing is drawn.
                    if (horizon - line < hill)
                        image_set(&b->picture, x, y, 4);
                    continue;
                }
                double d = (double)(line - horizon) / (FX_BOTTOM - horizon);
                double half = 6 + 150 * d, kerb = 2 + 14 * d;
                double dx = fabs(x - 160.0);
                if (dx < half)
                    image_set(&b->picture, x, y, 1);
                else if (dx < half + kerb)
                    image_set(&b->picture, x, y, 5);
            }
        }
        b->palette[2] = hexc(0xFFE040);
        b->palette[3] = hexc(0xFF8000);
        b->palette[4] = hexc(0x402050);
        b->palette[5] = hexc(0xE0E0E0);
        for (int line = 0; line < ST_RAST_ENTRIES; line++)
            b->table_words[0].push_back((uint16_t)(line > horizon ? (int)lround(40000.0 / (line - horizon)) : 0));
        return true;
    }
    case 10: { // SIXTEEN LANTERNS: lanterns that flicker
        look_t lk = {0x000040, 0x200010, 0xFFFFFF, 0xFFA000, 0xFFFFC0, 0xFFFFFF, 0xFFC040, 0x000000};
        if (!make_common(b, i, &lk, "SIXTEEN LANTERNS FOR OUR FIRST GUEST SCREEN"))
            return false;
        picture(b, 60, 172);
        for (int n = 0; n < 16; n++) {
            int lx = 24 + (n % 8) * 39, ly = 24 + (n / 8) * 52 + ((n * 7) % 3) * 6;
            for (int y = 0; y < ly - 10; y++)
                image_set(&b->picture, lx, y + (n / 8) * 52, 14);
            for (int y = -12; y <= 12; y++)
                for (int x = -9; x <= 9; x++) {
                    double e = (x * x) / 81.0 + (y * y) / 144.0;
                    // The inner part of the ellipse is the flame. It has one of eight colours, so
                    // lanterns n and n + 8 flicker together; the paper around it has bands four
                    // lines high.
                    if (e <= 1)
                        image_set(&b->picture, lx + x, ly + y, e < 0.35 ? 2 + (n & 7) : (y / 4 + 3) % 2 ? 10 : 11);
                }
            for (int x = -4; x <= 4; x++) {
                image_set(&b->picture, lx + x, ly - 13, 12);
                image_set(&b->picture, lx + x, ly + 13, 12);
            }
        }
        b->palette[10] = hexc(0xC02000);
        b->palette[11] = hexc(0xFF6000);
        b->palette[12] = hexc(0x604000);
        b->palette[13] = hexc(0x000000);
        b->palette[14] = hexc(0x303030);
        rng_t r = rng_make(0x1A47);
        for (int f = 0; f < 48; f++)
            for (int k = 0; k < ST_PALANIM_COLOURS; k++) {
                // Colours 10 to 15 are copied into each frame, so they have to be set before this
                // loop.
                uint16_t c = b->palette[2 + k];
                if (k < 8)
                    c = mix_hex(0xC06000, 0xFFFFA0, (float)(rng_next(&r) % 100) / 99.0f);
                b->palanim.push_back(c);
            }
        b->palanim_hold = 3;
        return true;
    }
    case 11: { // ORBITAL PICNIC: planets on their orbits
        look_t lk = {0x000000, 0x200060, 0xFFFFFF, 0x40FF80, 0xE0FFE0, 0xFFFFFF, 0x80FF80, 0x000000};
        if (!make_common(b, i, &lk, "SANDWICHES IN ORBIT AT THE GLOWBYTE PARTY"))
            return false;
        uint8_t pic[16][16];
        ball_picture(pic, 2, 6);
        sprite_table(b, pic);
        for (int k = 0; k < 6; k++)
            b->palette[2 + k] = mix_hex(0x002040, 0x80FFE0, (float)k / 5.0f);
        // Mode 2 does not use the spread. The engine puts four sprites on a ring, so nine make
        // rings of 4, 4 and 1, with half-widths of 34, 68 and 102.
        fx_sprites(b, 9, 2, 3, 136, 56, 160, 114, 0);
        return true;
    }
    case 12: { // MIDNIGHT FERRY: stars over the sea, a ferry crossing
        look_t lk = {0x000000, 0x000080, 0xC0C0FF, 0x4040A0, 0xFFFFFF, 0xC0C0FF, 0x6060C0, 0x000000};
        if (!make_common(b, i, &lk, "STILL UNFINISHED, STILL AFLOAT"))
            return false;
        static const uint32_t shades[3] = {0xFFFFFF, 0xC0C0E0, 0x8080A0};
        fx_stars(b, 0xFE221, 70, 1, 4, FX_TOP, 120, shades, 3);
        picture(b, 120, FX_BOTTOM);
        for (int y = 0; y < b->picture.lines; y++)
            for (int x = 0; x < ST_W; x++) {
                int k = ((int)floor(y * 0.5 + 2 * sin(x / 9.0 + y * 0.7)) % 6 + 6) % 6;
                image_set(&b->picture, x, y, 6 + k);
                if (y < 14 && x > 110 && x < 210 && y > 4 + (x < 120 ? 120 - x : 0) + (x > 200 ? x - 200 : 0))
                    image_set(&b->picture, x, y, 12);
                if (y < 6 && y > 0 && x > 140 && x < 180)
                    image_set(&b->picture, x, y, (x / 4) % 2 ? 13 : 12);
            }
        b->palette[12] = hexc(0x101010);
        b->palette[13] = hexc(0xFFE080);
        static const uint32_t stops[3] = {0x000040, 0x2040A0, 0x000020};
        palanim_cycle(b, cycle(stops, 3, 18), 6, 3, 4);
        return true;
    }
    case 13: { // PAPER TIGERS: two striped twisters
        look_t lk = {0x603000, 0x000000, 0xFFFFFF, 0xFF8000, 0xFFE0A0, 0xFFFFFF, 0xFF8000, 0x000000};
        if (!make_common(b, i, &lk, "STRIPES FOR THE BLUE ARC CREW"))
            return false;
        static const uint32_t hues[2] = {0xFF8000, 0x202020};
        face_colours(b, hues, 2);
        // Has to follow face_colours, which fills the same entry; this lightens the brightest
        // shade of the first hue.
        b->palette[4] = hexc(0xFFC060);
        // Two copies of 128 pixels leave 32 on either side, and a sway of 12 stays inside that.
        fx_twist(b, 160, 84, 60, 150, 120, 12, 3, 2, 22, true);
        return true;
    }
    case 14: { // THE QUIET MACHINE: a slow steel cube
        look_t lk = {0x202030, 0x707080, 0xFFFFFF, 0x808090, 0xE0E0F0, 0xC0C0C0, 0x606070, 0x000000};
        if (!make_common(b, i, &lk, "THE LAST SCREEN BEFORE THE LONG BREAK"))
            return false;
        static const uint32_t hues[3] = {0xF0F0FF, 0x506080, 0xB09060};
        fx_cube(b, 15, 2, 1, 1, 160, 114, hues);
        return true;
    }
    default: { // BONUS DISK: thin bars behind a menu of sketches
        look_t lk = {0x000000, 0x000000, 0xFFFFFF, 0xFF00FF, 0xFFFFFF, 0xFFFFFF, 0xFF40FF, 0x000000};
        if (!make_common(b, i, &lk, "SKETCHES, TOOLS AND OLD SCROLLERS FROM EVERYONE"))
            return false;
        static const uint32_t hues[12] = {0xFF0000, 0xFF8000, 0xFFFF00, 0x80FF00, 0x00FF00, 0x00FF80,
                                          0x00FFFF, 0x0080FF, 0x0000FF, 0x8000FF, 0xFF00FF, 0xFF0080};
        // Without a logo_cycle call, table 1 stays empty and its offset is written as 0.
        fx_bars(b, 12, 8, hues, 1, 12, 112, 56, 0);
        picture(b, FX_TOP + 8, FX_BOTTOM - 8);
        const char* lines[5] = {"1  SKETCHES", "2  TOOLS", "3  OLD SCROLLERS", "4  NOTES", "5  SECRETS"};
        for (int k = 0; k < 5; k++) {
            // Entries are 22 lines apart and 16 high, so the fifth one's shadow ends at 8 + 88 +
            // 16 = 112, the full height of the picture. A sixth would be cut off.
            text8(&b->picture, 82, 8 + k * 22, lines[k], 2, 2, COLOUR_SHADOW);
            text8(&b->picture, 80, 6 + k * 22, lines[k], 2, 2, 14);
        }
        b->palette[14] = 0x777;
        return true;
    }
    }
}
