/*
 * Turns a filled st_blob_t into one flat run of bytes that the engine can use in place.
 * st_blob_bytes writes the fixed head with twelve empty offsets, appends the parts one after
 * another through a writer_t while noting where they begin, and patches the offsets in last.
 * Pictures pass through st_planes on the way, and the sine table is made here instead of coming
 * from the caller. Offsets count from the start of the blob, and 0 marks an absent part.
 */
#include "productions/st/gen/st_blob.h"

#include <math.h>

uint16_t st_hex(uint32_t rgb)
{
    int r = (int)((rgb >> 16) & 255), g = (int)((rgb >> 8) & 255), b = (int)(rgb & 255);
    // Adding 127 before the division rounds to the nearest of the eight levels: 128 gives (896 +
    // 127) / 255 = 4.
    return st_rgb((r * 7 + 127) / 255, (g * 7 + 127) / 255, (b * 7 + 127) / 255);
}

uint16_t st_mix(uint16_t a, uint16_t b, float t)
{
    int out[3];
    for (int k = 0; k < 3; k++) {
        int va = (a >> (8 - 4 * k)) & 7, vb = (b >> (8 - 4 * k)) & 7;
        // A t outside 0..1 runs past the end colours; st_rgb then holds the channel within 0-7.
        out[k] = (int)lroundf((float)va + ((float)vb - (float)va) * t);
    }
    return st_rgb(out[0], out[1], out[2]);
}

std::vector<uint8_t> st_planes(const st_image_t* image)
{
    std::vector<uint8_t> out((size_t)image->lines * ST_LINE_BYTES, 0);
    for (int y = 0; y < image->lines; y++) {
        for (int x = 0; x < ST_W; x++) {
            int c = image->index[(size_t)y * ST_W + (size_t)x] & 15;
            size_t group = (size_t)y * ST_LINE_BYTES + (size_t)(x >> 4) * 8;
            int bit = 15 - (x & 15);
            for (int p = 0; p < 4; p++) {
                if (c & (1 << p)) {
                    // The leftmost pixel is bit 15 and words are big-endian, so x = 3 means bit
                    // 12, which is 0x10 in the plane's first byte.
                    size_t at = group + (size_t)p * 2 + (bit >= 8 ? 0 : 1);
                    out[at] |= (uint8_t)(1 << (bit & 7));
                }
            }
        }
    }
    return out;
}

void st_sine_table(int16_t out[256])
{
    for (int i = 0; i < 256; i++)
        out[i] = (int16_t)lround(16384.0 * sin(i * 2.0 * M_PI / 256.0));
}

namespace {

struct writer_t {
    std::vector<uint8_t> b;
    void u8(uint8_t v)
    {
        b.push_back(v);
    }
    void u16(uint32_t v)
    {
        b.push_back((uint8_t)(v >> 8));
        b.push_back((uint8_t)v);
    }
    void u32(uint32_t v)
    {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void even()
    {
        // A 68000 faults on a word read at an odd address, so parts made of words are padded to an
        // even offset first.
        if (b.size() & 1)
            b.push_back(0);
    }
    void put32(size_t at, uint32_t v)
    {
        for (int k = 0; k < 4; k++)
            b[at + (size_t)k] = (uint8_t)(v >> (24 - 8 * k));
    }
};

uint32_t put_image(writer_t* w, const st_image_t* image)
{
    if (image->lines <= 0)
        return 0;
    w->even();
    uint32_t at = (uint32_t)w->b.size();
    w->u16((uint32_t)image->first_line);
    w->u16((uint32_t)image->lines);
    std::vector<uint8_t> lines = st_planes(image);
    w->b.insert(w->b.end(), lines.begin(), lines.end());
    return at;
}

uint32_t put_words(writer_t* w, const uint16_t* words, size_t count)
{
    if (!count)
        return 0;
    w->even();
    uint32_t at = (uint32_t)w->b.size();
    for (size_t i = 0; i < count; i++)
        w->u16(words[i]);
    return at;
}

} // namespace

std::vector<uint8_t> st_blob_bytes(const st_blob_t* blob)
{
    writer_t w;
    w.u16((uint32_t)blob->kind);
    w.u16(0);
    for (int i = 0; i < 16; i++)
        w.u16((uint16_t)blob->param[i]);
    for (int i = 0; i < 16; i++)
        w.u16(blob->palette[i]);
    // 2 + 2 + 32 + 32 bytes come before, so this is 68 and the head ends at 116, which is
    // ST_HEAD_BYTES.
    size_t offsets = w.b.size();
    for (int i = 0; i < 12; i++)
        w.u32(0);

    uint32_t at[12] = {};
    at[0] = put_image(&w, &blob->logo);
    at[1] = put_image(&w, &blob->picture);
    w.even();
    at[2] = (uint32_t)w.b.size();
    for (int i = 0; i < ST_RAST_ENTRIES; i++)
        w.u32(blob->raster[i]);
    at[3] = (uint32_t)w.b.size();
    w.b.insert(w.b.end(), blob->text.begin(), blob->text.end());
    at[4] = put_words(&w, blob->font.data(), blob->font.size());
    w.even();
    at[5] = (uint32_t)w.b.size();
    uint32_t frames = (uint32_t)(blob->music.size() / ST_MUSIC_REGS);
    w.u32(frames);
    w.u32(blob->music_loop);
    w.b.insert(w.b.end(), blob->music.begin(), blob->music.end());
    if (!blob->palanim.empty()) {
        w.even();
        at[6] = (uint32_t)w.b.size();
        w.u16((uint32_t)(blob->palanim.size() / ST_PALANIM_COLOURS));
        w.u16((uint32_t)blob->palanim_hold);
        for (uint16_t c : blob->palanim)
            w.u16(c);
    }
    int16_t sine[256];
    st_sine_table(sine);
    uint16_t sine_words[256];
    for (int i = 0; i < 256; i++)
        sine_words[i] = (uint16_t)sine[i];
    at[7] = put_words(&w, sine_words, 256);
    for (int k = 0; k < 4; k++)
        at[8 + k] = put_words(&w, blob->table_words[k].data(), blob->table_words[k].size());
    for (int i = 0; i < 12; i++)
        w.put32(offsets + (size_t)i * 4, at[i]);
    w.even();
    return w.b;
}
