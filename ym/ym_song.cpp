// YM file decoder: YM2!, YM3!, YM3b (bare register dumps of an Atari ST
// at 2 MHz and 50 Hz) and YM5!/YM6! (big-endian header, digidrums, texts,
// interleaved or frame-by-frame register data, "End!").
#include "ym/ym_song.h"
#include "ym/ym2149.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The casts come before the shifts because a byte promoted to int and shifted by 24 could reach
// the sign bit.
uint32_t be32(const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}
uint32_t be16(const uint8_t* p)
{
    return ((uint32_t)p[0] << 8) | p[1];
}
uint32_t le32(const uint8_t* p)
{
    return ((uint32_t)p[3] << 24) | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
}

// Copies n bytes and adds the terminator, so the source needs none; n may be 0.
char* dup_text(const uint8_t* p, size_t n)
{
    char* s = (char*)malloc(n + 1);
    if (!s)
        return NULL;
    memcpy(s, p, n);
    s[n] = 0;
    return s;
}

// Empties the song and returns false, so that a decoder can leave with one return statement from
// any stage. The song's pointers must be NULL or allocated by then.
bool fail(ym_song_t* song, const char** error, const char* text)
{
    ym_song_free(song);
    *error = text;
    return false;
}

// Register data stored register by register ("interleaved") or frame by
// frame, `stored` registers per frame, widened to YM_REGS.
bool take_regs(ym_song_t* song, const uint8_t* src, uint32_t frames, int stored, bool interleaved)
{
    // Zeroed memory matters for 14-register dumps, whose registers 14 and 15 are not filled below.
    // Interleaved data with 3 frames keeps register 2 of frame 1 at 2 * 3 + 1 = 7.
    song->regs = (uint8_t*)calloc((size_t)frames, YM_REGS);
    if (!song->regs)
        return false;
    for (uint32_t f = 0; f < frames; f++)
        for (int r = 0; r < stored; r++)
            song->regs[(size_t)f * YM_REGS + r] =
                interleaved ? src[(size_t)r * frames + f] : src[(size_t)f * stored + r];
    return true;
}

bool decode_dump(ym_song_t* song, const uint8_t* data, size_t size, bool has_loop, const char** error)
{
    // This can wrap around for a tiny file, but the size test on the next line comes first and
    // rejects it before body is used. Two YM3 frames take 4 + 28 = 32 bytes, or 36 with the loop
    // frame.
    size_t body = size - 4 - (has_loop ? 4 : 0);
    if (size < 4 + (has_loop ? 4u : 0u) + 14 || body % 14 != 0)
        return fail(song, error, "YM2/YM3 register data is not a whole number of 14-byte frames");
    uint32_t frames = (uint32_t)(body / 14);
    song->effects = YM_EFFECTS_NONE;
    song->frame_count = frames;
    song->clock = 2000000;
    song->frame_rate = 50;
    song->attributes = YM_ATTR_INTERLEAVED;
    if (has_loop) {
        // The descriptions call the trailing loop frame a DWORD without naming
        // its byte order: take whichever reading lands inside the song.
        const uint8_t* p = data + size - 4;
        // With 1000 frames, the bytes 10 00 00 00 read big-endian give 268435456, which is
        // outside, so the little-endian 16 is taken. If neither reading fits, the loop starts at
        // frame 0.
        uint32_t loop = be32(p);
        if (loop >= frames)
            loop = le32(p);
        song->loop_frame = loop < frames ? loop : 0;
    }
    if (!take_regs(song, data + 4, frames, 14, true))
        return fail(song, error, "MALLOC Error");
    return true;
}

// Reads one zero-terminated text at *pos and moves *pos past its terminator. The search is bounded
// by the remaining bytes, and *pos stays put when no terminator is found.
bool take_text(const uint8_t* data, size_t size, size_t* pos, char** out)
{
    const uint8_t* start = data + *pos;
    const uint8_t* end = (const uint8_t*)memchr(start, 0, size - *pos);
    if (!end)
        return false;
    *out = dup_text(start, (size_t)(end - start));
    *pos += (size_t)(end - start) + 1;
    return *out != NULL;
}

bool decode_ym56(ym_song_t* song, const uint8_t* data, size_t size, const char** error)
{
    if (size < 34)
        return fail(song, error, "YM5/YM6 header truncated");
    if (memcmp(data + 4, "LeOnArD!", 8) != 0)
        return fail(song, error, "YM5/YM6 check string \"LeOnArD!\" missing");
    song->effects = data[2] == '6' ? YM_EFFECTS_YM6 : YM_EFFECTS_YM5;
    song->frame_count = be32(data + 12);
    song->attributes = be32(data + 16);
    uint32_t drum_count = be16(data + 20);
    song->clock = be32(data + 22);
    song->frame_rate = be16(data + 26);
    song->loop_frame = be32(data + 28);
    uint32_t extra = be16(data + 32);
    if (song->frame_count == 0)
        return fail(song, error, "YM file has no frames");
    // The player divides by the frame rate, so 0 must not get through.
    if (song->frame_rate == 0 || song->frame_rate > 1000)
        return fail(song, error, "YM frame rate out of range (1-1000 Hz)");
    if (song->clock < 100000 || song->clock > 10000000)
        return fail(song, error, "YM chip clock out of range (100 kHz - 10 MHz)");
    // The player jumps to loop_frame and indexes the registers with it unchecked, so it must lie
    // inside the song.
    if (song->loop_frame >= song->frame_count)
        song->loop_frame = 0;
    // From here on pos never exceeds size: each length is compared with size - pos before it is
    // added, so the unsigned subtraction cannot wrap.
    size_t pos = 34;
    if (extra > size - pos)
        return fail(song, error, "YM extra data runs past the end of the file");
    pos += extra;

    if (drum_count > 256)
        return fail(song, error, "YM file claims too many digidrums");
    if (drum_count) {
        // The zeroed entries let fail() free the whole table even when a later sample is rejected,
        // since amp is NULL for the drums not yet read.
        song->drums = (ym_drum_t*)calloc(drum_count, sizeof(ym_drum_t));
        if (!song->drums)
            return fail(song, error, "MALLOC Error");
        song->drum_count = drum_count;
    }
    const bool four_bit = (song->attributes & YM_ATTR_DRUM_4BIT) != 0;
    const bool is_signed = (song->attributes & YM_ATTR_DRUM_SIGNED) != 0;
    for (uint32_t i = 0; i < drum_count; i++) {
        if (size - pos < 4)
            return fail(song, error, "YM digidrum table truncated");
        uint32_t n = be32(data + pos);
        pos += 4;
        if (n > size - pos)
            return fail(song, error, "YM digidrum sample runs past the end of the file");
        ym_drum_t* d = &song->drums[i];
        // An empty drum still allocates one element, because malloc(0) may return NULL and would
        // look like a lack of memory.
        d->amp = (float*)malloc((n ? n : 1) * sizeof(float));
        if (!d->amp)
            return fail(song, error, "MALLOC Error");
        d->count = n;
        for (uint32_t k = 0; k < n; k++) {
            uint8_t s = data[pos + k];
            if (four_bit) {
                int v = s & 15;
                // Four-bit samples use the volume table's odd inputs, 1 becoming 3 and 15 becoming
                // 31, but 0 maps to input 0 for true silence.
                d->amp[k] = ym_level(v ? 2 * v + 1 : 0);
            } else {
                if (is_signed)
                    s ^= 0x80;
                // Eight-bit samples scale linearly, with 255 reaching the chip's loudest level.
                d->amp[k] = ym_level(31) * (float)s / 255.0f;
            }
        }
        pos += n;
    }
    if (!take_text(data, size, &pos, &song->name) || !take_text(data, size, &pos, &song->author) ||
        !take_text(data, size, &pos, &song->comment))
        return fail(song, error, "YM song texts are not terminated");
    size_t need = (size_t)song->frame_count * YM_REGS;
    // The division catches a frame count whose product with 16 would wrap in a 32-bit size_t.
    if (song->frame_count > (size - pos) / YM_REGS || need > size - pos)
        return fail(song, error, "YM register data truncated");
    if (!take_regs(song, data + pos, song->frame_count, YM_REGS, (song->attributes & YM_ATTR_INTERLEAVED) != 0))
        return fail(song, error, "MALLOC Error");
    pos += need;
    // The marker must follow the registers directly; bytes after it are ignored.
    if (size - pos < 4 || memcmp(data + pos, "End!", 4) != 0)
        return fail(song, error, "YM end marker \"End!\" missing");
    return true;
}

} // namespace

// Clears the song without freeing it, so a song that still owns memory must go through
// ym_song_free first. The first four bytes choose the decoder.
bool ym_song_decode(ym_song_t* song, const uint8_t* data, size_t size, const char** error)
{
    const char* dummy;
    // Gives the helpers a place to write the message when the caller passes no error pointer.
    if (!error)
        error = &dummy;
    memset(song, 0, sizeof *song);
    if (!data || size < 4)
        return fail(song, error, "file too short to be a YM file");
    memcpy(song->format, data, 4);
    song->format[4] = 0;
    bool ok;
    if (!memcmp(data, "YM2!", 4) || !memcmp(data, "YM3!", 4))
        ok = decode_dump(song, data, size, false, error);
    else if (!memcmp(data, "YM3b", 4))
        ok = decode_dump(song, data, size, true, error);
    else if (!memcmp(data, "YM5!", 4) || !memcmp(data, "YM6!", 4))
        ok = decode_ym56(song, data, size, error);
    else
        return fail(song, error, "unknown file format (not a YM2/YM3/YM3b/YM5/YM6 file)");
    if (ok) {
        memcpy(song->format, data, 4); // fail() cleared it on the error paths only
        // Plain dumps carry no texts; empty strings stand in, so a decoded song has no NULL text.
        if (!song->name)
            song->name = dup_text((const uint8_t*)"", 0);
        if (!song->author)
            song->author = dup_text((const uint8_t*)"", 0);
        if (!song->comment)
            song->comment = dup_text((const uint8_t*)"", 0);
        if (!song->name || !song->author || !song->comment)
            return fail(song, error, "MALLOC Error");
    }
    return ok;
}

// Needs a zeroed or decoded song. The samples go before the table that points to them, and the
// final clearing makes a second call harmless.
void ym_song_free(ym_song_t* song)
{
    if (song->drums)
        for (uint32_t i = 0; i < song->drum_count; i++)
            free(song->drums[i].amp);
    free(song->drums);
    free(song->regs);
    free(song->name);
    free(song->author);
    free(song->comment);
    memset(song, 0, sizeof *song);
}
