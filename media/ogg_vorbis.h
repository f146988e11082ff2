#pragma once
// Ogg Vorbis bytes in memory, decoded by stb_vorbis behind checks of our own.
// The decoder believes the comment header: a count or length larger than
// the packet makes it allocate what is declared (a gigabyte for one
// comment), and its clean-up after a failed allocation walks lists it never
// filled. So the identification and comment headers are checked here before
// the decoder sees the bytes, and the decoder allocates only from one arena
// of bounded size that we own: what it leaves behind on the error paths of
// damaged codebooks goes with the arena. Samples come out of the decoder as
// floats and are rounded to 16 bits here.
#include <stddef.h>
#include <stdint.h>

struct stb_vorbis;

enum {
    // The decoder's own needs: codebooks, floors, residues and per-channel
    // buffers (about 170 KB for our 44.1 kHz stereo tracks).
    OGG_VORBIS_DECODER_BYTES = 4 * 1024 * 1024,
    // Vendor text and comments as the decoder stores them; ours need a few
    // dozen bytes.
    OGG_VORBIS_MAX_COMMENT_BYTES = 16 * 1024 * 1024,
};

// What the first two headers declare.
typedef struct ogg_vorbis_headers_t {
    int32_t channels;
    int32_t sample_rate;
    size_t comment_bytes; // the decoder's allocations for vendor and comments
} ogg_vorbis_headers_t;

// Checks the identification header (the one packet of the first page) and
// the comment header (the next packet, over as many pages as it takes):
// signatures, version, 1-16 channels, a sample rate, block sizes, and that
// the vendor length, the comment count and every comment length fit in the
// packet. Returns NULL when both hold together (and fills `headers`), else a
// short static text saying what is wrong.
const char* ogg_vorbis_check(const uint8_t* bytes, size_t size, ogg_vorbis_headers_t* headers);

// An open decoder and the arena it allocates from.
typedef struct ogg_vorbis_t {
    struct stb_vorbis* decoder;
    void* arena;
    int32_t channels;
    int32_t sample_rate;
} ogg_vorbis_t;

// Checks the headers, then opens a decoder over `bytes`, which must outlive
// it, and refuses a stream whose pages do not run whole up to a last page
// (a file cut short). On failure logs one line naming `name`, leaves the
// record empty and returns false. The record owns the decoder and its arena until closed.
bool ogg_vorbis_open(ogg_vorbis_t* vorbis, const uint8_t* bytes, size_t size, const char* name);
// Decodes up to `frames` frames as interleaved 16-bit samples with
// `channels` (1-16) channels: channels the stream lacks repeat its first
// (a mono stream fills both of stereo), channels it has beyond `channels`
// are dropped. Returns the frames decoded, 0 at the end (or without a
// decoder).
int32_t ogg_vorbis_read(ogg_vorbis_t* vorbis, int16_t* samples, int32_t channels, int32_t frames);
// The decoder's rounding of a sample to 16 bits, made safe for the huge
// values and NaNs that damaged streams decode to (stb's own conversion
// overflows a signed integer on them): identical to stb's for -1.5 < f <
// 1.5, full scale beyond, 0 for NaN.
int16_t ogg_vorbis_sample_to_short(float f);
// Closes the decoder and frees its arena; harmless on an empty record.
void ogg_vorbis_close(ogg_vorbis_t* vorbis);
