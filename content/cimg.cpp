/*
 * Holds RGBA pictures in memory and carries them to and from files. Makers such as the flip, the
 * scalers and the loader return a new picture the caller must destroy, and failure shows as a null
 * px with zero size. Set, blend and rectangle copy check bounds themselves, while cimg_at does
 * not, so direct users must stay inside. The RGBA, RGB and grey PNG writers share one path through
 * stb; the paletted PNG and the TGA are assembled in memory and end in cimg_write_file. Folders
 * are made before a file is opened.
 */
#include "content/cimg.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <errno.h>
#include <map>
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

// Declared by hand because the stb header offers this function only in its implementation section;
// the signature has to match the one there.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

cimg_t cimg_create(int w, int h)
{
    // Width and height are filled in only once the memory exists, so loops over a failed picture
    // run zero times.
    cimg_t img = {0, 0, nullptr};
    if (w <= 0 || h <= 0)
        return img;
    img.px = (uint8_t*)calloc((size_t)w * h, 4);
    if (img.px) {
        img.w = w;
        img.h = h;
    }
    return img;
}

void cimg_destroy(cimg_t* img)
{
    // Clearing the pointer and size makes a second destroy harmless, as free accepts null.
    free(img->px);
    img->px = nullptr;
    img->w = img->h = 0;
}

void cimg_fill(cimg_t* img, uint32_t rgba)
{
    // The word is copied in memory order, so on a little-endian machine its low byte is red:
    // 0xFF000000 is opaque black.
    for (int i = 0; i < img->w * img->h; i++)
        memcpy(img->px + i * 4, &rgba, 4);
}

// Replaces all four bytes without blending. Values are cut to a byte, not clamped (256 would store
// 0), so callers clamp first; points outside are ignored.
void cimg_set(cimg_t* img, int x, int y, int r, int g, int b, int a)
{
    if (!cimg_inside(img, x, y))
        return;
    uint8_t* p = cimg_at(img, x, y);
    p[0] = (uint8_t)r;
    p[1] = (uint8_t)g;
    p[2] = (uint8_t)b;
    p[3] = (uint8_t)a;
}

void cimg_blend(cimg_t* img, int x, int y, int r, int g, int b, int a)
{
    if (a <= 0 || !cimg_inside(img, x, y))
        return;
    if (a > 255)
        a = 255;
    uint8_t* p = cimg_at(img, x, y);
    int da = p[3];
    // Colours are stored unmultiplied. White at a = 128 over opaque black gives oa = 128 + 255 *
    // 127 / 255 = 255 and channels of 255 * 128 / 255 = 128.
    int oa = a + da * (255 - a) / 255;
    if (oa == 0)
        return;
    int c[3] = {r, g, b};
    for (int k = 0; k < 3; k++) {
        // Dividing by the resulting alpha undoes the weighting. Over a fully transparent pixel da
        // is 0 and oa equals a, so the new colour is stored undimmed.
        int v = (c[k] * a + p[k] * da * (255 - a) / 255) / oa;
        p[k] = (uint8_t)(v > 255 ? 255 : v);
    }
    p[3] = (uint8_t)oa;
}

void cimg_over(cimg_t* dst, const cimg_t* src, int dx, int dy)
{
    // The offset may be negative or run past the edge: cimg_blend drops the points that fall
    // outside dst.
    for (int y = 0; y < src->h; y++)
        for (int x = 0; x < src->w; x++) {
            const uint8_t* s = cimg_at(src, x, y);
            cimg_blend(dst, dx + x, dy + y, s[0], s[1], s[2], s[3]);
        }
}

void cimg_copy_rect(cimg_t* dst, const cimg_t* src, int sx, int sy, int w, int h, int dx, int dy)
{
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Checked against both pictures per pixel, so a rectangle hanging over either edge
            // copies just its shared part. Alpha is copied too, not blended.
            if (!cimg_inside(src, sx + x, sy + y) || !cimg_inside(dst, dx + x, dy + y))
                continue;
            memcpy(cimg_at(dst, dx + x, dy + y), cimg_at(src, sx + x, sy + y), 4);
        }
}

cimg_t cimg_flip_rows(const cimg_t* img)
{
    cimg_t out = cimg_create(img->w, img->h);
    if (!out.px)
        return out;
    // Row y comes from row h - 1 - y: in a picture four rows high, row 0 is filled from row 3.
    for (int y = 0; y < img->h; y++)
        memcpy(cimg_at(&out, 0, y), cimg_at(img, 0, img->h - 1 - y), (size_t)img->w * 4);
    return out;
}

cimg_t cimg_downscale(const cimg_t* img, int f)
{
    // The factor must be at least 1. Division drops the remainder: 35 pixels at f = 4 give 8, and
    // the last three columns are not read. The 32-bit sums below hold up to f = 257.
    cimg_t out = cimg_create(img->w / f, img->h / f);
    if (!out.px)
        return out;
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            // Premultiplied averaging keeps transparent texels from darkening edges.
            unsigned acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < f; j++)
                for (int i = 0; i < f; i++) {
                    const uint8_t* p = cimg_at(img, x * f + i, y * f + j);
                    for (int k = 0; k < 3; k++)
                        acc[k] += p[k] * p[3];
                    acc[3] += p[3];
                }
            uint8_t* o = cimg_at(&out, x, y);
            // A wholly transparent block has no colour to average and would divide by zero, so it
            // keeps the zeros from cimg_create. One opaque white texel among three clear ones
            // gives colour 255 with alpha 255 / 4 = 63.
            if (acc[3])
                for (int k = 0; k < 3; k++)
                    o[k] = (uint8_t)(acc[k] / acc[3]);
            o[3] = (uint8_t)(acc[3] / (f * f));
        }
    return out;
}

cimg_t cimg_resize_nearest(const cimg_t* img, int w, int h)
{
    cimg_t out = cimg_create(w, h);
    if (!out.px)
        return out;
    // The source must not be empty. Integer scaling keeps the index in range: from 3 to 6 columns,
    // x = 5 reads 5 * 3 / 6 = 2.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            memcpy(cimg_at(&out, x, y), cimg_at(img, x * img->w / w, y * img->h / h), 4);
    return out;
}

bool cimg_make_dirs_for(const char* path)
{
    std::string p(path);
    // Starting at 1 skips a leading slash, which would give an empty name. Only text before a
    // slash becomes a folder: "a/b/c.png" makes "a" and "a/b". One that already exists counts as
    // success.
    for (size_t i = 1; i < p.size(); i++) {
        if (p[i] != '/')
            continue;
        std::string dir = p.substr(0, i);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool cimg_write_file(const char* path, const void* data, size_t size)
{
    if (!cimg_make_dirs_for(path))
        return false;
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, size, f) == size;
    // fclose comes first in the test so the file is closed even after a short write, and because
    // buffered data may fail only at this point.
    return fclose(f) == 0 && ok;
}

cimg_t cimg_load(const char* path)
{
    cimg_t img = {0, 0, nullptr};
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb expand any source to RGBA; n receives the file's own channel count and
    // isn't used.
    uint8_t* px = stbi_load(path, &w, &h, &n, 4);
    if (!px) {
        fprintf(stderr, "content: can't read \"%s\": %s\n", path, stbi_failure_reason());
        return img;
    }
    // A copy in the record's own memory, so every picture is freed alike.
    img = cimg_create(w, h);
    if (img.px)
        memcpy(img.px, px, (size_t)w * h * 4);
    else
        fprintf(stderr, "content: no memory for \"%s\"\n", path);
    stbi_image_free(px);
    return img;
}

bool cimg_write_png_channels(const cimg_t* img, const char* path, int channels, int level)
{
    if (!img->px || channels < 1 || channels > 4 || !cimg_make_dirs_for(path))
        return false;
    // Packed without row padding, which is why the stride given to stb is width times channels.
    std::vector<uint8_t> buf((size_t)img->w * img->h * channels);
    for (int i = 0; i < img->w * img->h; i++)
        for (int k = 0; k < channels; k++)
            buf[(size_t)i * channels + k] = img->px[i * 4 + k];
    // stb takes the effort as a global: set it for this file only.
    int saved = stbi_write_png_compression_level;
    stbi_write_png_compression_level = level;
    bool ok = stbi_write_png(path, img->w, img->h, channels, buf.data(), img->w * channels) != 0;
    // Restored on success and failure alike, since the setting is shared by everything that uses
    // stb's writer.
    stbi_write_png_compression_level = saved;
    return ok;
}

bool cimg_write_png(const cimg_t* img, const char* path)
{
    return cimg_write_png_channels(img, path, 4, CIMG_PNG_LEVEL);
}

bool cimg_write_png_rgb(const cimg_t* img, const char* path)
{
    return cimg_write_png_channels(img, path, 3, CIMG_PNG_LEVEL);
}

bool cimg_write_png_grey(const cimg_t* img, const char* path)
{
    return cimg_write_png_channels(img, path, 1, CIMG_PNG_LEVEL);
}

bool cimg_write_tga(const cimg_t* img, const char* path)
{
    if (!img->px)
        return false;
    // Uncompressed, top-left origin, 32 bits BGRA: the plainest form every reader takes.
    std::vector<uint8_t> out(18 + (size_t)img->w * img->h * 4);
    uint8_t* h = out.data();
    h[2] = 2;
    // Sizes are two bytes, low byte first: 320 is stored as 64, 1. A side above 65535 does not
    // fit.
    h[12] = (uint8_t)(img->w & 255);
    h[13] = (uint8_t)(img->w >> 8);
    h[14] = (uint8_t)(img->h & 255);
    h[15] = (uint8_t)(img->h >> 8);
    h[16] = 32;
    h[17] = 0x28; // 8 alpha bits, top-left origin
    for (int i = 0; i < img->w * img->h; i++) {
        const uint8_t* p = img->px + i * 4;
        uint8_t* o = out.data() + 18 + i * 4;
        o[0] = p[2];
        o[1] = p[1];
        o[2] = p[0];
        o[3] = p[3];
    }
    return cimg_write_file(path, out.data(), out.size());
}

// The checksum PNG uses. Passing an earlier result as crc continues it over further data, because
// the inversion at the end is undone at the start.
static uint32_t cimg_crc32(const uint8_t* d, size_t n, uint32_t crc = 0)
{
    static uint32_t table[256];
    // The table is built on the first call; entry 1 is nonzero once filled, so it serves as the
    // flag.
    if (!table[1])
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    crc = ~crc;
    for (size_t i = 0; i < n; i++)
        crc = table[(crc ^ d[i]) & 255] ^ (crc >> 8);
    return ~crc;
}

// PNG numbers are big-endian: 320 is written as 00 00 01 40.
static void cimg_put32be(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back((uint8_t)(x >> 24));
    v.push_back((uint8_t)(x >> 16));
    v.push_back((uint8_t)(x >> 8));
    v.push_back((uint8_t)x);
}

static void cimg_png_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t n)
{
    cimg_put32be(out, (uint32_t)n);
    // The stored length counts the data alone, but the checksum covers type and data, so its start
    // is marked after the length. An empty chunk is still summed over its four type bytes.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (n)
        out.insert(out.end(), data, data + n);
    cimg_put32be(out, cimg_crc32(out.data() + start, n + 4));
}

int cimg_count_colours(const cimg_t* img)
{
    std::map<uint32_t, int> seen;
    for (int i = 0; i < img->w * img->h; i++) {
        seen[cimg_rgb_word(img->px + i * 4)] = 1;
        // Counting stops at 100001, so that result means "more than 100000". Colours differing
        // only in alpha count once.
        if (seen.size() > 100000)
            break;
    }
    return (int)seen.size();
}

bool cimg_write_png_paletted(const cimg_t* img, const char* path)
{
    if (!img->px)
        return false;
    // Palette in order of first appearance keeps the file stable between runs.
    std::map<uint32_t, int> index;
    std::vector<uint8_t> plte;
    std::vector<uint8_t> raw;
    raw.reserve((size_t)(img->w + 1) * img->h);
    for (int y = 0; y < img->h; y++) {
        // Each PNG row starts with a filter byte, 0 for none, hence the w + 1 in the reserved
        // size.
        raw.push_back(0);
        for (int x = 0; x < img->w; x++) {
            const uint8_t* p = cimg_at(img, x, y);
            uint32_t key = cimg_rgb_word(p);
            auto it = index.find(key);
            int idx;
            if (it == index.end()) {
                // The 257th colour ends the attempt before any file is opened, so an existing file
                // at the path is left alone.
                if (index.size() >= 256)
                    return false;
                idx = (int)index.size();
                index[key] = idx;
                plte.push_back(p[0]);
                plte.push_back(p[1]);
                plte.push_back(p[2]);
            } else {
                idx = it->second;
            }
            raw.push_back((uint8_t)idx);
        }
    }
    int zlen = 0;
    unsigned char* z = stbi_zlib_compress(raw.data(), (int)raw.size(), &zlen, 8);
    if (!z)
        return false;
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    cimg_put32be(ihdr, (uint32_t)img->w);
    cimg_put32be(ihdr, (uint32_t)img->h);
    // Eight bits per index, then colour type 3 (palette); the zeros are the standard compression
    // and filter methods and no interlacing.
    ihdr.push_back(8);
    ihdr.push_back(3);
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    // The order is fixed by the format: header first, palette before the pixel data, end marker
    // last.
    cimg_png_chunk(out, "IHDR", ihdr.data(), ihdr.size());
    cimg_png_chunk(out, "PLTE", plte.data(), plte.size());
    cimg_png_chunk(out, "IDAT", z, (size_t)zlen);
    cimg_png_chunk(out, "IEND", nullptr, 0);
    // The compressed data was copied into out by cimg_png_chunk, so it can go before the file is
    // written.
    free(z);
    return cimg_write_file(path, out.data(), out.size());
}
