// -lh5- depacker and level-0 header reader.
#include "ym/lh5.h"
#include "ym/lh5_internal.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Left-aligned 64-bit bit buffer, most significant bit first. Past the end
// of the input it feeds zeros and remembers how far it went, so a truncated
// stream is reported instead of read out of bounds.
typedef struct bitreader_t {
    const uint8_t* data;
    size_t size;
    // Runs ahead of consumed, since it counts bytes loaded into buf but not yet used and the zeros
    // fed past the end. Truncation is therefore judged by consumed.
    size_t pos;
    uint64_t buf;
    int count;
    uint64_t consumed;
} bitreader_t;

void br_fill(bitreader_t* br)
{
    // A whole byte still fits at count 56, where the shift is 0. The loop ends with 57 to 64 bits
    // held, well above the 16 that the largest request takes.
    while (br->count <= 56) {
        uint64_t b = br->pos < br->size ? br->data[br->pos] : 0;
        br->pos++;
        br->buf |= b << (56 - br->count);
        br->count += 8;
    }
}

uint32_t br_peek(bitreader_t* br, int n)
{
    if (br->count < n)
        br_fill(br);
    // Shifting a 64-bit value by 64 is undefined, so zero bits are answered apart. Position class
    // 1 really asks for them.
    return n == 0 ? 0 : (uint32_t)(br->buf >> (64 - n));
}

// Does not refill: the caller must have peeked at least n bits first, or count goes negative.
void br_skip(bitreader_t* br, int n)
{
    br->buf <<= n;
    br->count -= n;
    br->consumed += (uint64_t)n;
}

uint32_t br_bits(bitreader_t* br, int n)
{
    uint32_t v = br_peek(br, n);
    br_skip(br, n);
    return v;
}

// Canonical Huffman code: shorter codes first, equal lengths in symbol order.
typedef struct huff_t {
    uint16_t count[LH5_MAX_CODE_LEN + 1];
    // Used symbols sorted by code length, then by number, so that huff_decode can find one from
    // its code by arithmetic alone.
    uint16_t symbol[LH5_NC];
    int single; // >= 0: the table holds only this symbol and uses no bits
} huff_t;

bool huff_build(huff_t* h, const uint8_t* len, int n)
{
    memset(h->count, 0, sizeof h->count);
    h->single = -1;
    for (int i = 0; i < n; i++)
        h->count[len[i]]++;
    h->count[0] = 0;
    // Codes still free at the current length, doubled with each extra bit. Three codes of length 1
    // give 2 - 3 = -1 and are refused. A positive rest is accepted, and huff_decode answers -1 for
    // the bit patterns it leaves unassigned.
    int left = 1;
    for (int l = 1; l <= LH5_MAX_CODE_LEN; l++) {
        left <<= 1;
        left -= h->count[l];
        if (left < 0)
            return false; // over-subscribed
    }
    uint16_t offs[LH5_MAX_CODE_LEN + 2];
    offs[1] = 0;
    for (int l = 1; l <= LH5_MAX_CODE_LEN; l++)
        offs[l + 1] = (uint16_t)(offs[l] + h->count[l]);
    for (int i = 0; i < n; i++)
        if (len[i])
            h->symbol[offs[len[i]]++] = (uint16_t)i;
    return true;
}

int huff_decode(const huff_t* h, bitreader_t* br)
{
    if (h->single >= 0)
        return h->single;
    uint32_t v = br_peek(br, 16);
    // first is the lowest code of length l and index the number of symbols with shorter codes.
    // With lengths 1, 2, 2 the codes are 0, 10, 11. For input 11, length 1 fails, then first = 2
    // and index = 1, so code 3 picks symbol[1 + 3 - 2], the third one.
    int first = 0, index = 0;
    for (int l = 1; l <= LH5_MAX_CODE_LEN; l++) {
        int code = (int)(v >> (16 - l));
        int count = h->count[l];
        if (code >= first && code - first < count) {
            br_skip(br, l);
            return h->symbol[index + code - first];
        }
        index += count;
        first = (first + count) << 1;
    }
    return -1;
}

// The code-length and position tables: lengths 0-6 in three bits, longer
// ones as 7 followed by a run of one bits; the code-length table has a
// two-bit zero run after its third entry.
bool read_pt_len(bitreader_t* br, huff_t* h, int nn, int nbit, int special)
{
    uint8_t len[LH5_NT > LH5_NP ? LH5_NT : LH5_NP];
    memset(len, 0, sizeof len);
    int n = (int)br_bits(br, nbit);
    // A count of zero announces a one-symbol table, whose symbol number follows in the same width.
    if (n == 0) {
        int c = (int)br_bits(br, nbit);
        if (c >= nn)
            return false;
        huff_build(h, len, nn);
        // Has to follow huff_build, which resets single to -1.
        h->single = c;
        return true;
    }
    if (n > nn)
        return false;
    int i = 0;
    while (i < n) {
        int c = (int)br_peek(br, 3);
        if (c == 7) {
            uint32_t v = br_peek(br, 16);
            // Bit 12 of the 16 peeked is the first one after the three-bit 7. For 111110 two more
            // ones raise c to 9, and c - 3 = 6 bits are skipped, the closing zero included.
            uint32_t mask = 1u << 12;
            while (v & mask) {
                mask >>= 1;
                c++;
                if (c > LH5_MAX_CODE_LEN)
                    return false;
            }
        }
        br_skip(br, c < 7 ? 3 : c - 3);
        len[i++] = (uint8_t)c;
        if (i == special) {
            int z = (int)br_bits(br, 2);
            // Bounded by nn, not n, because the run may reach past the last transmitted entry.
            while (z-- > 0 && i < nn)
                len[i++] = 0;
        }
    }
    return huff_build(h, len, nn);
}

bool read_c_len(bitreader_t* br, huff_t* c_huff, const huff_t* t_huff)
{
    uint8_t len[LH5_NC];
    memset(len, 0, sizeof len);
    int n = (int)br_bits(br, LH5_CBIT);
    if (n == 0) {
        int c = (int)br_bits(br, LH5_CBIT);
        if (c >= LH5_NC)
            return false;
        huff_build(c_huff, len, LH5_NC);
        c_huff->single = c;
        return true;
    }
    if (n > LH5_NC)
        return false;
    int i = 0;
    while (i < n) {
        int c = huff_decode(t_huff, br);
        if (c < 0)
            return false;
        // Symbol 0 is one zero length, symbol 1 a run of 3 to 18, symbol 2 a run of 20 or more.
        // Higher symbols stand for length + 2, so the largest, 18, gives 16, the longest code
        // allowed.
        if (c <= 2) {
            int run = c == 0 ? 1 : c == 1 ? (int)br_bits(br, 4) + 3 : (int)br_bits(br, LH5_CBIT) + 20;
            if (i + run > LH5_NC)
                return false;
            while (run-- > 0)
                len[i++] = 0;
        } else {
            len[i++] = (uint8_t)(c - 2);
        }
    }
    return huff_build(c_huff, len, LH5_NC);
}

typedef struct lh5_tables_t {
    huff_t t, c, p;
} lh5_tables_t;

} // namespace

bool lh5_depack(const void* packed, size_t packed_size, void* out_void, size_t out_size, const char** error)
{
    const char* dummy;
    if (!error)
        error = &dummy;
    uint8_t* out = (uint8_t*)out_void;
    bitreader_t br;
    memset(&br, 0, sizeof br);
    br.data = (const uint8_t*)packed;
    br.size = packed ? packed_size : 0;
    lh5_tables_t* tab = (lh5_tables_t*)malloc(sizeof(lh5_tables_t));
    if (!tab) {
        *error = "MALLOC Error";
        return false;
    }
    size_t pos = 0;
    uint32_t block_left = 0;
    bool ok = true;
    while (pos < out_size) {
        if (block_left == 0) {
            // Counts tokens, literals and matches alike, not bytes. Zero is refused, as the
            // decrement below would wrap.
            block_left = br_bits(&br, 16);
            if (block_left == 0 || !read_pt_len(&br, &tab->t, LH5_NT, LH5_TBIT, 3) ||
                !read_c_len(&br, &tab->c, &tab->t) || !read_pt_len(&br, &tab->p, LH5_NP, LH5_PBIT, -1)) {
                *error = "LH5 data corrupt (bad Huffman table)";
                ok = false;
                break;
            }
        }
        // Tested before each token, so that zeros fed past the end cannot go on filling the
        // output.
        if (br.consumed > (uint64_t)br.size * 8)
            break; // reported below
        block_left--;
        int c = huff_decode(&tab->c, &br);
        if (c < 0) {
            *error = "LH5 data corrupt (bad code)";
            ok = false;
            break;
        }
        if (c < 256) {
            out[pos++] = (uint8_t)c;
            continue;
        }
        size_t length = (size_t)(c - 256 + LH5_MIN_MATCH);
        int pc = huff_decode(&tab->p, &br);
        if (pc < 0) {
            *error = "LH5 data corrupt (bad position code)";
            ok = false;
            break;
        }
        // Class pc gives the bit length of distance - 1, and the bits below its top one follow.
        // Class 5 with extra bits 0100 is 16 + 4 = 20, a distance of 21. The top class, 13,
        // reaches 8192, the full window.
        size_t dist = pc == 0 ? 0 : ((size_t)1 << (pc - 1)) + br_bits(&br, pc - 1);
        dist += 1;
        if (dist > pos) {
            *error = "LH5 data corrupt (match before start of data)";
            ok = false;
            break;
        }
        // A match may run past the requested size; the surplus is dropped to stay inside out.
        if (length > out_size - pos)
            length = out_size - pos;
        const uint8_t* src = out + pos - dist;
        // Must copy forward byte by byte, because source and target overlap when dist < length.
        // Distance 1 repeats the last byte length times.
        for (size_t k = 0; k < length; k++)
            out[pos + k] = src[k];
        pos += length;
    }
    // Catches a last token that itself ran past the input, which the test inside the loop does not
    // see.
    if (ok && br.consumed > (uint64_t)br.size * 8) {
        *error = "LH5 data truncated";
        ok = false;
    }
    free(tab);
    return ok;
}

static uint32_t read_le32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Returns LH5_NOT_LHA without setting error, leaving the message to the caller. The other failures
// set it.
lh5_header_result lh5_read_header(const void* archive, size_t size, lh5_member_t* m, const char** error)
{
    const char* dummy;
    if (!error)
        error = &dummy;
    const uint8_t* b = (const uint8_t*)archive;
    memset(m, 0, sizeof *m);
    // Any "-lh?-" method marks an LHA archive; only -lh5- is depacked.
    if (!b || size < 7 || b[2] != '-' || b[3] != 'l' || b[4] != 'h' || b[6] != '-')
        return LH5_NOT_LHA;
    memcpy(m->method, b + 2, 5);
    if (size < 22) {
        *error = "LHA header truncated";
        return LH5_HEADER_BAD;
    }
    m->level = b[20];
    if (m->level != 0) {
        *error = "LHARC Header must be 0 !";
        return LH5_HEADER_BAD;
    }
    if (b[5] != '5') {
        *error = "LHA packing method not supported (only -lh5-)";
        return LH5_HEADER_BAD;
    }
    uint32_t header_size = b[0];
    uint32_t name_len = b[21];
    // header_size leaves out the first two bytes. It must cover 20 fixed bytes, the name and a
    // two-byte CRC, hence 22 + name_len. As it is one byte, this also limits the name to 233
    // characters.
    if (header_size < 22 + name_len) {
        *error = "LHA header size does not fit its file name";
        return LH5_HEADER_BAD;
    }
    if (size < 2 + (size_t)header_size) {
        *error = "LHA header truncated";
        return LH5_HEADER_BAD;
    }
    uint8_t sum = 0;
    for (uint32_t i = 0; i < header_size; i++)
        sum = (uint8_t)(sum + b[2 + i]);
    if (sum != b[1]) {
        *error = "LHA header checksum mismatch";
        return LH5_HEADER_BAD;
    }
    m->packed_size = read_le32(b + 7);
    m->size = read_le32(b + 11);
    memcpy(m->name, b + 22, name_len);
    m->name[name_len] = 0;
    m->crc = (uint16_t)(b[22 + name_len] | (b[23 + name_len] << 8));
    m->header_bytes = 2 + header_size;
    // The subtraction cannot wrap, because size was checked above to hold the whole header.
    if (m->packed_size > size - m->header_bytes) {
        *error = "LHA packed data truncated";
        return LH5_HEADER_BAD;
    }
    // Points into the caller's archive, which must stay alive as long as this pointer is used.
    m->packed = b + m->header_bytes;
    return LH5_HEADER_OK;
}

// The largest member we agree to unpack: far above any chip tune, and it
// keeps a forged size field from asking for gigabytes.
static const uint32_t LH5_MAX_UNPACKED = 64u << 20;

uint8_t* lh5_extract(const void* archive, size_t archive_size, lh5_member_t* member, const char** error)
{
    const char* dummy;
    if (!error)
        error = &dummy;
    lh5_member_t local;
    if (!member)
        member = &local;
    lh5_header_result r = lh5_read_header(archive, archive_size, member, error);
    if (r == LH5_NOT_LHA) {
        *error = "not an LHA -lh5- archive";
        return NULL;
    }
    if (r != LH5_HEADER_OK)
        return NULL;
    if (member->size > LH5_MAX_UNPACKED) {
        *error = "LHA unpacked size too large";
        return NULL;
    }
    // malloc(0) may return NULL, which would look like a failure for an empty member.
    uint8_t* out = (uint8_t*)malloc(member->size ? member->size : 1);
    if (!out) {
        *error = "MALLOC Error";
        return NULL;
    }
    if (!lh5_depack(member->packed, member->packed_size, out, member->size, error)) {
        free(out);
        return NULL;
    }
    if (lh5_crc16(out, member->size, 0) != member->crc) {
        *error = "LHA CRC error: unpacked data damaged";
        free(out);
        return NULL;
    }
    return out;
}

// Releases the malloc buffers handed out by lh5_extract, lh5_encode and lh5_pack. Null is allowed.
void lh5_free(void* buffer)
{
    free(buffer);
}

namespace {
typedef struct crc_table_t {
    uint16_t v[256];
} crc_table_t;

crc_table_t crc_table_make()
{
    crc_table_t t;
    for (int i = 0; i < 256; i++) {
        uint16_t r = (uint16_t)i;
        // Works from the lowest bit up, so the polynomial is in reflected form. Entry 1 becomes
        // 0xA001 after one round and 0xC0C1 after eight.
        for (int k = 0; k < 8; k++)
            r = (r & 1) ? (uint16_t)((r >> 1) ^ 0xA001) : (uint16_t)(r >> 1);
        t.v[i] = r;
    }
    return t;
}
} // namespace

uint16_t lh5_crc16(const void* data, size_t size, uint16_t crc)
{
    // Function statics are initialised once even when two players load at once.
    static const crc_table_t table = crc_table_make();
    const uint8_t* p = (const uint8_t*)data;
    // Passing an earlier result as crc continues the sum over data split into pieces; a new sum
    // starts at 0 here.
    for (size_t i = 0; i < size; i++)
        crc = (uint16_t)((crc >> 8) ^ table.v[(crc ^ p[i]) & 0xFF]);
    return crc;
}
