#include "media/ogg_vorbis.h"

#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "host/host_log.h"

enum {
    OGG_PAGE_HEADER = 27,
    OGG_CONTINUED = 1,
    OGG_FIRST_PAGE = 2,
    OGG_LAST_PAGE = 4,
    VORBIS_IDENTIFICATION_BYTES = 30,
    VORBIS_MAX_CHANNELS = 16, // the decoder's STB_VORBIS_MAX_CHANNELS
    VORBIS_MAX_RATE = 192000,
};

// Where one page's lacing values and data lie in the stream.
typedef struct ogg_page_t {
    uint8_t flags;
    const uint8_t* lacing;
    size_t segments;
    size_t body; // offset of the first data byte
    size_t end;  // offset of the next page
} ogg_page_t;

static uint32_t ogg_le32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Reads the page at `at`; false when there is none or it runs past the end.
static bool ogg_read_page(const uint8_t* bytes, size_t size, size_t at, ogg_page_t* page)
{
    if (at > size || size - at < OGG_PAGE_HEADER || memcmp(bytes + at, "OggS", 4) != 0 || bytes[at + 4] != 0)
        return false;
    page->flags = bytes[at + 5];
    page->segments = bytes[at + 26];
    page->lacing = bytes + at + OGG_PAGE_HEADER;
    if (size - at - OGG_PAGE_HEADER < page->segments)
        return false;
    page->body = at + OGG_PAGE_HEADER + page->segments;
    size_t body_bytes = 0;
    for (size_t i = 0; i < page->segments; i++)
        body_bytes += page->lacing[i];
    if (body_bytes > size - page->body)
        return false;
    page->end = page->body + body_bytes;
    return true;
}

// A place among the packets: a page and the next lacing value on it.
typedef struct ogg_cursor_t {
    size_t page;    // offset of the page
    size_t segment; // index of the next lacing value
    size_t data;    // offset of that segment's bytes (set once segment > 0)
} ogg_cursor_t;

// Walks the packet at `at`, over as many pages as it continues on, copying
// it to `out` when given; writes its length and moves `at` past it.
static const char* ogg_walk_packet(const uint8_t* bytes, size_t size, ogg_cursor_t* at, uint8_t* out, size_t* length)
{
    size_t total = 0;
    for (bool first = true;; first = false) {
        ogg_page_t page;
        if (!ogg_read_page(bytes, size, at->page, &page))
            return "header page damaged or cut short";
        if (at->segment == 0) {
            if (page.segments == 0)
                return "empty page among the headers";
            if (first == ((page.flags & OGG_CONTINUED) != 0))
                return "header pages are not linked as packets";
            at->data = page.body;
        }
        bool ended = false;
        while (!ended && at->segment < page.segments) {
            const size_t n = page.lacing[at->segment++];
            if (out)
                memcpy(out + total, bytes + at->data, n);
            total += n;
            at->data += n;
            ended = n < 255;
        }
        if (at->segment == page.segments) {
            at->page = page.end;
            at->segment = 0;
        }
        if (ended) {
            *length = total;
            return NULL;
        }
    }
}

// The packet at `at` gathered into malloc'd bytes (bounded by the stream's).
static const char* ogg_gather_packet(const uint8_t* bytes, size_t size, ogg_cursor_t* at, uint8_t** packet,
                                     size_t* length)
{
    *packet = NULL;
    ogg_cursor_t measure = *at;
    const char* problem = ogg_walk_packet(bytes, size, &measure, NULL, length);
    if (problem)
        return problem;
    *packet = (uint8_t*)malloc(*length ? *length : 1);
    if (!*packet)
        return "out of memory";
    return ogg_walk_packet(bytes, size, at, *packet, length);
}

static const char* ogg_vorbis_check_identification(const uint8_t* bytes, size_t size, ogg_vorbis_headers_t* headers,
                                                   ogg_cursor_t* next)
{
    ogg_page_t page;
    if (!ogg_read_page(bytes, size, 0, &page))
        return "not an Ogg stream";
    if ((page.flags & (OGG_FIRST_PAGE | OGG_LAST_PAGE | OGG_CONTINUED)) != OGG_FIRST_PAGE || page.segments != 1 ||
        page.lacing[0] != VORBIS_IDENTIFICATION_BYTES)
        return "first page does not hold the identification header alone";
    const uint8_t* p = bytes + page.body;
    if (p[0] != 1 || memcmp(p + 1, "vorbis", 6) != 0)
        return "not a Vorbis stream";
    if (ogg_le32(p + 7) != 0)
        return "unknown Vorbis version";
    const uint32_t channels = p[11], rate = ogg_le32(p + 12);
    if (channels < 1 || channels > VORBIS_MAX_CHANNELS)
        return "channel count out of range (1-16)";
    if (rate < 1 || rate > VORBIS_MAX_RATE)
        return "sample rate out of range (1-192000 Hz)";
    const uint32_t short_block = p[28] & 15, long_block = p[28] >> 4;
    if (short_block < 6 || long_block > 13 || short_block > long_block)
        return "block sizes out of range";
    if (!(p[29] & 1))
        return "identification header lacks its framing bit";
    headers->channels = (int32_t)channels;
    headers->sample_rate = (int32_t)rate;
    next->page = page.end;
    next->segment = 0;
    return NULL;
}

// The decoder allocates in steps of 8 bytes.
static size_t ogg_vorbis_rounded(size_t bytes)
{
    return (bytes + 7) & ~(size_t)7;
}

static bool ogg_take_le32(const uint8_t* packet, size_t length, size_t* at, uint32_t* value)
{
    if (length - *at < 4)
        return false;
    *value = ogg_le32(packet + *at);
    *at += 4;
    return true;
}

static const char* ogg_vorbis_check_comments(const uint8_t* packet, size_t length, size_t* comment_bytes)
{
    if (length < 7 || packet[0] != 3 || memcmp(packet + 1, "vorbis", 6) != 0)
        return "second packet is not a comment header";
    size_t at = 7;
    uint32_t vendor = 0, count = 0;
    if (!ogg_take_le32(packet, length, &at, &vendor) || vendor > length - at)
        return "vendor text runs past the comment header";
    at += vendor;
    size_t bytes = ogg_vorbis_rounded((size_t)vendor + 1);
    if (!ogg_take_le32(packet, length, &at, &count) || count > (length - at) / 4)
        return "more comments declared than the comment header holds";
    bytes += ogg_vorbis_rounded((size_t)count * sizeof(char*));
    for (uint32_t i = 0; i < count; i++) {
        uint32_t comment = 0;
        if (!ogg_take_le32(packet, length, &at, &comment) || comment > length - at)
            return "a comment runs past the comment header";
        at += comment;
        bytes += ogg_vorbis_rounded((size_t)comment + 1);
    }
    if (at >= length || !(packet[at] & 1))
        return "comment header lacks its framing bit";
    if (bytes > OGG_VORBIS_MAX_COMMENT_BYTES)
        return "comments larger than 16 MB";
    *comment_bytes = bytes;
    return NULL;
}

// Setup-header bits, least significant first; reading past the end gives
// zeros and marks the reader as run out.
typedef struct vorbis_bits_t {
    const uint8_t* bytes;
    uint64_t size_bits;
    uint64_t at;
} vorbis_bits_t;

static uint32_t vorbis_read_bits(vorbis_bits_t* r, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; i++, r->at++)
        if (r->at < r->size_bits)
            value |= (uint32_t)(r->bytes[r->at >> 3] >> (r->at & 7) & 1) << i;
    return value;
}

static bool vorbis_bits_ran_out(const vorbis_bits_t* r)
{
    return r->at > r->size_bits;
}

// Bits needed for n, as the decoder counts them (0 for 0).
static int vorbis_ilog(uint32_t n)
{
    int bits = 0;
    for (; n; n >>= 1)
        bits++;
    return bits;
}

// The decoder's lookup1_values, step by step in its own float and double
// arithmetic, refusing where its conversions to int would overflow (which
// is undefined, and a damaged codebook gets there: 2^40 for 40 dimensions).
static bool vorbis_lookup1_values(uint32_t entries, uint32_t dimensions, uint64_t* values)
{
    const float log_entries = (float)log((double)(float)entries);
    const double r = floor(exp((double)(log_entries / (float)dimensions)));
    const double above = floor(pow((double)((float)r + 1.0f), (double)dimensions));
    const double at = floor(pow((double)(float)r, (double)dimensions));
    if (!(r <= INT_MAX && above <= INT_MAX && at <= INT_MAX))
        return false;
    int32_t count = (int32_t)r;
    if ((int32_t)above <= (int32_t)entries)
        ++count;
    if (pow((double)((float)count + 1.0f), (double)dimensions) <= entries ||
        floor(pow((double)(float)count, (double)dimensions)) > entries)
        return false;
    *values = (uint64_t)count;
    return true;
}

// Walks the codebooks at the start of the setup header as the decoder reads
// them, checking what its arithmetic cannot take: lookup tables whose size
// overflows an int. Whatever else is wrong the decoder finds itself.
static const char* ogg_vorbis_check_codebooks(const uint8_t* packet, size_t length)
{
    if (length < 7 || packet[0] != 5 || memcmp(packet + 1, "vorbis", 6) != 0)
        return "third packet is not a setup header";
    vorbis_bits_t r = {packet + 7, (uint64_t)(length - 7) * 8, 0};
    const uint32_t count = vorbis_read_bits(&r, 8) + 1;
    for (uint32_t book = 0; book < count; book++) {
        if (vorbis_read_bits(&r, 24) != 0x564342)
            return "codebook sync pattern missing";
        const uint32_t dimensions = vorbis_read_bits(&r, 16), entries = vorbis_read_bits(&r, 24);
        if (vorbis_read_bits(&r, 1)) {
            // Ordered: runs of entries with lengths counting up from the first.
            uint32_t done = 0;
            for (uint32_t bits = vorbis_read_bits(&r, 5) + 1; done < entries && !vorbis_bits_ran_out(&r); bits++) {
                const uint32_t run = vorbis_read_bits(&r, vorbis_ilog(entries - done));
                if (bits >= 32 || run > entries - done)
                    return "codebook lengths damaged";
                done += run;
            }
        } else {
            const bool sparse = vorbis_read_bits(&r, 1) != 0;
            for (uint32_t e = 0; e < entries && !vorbis_bits_ran_out(&r); e++)
                if ((!sparse || vorbis_read_bits(&r, 1)) && vorbis_read_bits(&r, 5) == 31)
                    return "codebook lengths damaged";
        }
        const uint32_t lookup = vorbis_read_bits(&r, 4);
        if (lookup > 2)
            return "unknown codebook lookup type";
        if (lookup) {
            vorbis_read_bits(&r, 32); // minimum
            vorbis_read_bits(&r, 32); // delta
            const uint32_t value_bits = vorbis_read_bits(&r, 4) + 1;
            vorbis_read_bits(&r, 1); // sequence flag
            uint64_t values = (uint64_t)entries * dimensions;
            if ((lookup == 1 && !vorbis_lookup1_values(entries, dimensions, &values)) || values > INT_MAX)
                return "codebook lookup table out of range";
            r.at += values * value_bits;
        }
        if (vorbis_bits_ran_out(&r))
            return "setup header cut short";
    }
    return NULL;
}

const char* ogg_vorbis_check(const uint8_t* bytes, size_t size, ogg_vorbis_headers_t* headers)
{
    memset(headers, 0, sizeof *headers);
    if (!bytes)
        return "no data";
    ogg_cursor_t at;
    const char* problem = ogg_vorbis_check_identification(bytes, size, headers, &at);
    uint8_t* packet = NULL;
    size_t length = 0;
    if (!problem)
        problem = ogg_gather_packet(bytes, size, &at, &packet, &length);
    if (!problem)
        problem = ogg_vorbis_check_comments(packet, length, &headers->comment_bytes);
    free(packet);
    packet = NULL;
    if (!problem)
        problem = ogg_gather_packet(bytes, size, &at, &packet, &length);
    if (!problem)
        problem = ogg_vorbis_check_codebooks(packet, length);
    free(packet);
    return problem;
}

// Walks the pages from the first to the end of the bytes. The decoder stops
// quietly where a stream cut short ends, so a file cut anywhere past its
// headers would play a part of itself without a word: the last page must be
// whole, marked as the last, and end the bytes.
static const char* ogg_vorbis_check_pages(const uint8_t* bytes, size_t size)
{
    size_t at = 0;
    uint8_t flags = 0;
    while (at < size) {
        ogg_page_t page;
        if (!ogg_read_page(bytes, size, at, &page))
            return "the stream is cut short or a page is damaged";
        flags = page.flags;
        at = page.end;
    }
    return (flags & OGG_LAST_PAGE) ? NULL : "the stream ends before its last page";
}

bool ogg_vorbis_open(ogg_vorbis_t* vorbis, const uint8_t* bytes, size_t size, const char* name)
{
    memset(vorbis, 0, sizeof *vorbis);
    if (size > (size_t)INT_MAX) {
        host_logf(HOST_LOG_ERROR, "Can't decode \"%s\": larger than 2 GB", name);
        return false;
    }
    ogg_vorbis_headers_t headers;
    const char* problem = ogg_vorbis_check(bytes, size, &headers);
    if (problem) {
        host_logf(HOST_LOG_ERROR, "Can't decode \"%s\": %s", name, problem);
        return false;
    }
    const size_t arena_bytes = OGG_VORBIS_DECODER_BYTES + headers.comment_bytes;
    void* arena = malloc(arena_bytes);
    if (!arena) {
        host_logf(HOST_LOG_ERROR, "Can't decode \"%s\": out of memory", name);
        return false;
    }
    stb_vorbis_alloc alloc = {(char*)arena, (int)arena_bytes};
    int error = 0;
    stb_vorbis* decoder = stb_vorbis_open_memory(bytes, (int)size, &error, &alloc);
    if (!decoder) {
        free(arena);
        host_logf(HOST_LOG_ERROR, "Can't decode \"%s\": damaged Vorbis stream (stb_vorbis error %d)", name, error);
        return false;
    }
    // After the decoder's own setup, which has to be able to fail on its own
    // (and leave nothing behind) whatever the pages after the headers hold.
    problem = ogg_vorbis_check_pages(bytes, size);
    if (problem) {
        stb_vorbis_close(decoder);
        free(arena);
        host_logf(HOST_LOG_ERROR, "Can't decode \"%s\": %s", name, problem);
        return false;
    }
    vorbis->decoder = decoder;
    vorbis->arena = arena;
    vorbis->channels = headers.channels;
    vorbis->sample_rate = headers.sample_rate;
    return true;
}

int16_t ogg_vorbis_sample_to_short(float f)
{
    if (!(f > -1.5f && f < 1.5f))
        return f != f ? 0 : f < 0.0f ? -32768 : 32767;
    // stb_vorbis's magic numbers: adding 384 (its extra 2^-16 is lost to
    // rounding) leaves f * 32768, rounded to the nearest integer with ties
    // to even, in the low mantissa bits.
    const float shifted = f + (1.5f * (1 << (23 - 15)) + 0.5f / (1 << 15));
    int32_t bits;
    memcpy(&bits, &shifted, sizeof bits);
    const int32_t v = bits - (((150 - 15) << 23) + (1 << 22));
    return (int16_t)(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

int32_t ogg_vorbis_read(ogg_vorbis_t* vorbis, int16_t* samples, int32_t channels, int32_t frames)
{
    enum { CHUNK_FRAMES = 256 };
    if (!vorbis->decoder || channels < 1 || channels > VORBIS_MAX_CHANNELS || frames <= 0)
        return 0;
    const int32_t own = vorbis->channels;
    float chunk[CHUNK_FRAMES * VORBIS_MAX_CHANNELS];
    int32_t done = 0;
    while (done < frames) {
        const int32_t want = frames - done < CHUNK_FRAMES ? frames - done : CHUNK_FRAMES;
        const int32_t got = stb_vorbis_get_samples_float_interleaved(vorbis->decoder, own, chunk, want * own);
        for (int32_t i = 0; i < got; i++) {
            const float* in = chunk + (size_t)i * (size_t)own;
            int16_t* out = samples + ((size_t)done + (size_t)i) * (size_t)channels;
            for (int32_t c = 0; c < channels; c++)
                out[c] = ogg_vorbis_sample_to_short(in[c < own ? c : 0]);
        }
        done += got;
        if (got < want)
            break;
    }
    return done;
}

void ogg_vorbis_close(ogg_vorbis_t* vorbis)
{
    if (vorbis->decoder)
        stb_vorbis_close(vorbis->decoder);
    free(vorbis->arena);
    memset(vorbis, 0, sizeof *vorbis);
}
