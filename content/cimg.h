// RGBA picture record used by every generator of the content tree (the
// pictures, the animations and their contact sheets), plus the one place
// where picture files are read and written.
#pragma once
#include <stddef.h>
#include <stdint.h>

typedef struct cimg_t {
    int w, h;
    uint8_t* px; // w * h * 4 bytes, R G B A, row 0 at the top
} cimg_t;

cimg_t cimg_create(int w, int h); // zero-filled; px is null on failure
void cimg_destroy(cimg_t* img);
void cimg_fill(cimg_t* img, uint32_t rgba); // rgba as 0xAABBGGRR word
static inline uint8_t* cimg_at(const cimg_t* img, int x, int y)
{
    return img->px + ((size_t)y * img->w + x) * 4;
}
static inline int cimg_inside(const cimg_t* img, int x, int y)
{
    return x >= 0 && y >= 0 && x < img->w && y < img->h;
}
// A pixel's colour as 0xRRGGBB, alpha left out: the key of palettes and colour keys.
static inline uint32_t cimg_rgb_word(const uint8_t* p)
{
    return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
}
static inline uint32_t cimg_rgb(const cimg_t* img, int x, int y)
{
    return cimg_rgb_word(cimg_at(img, x, y));
}
void cimg_set(cimg_t* img, int x, int y, int r, int g, int b, int a);
// Source-over blend of a colour with coverage a (0-255) onto the pixel.
void cimg_blend(cimg_t* img, int x, int y, int r, int g, int b, int a);
// Source-over compositing of a whole picture (uses src alpha).
void cimg_over(cimg_t* dst, const cimg_t* src, int dx, int dy);
void cimg_copy_rect(cimg_t* dst, const cimg_t* src, int sx, int sy, int w, int h, int dx, int dy);
cimg_t cimg_flip_rows(const cimg_t* img);
// Box-filtered scaling, used for the contact sheet and supersampled renders.
cimg_t cimg_downscale(const cimg_t* img, int factor);
cimg_t cimg_resize_nearest(const cimg_t* img, int w, int h);

// Reads a picture file (PNG, TGA, ...) as RGBA. A missing or unreadable file
// writes one line naming it to stderr and gives an empty picture (px null).
// The caller owns the result (cimg_destroy).
cimg_t cimg_load(const char* path);

// File writers; all return false on failure. Paths get their folders made.
// PNG of the first `channels` bytes of every pixel (1: red as grey, 3: RGB,
// 4: RGBA), compressed with zlib effort `level` (1 fast .. 9 small).
enum { CIMG_PNG_LEVEL = 8 }; // the effort of the writers below
bool cimg_write_png_channels(const cimg_t* img, const char* path, int channels, int level);
bool cimg_write_png(const cimg_t* img, const char* path);      // RGBA
bool cimg_write_png_rgb(const cimg_t* img, const char* path);  // alpha dropped
bool cimg_write_png_grey(const cimg_t* img, const char* path); // red channel as grey
bool cimg_write_tga(const cimg_t* img, const char* path);      // RGBA, uncompressed
// Colour type 3 PNG. Fails when the picture holds more than 256 colours;
// alpha is ignored (written opaque).
bool cimg_write_png_paletted(const cimg_t* img, const char* path);
bool cimg_write_file(const char* path, const void* data, size_t size);
bool cimg_make_dirs_for(const char* path);
int cimg_count_colours(const cimg_t* img);
