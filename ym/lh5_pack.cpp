// -lh5- packer: greedy-with-lazy LZSS matching over the 8 KB window, then
// blocks of static canonical Huffman codes laid out the way LHA reads them.
#include "ym/lh5.h"
#include "ym/lh5_internal.h"

#include <stdlib.h>
#include <string.h>

#include <queue>
#include <utility>
#include <vector>

namespace {

typedef struct bitwriter_t {
    std::vector<uint8_t> bytes;
    // The low n bits are pending output. Older bits above them are left in place and cut off by
    // the byte cast when writing.
    uint32_t acc;
    int n;
} bitwriter_t;

void bw_put(bitwriter_t* w, int nbits, uint32_t value)
{
    if (nbits == 0)
        return;
    // At most 7 bits are pending between calls, so the 16-bit fields used here need 23 of the 32
    // bits.
    w->acc = (w->acc << nbits) | (value & ((1u << nbits) - 1));
    w->n += nbits;
    while (w->n >= 8) {
        w->bytes.push_back((uint8_t)(w->acc >> (w->n - 8)));
        w->n -= 8;
    }
}

void bw_flush(bitwriter_t* w)
{
    // Moves the remaining bits to the top of the last byte and pads it with zeros, as the reader
    // takes the highest bit first.
    if (w->n > 0)
        w->bytes.push_back((uint8_t)(w->acc << (8 - w->n)));
    w->n = 0;
    w->acc = 0;
}

// Huffman code lengths limited to `limit` bits. When the tree grows too
// deep the counts are halved (kept non-zero) and the tree is built again.
void make_lengths(const uint32_t* freq_in, int n, int limit, uint8_t* len)
{
    std::vector<uint32_t> freq(freq_in, freq_in + n);
    for (;;) {
        memset(len, 0, (size_t)n);
        typedef std::pair<uint64_t, int> item; // weight, node
        std::priority_queue<item, std::vector<item>, std::greater<item>> heap;
        std::vector<int> parent;
        parent.reserve((size_t)n * 2);
        for (int i = 0; i < n; i++) {
            parent.push_back(-1);
            if (freq[i])
                heap.push(item(freq[i], i));
        }
        // Joins the two lightest nodes until one root is left. Equal weights are ordered by node
        // number, so the same input gives the same lengths. A lone symbol would get length 0,
        // which is why callers handle that case themselves.
        while (heap.size() > 1) {
            item a = heap.top();
            heap.pop();
            item b = heap.top();
            heap.pop();
            int node = (int)parent.size();
            parent.push_back(-1);
            parent[a.second] = node;
            parent[b.second] = node;
            heap.push(item(a.first + b.first, node));
        }
        int deepest = 0;
        for (int i = 0; i < n; i++) {
            if (!freq[i])
                continue;
            int d = 0;
            for (int k = parent[i]; k >= 0; k = parent[k])
                d++;
            len[i] = (uint8_t)(d > 255 ? 255 : d);
            if (d > deepest)
                deepest = d;
        }
        if (deepest <= limit)
            return;
        // Flattens the weights: 1000 becomes 501, then 251, while 1 stays 1. Repeated often enough
        // they all reach 1, and 510 equal weights need just 9 levels, so the loop ends for the
        // limit of 16.
        for (int i = 0; i < n; i++)
            if (freq[i])
                freq[i] = (freq[i] >> 1) | 1;
    }
}

void make_codes(const uint8_t* len, int n, uint16_t* code)
{
    int count[LH5_MAX_CODE_LEN + 2] = {0};
    for (int i = 0; i < n; i++)
        count[len[i]]++;
    count[0] = 0;
    uint32_t next[LH5_MAX_CODE_LEN + 2];
    next[1] = 0;
    // Must number codes just as huff_decode does, by length and then by symbol. Lengths 1, 2, 2
    // give next[2] = (0 + 1) << 1 = 2 and the codes 0, 10, 11.
    for (int l = 1; l <= LH5_MAX_CODE_LEN; l++)
        next[l + 1] = (next[l] + (uint32_t)count[l]) << 1;
    for (int i = 0; i < n; i++)
        if (len[i])
            code[i] = (uint16_t)next[len[i]]++;
}

// Leaves the highest used symbol in last, or 0 if there is none. When the result is 1, that is the
// one symbol to send.
int used_symbols(const uint32_t* freq, int n, int* last)
{
    int used = 0;
    *last = 0;
    for (int i = 0; i < n; i++)
        if (freq[i]) {
            used++;
            *last = i;
        }
    return used;
}

int trimmed(const uint8_t* len, int n)
{
    while (n > 0 && len[n - 1] == 0)
        n--;
    return n;
}

void write_pt_len(bitwriter_t* w, const uint8_t* len, int nn, int nbit, int special)
{
    int n = trimmed(len, nn);
    bw_put(w, nbit, (uint32_t)n);
    int i = 0;
    while (i < n) {
        // Up to 6 takes three bits. A longer length k takes k - 3 bits, ones ending in a zero: 7
        // is 1110 and 9 is 111110, matching read_pt_len.
        int k = len[i++];
        if (k <= 6)
            bw_put(w, 3, (uint32_t)k);
        else
            bw_put(w, k - 3, (1u << (k - 3)) - 2);
        if (i == special) {
            // Skips up to three zero lengths and sends how many. When the table ends at the third
            // entry, the zeros behind it count too; the reader accepts that because its run is
            // bounded by nn.
            while (i < 6 && len[i] == 0)
                i++;
            bw_put(w, 2, (uint32_t)((i - 3) & 3));
        }
    }
}

// Walks the literal/length code lengths the way they are sent: runs of
// zeros become code-length symbols 0-2, a length k becomes symbol k + 2.
template <typename Emit> void walk_c_len(const uint8_t* c_len, Emit emit)
{
    int n = trimmed(c_len, LH5_NC);
    int i = 0;
    while (i < n) {
        int k = c_len[i++];
        if (k != 0) {
            emit(k + 2, 0, 0);
            continue;
        }
        int count = 1;
        while (i < n && c_len[i] == 0) {
            i++;
            count++;
        }
        // Symbol 1 covers 3 to 18 zeros and symbol 2 starts at 20, so 19 is sent as a single zero
        // and a run of 18.
        if (count <= 2) {
            for (int j = 0; j < count; j++)
                emit(0, 0, 0);
        } else if (count <= 18) {
            emit(1, 4, count - 3);
        } else if (count == 19) {
            emit(0, 0, 0);
            emit(1, 4, 15);
        } else {
            emit(2, LH5_CBIT, count - 20);
        }
    }
}

int bit_length(uint32_t v)
{
    int n = 0;
    while (v) {
        n++;
        v >>= 1;
    }
    return n;
}

// Expects a non-empty cs and exactly one entry in ps for each token of 256 or more, in the same
// order.
void send_block(bitwriter_t* w, const std::vector<uint16_t>& cs, const std::vector<uint16_t>& ps)
{
    uint32_t c_freq[LH5_NC] = {0}, p_freq[LH5_NP] = {0}, t_freq[LH5_NT] = {0};
    size_t pi = 0;
    for (uint16_t c : cs) {
        c_freq[c]++;
        if (c >= 256)
            p_freq[bit_length(ps[pi++])]++;
    }
    uint8_t c_len[LH5_NC] = {0}, p_len[LH5_NP] = {0}, t_len[LH5_NT] = {0};
    uint16_t c_code[LH5_NC] = {0}, p_code[LH5_NP] = {0}, t_code[LH5_NT] = {0};
    bw_put(w, 16, (uint32_t)cs.size());

    int c_last = 0;
    if (used_symbols(c_freq, LH5_NC, &c_last) >= 2) {
        make_lengths(c_freq, LH5_NC, LH5_MAX_CODE_LEN, c_len);
        make_codes(c_len, LH5_NC, c_code);
        // First pass counts the symbols, the second sends them. Both use the same walk, so each
        // symbol sent has been counted and given a code.
        walk_c_len(c_len, [&](int sym, int, int) { t_freq[sym]++; });
        int t_last = 0;
        if (used_symbols(t_freq, LH5_NT, &t_last) >= 2) {
            make_lengths(t_freq, LH5_NT, LH5_MAX_CODE_LEN, t_len);
            make_codes(t_len, LH5_NT, t_code);
            write_pt_len(w, t_len, LH5_NT, LH5_TBIT, 3);
        } else {
            // Reached when one symbol describes the whole table, as with two neighbouring literals
            // 0 and 1, both of length 1. Its length stays 0, so the second walk writes no code
            // bits for it.
            bw_put(w, LH5_TBIT, 0);
            bw_put(w, LH5_TBIT, (uint32_t)t_last);
        }
        bw_put(w, LH5_CBIT, (uint32_t)trimmed(c_len, LH5_NC));
        walk_c_len(c_len, [&](int sym, int extra_bits, int extra) {
            bw_put(w, t_len[sym], t_code[sym]);
            bw_put(w, extra_bits, (uint32_t)extra);
        });
    } else {
        // One distinct token: an unused code-length table holding symbol 0, then a count of zero
        // and the token itself. The tokens below then cost no bits.
        bw_put(w, LH5_TBIT, 0);
        bw_put(w, LH5_TBIT, 0);
        bw_put(w, LH5_CBIT, 0);
        bw_put(w, LH5_CBIT, (uint32_t)c_last);
    }

    int p_last = 0;
    if (used_symbols(p_freq, LH5_NP, &p_last) >= 2) {
        make_lengths(p_freq, LH5_NP, LH5_MAX_CODE_LEN, p_len);
        make_codes(p_len, LH5_NP, p_code);
        write_pt_len(w, p_len, LH5_NP, LH5_PBIT, -1);
    } else {
        bw_put(w, LH5_PBIT, 0);
        bw_put(w, LH5_PBIT, (uint32_t)p_last);
    }

    pi = 0;
    for (uint16_t c : cs) {
        bw_put(w, c_len[c], c_code[c]);
        if (c < 256)
            continue;
        uint32_t p = ps[pi++];
        int sym = bit_length(p);
        bw_put(w, p_len[sym], p_code[sym]);
        // The class already implies the top bit, so the bits below it are sent. For p = 20 the
        // class is 5 and the four bits hold 20 - 16 = 4.
        if (sym > 1)
            bw_put(w, sym - 1, p - (1u << (sym - 1)));
    }
}

enum { WSIZE = 1 << LH5_DICT_BITS, HASH_BITS = 15, MAX_CHAIN = 192, BLOCK_TOKENS = 16384 };

typedef struct matcher_t {
    const uint8_t* data;
    size_t size;
    std::vector<int32_t> head;
    std::vector<int32_t> prev;
} matcher_t;

// Different triples may share a hash, which costs time but not correctness, because matcher_find
// compares the bytes themselves.
uint32_t hash3(const uint8_t* p)
{
    return (((uint32_t)p[0] << 10) ^ ((uint32_t)p[1] << 5) ^ p[2]) & ((1u << HASH_BITS) - 1);
}

void matcher_insert(matcher_t* m, size_t pos)
{
    if (pos + LH5_MIN_MATCH > m->size)
        return;
    uint32_t h = hash3(m->data + pos);
    // head holds the newest position for a hash and prev links to the one before it. prev is a
    // ring of WSIZE slots, so a position's link is overwritten WSIZE bytes later.
    m->prev[pos & (WSIZE - 1)] = m->head[h];
    m->head[h] = (int32_t)pos;
}

// Longest match for `pos` among earlier positions at most WSIZE back.
size_t matcher_find(const matcher_t* m, size_t pos, size_t* dist)
{
    size_t best = 0;
    if (pos + LH5_MIN_MATCH > m->size)
        return 0;
    size_t max_len = m->size - pos;
    if (max_len > LH5_MAX_MATCH)
        max_len = LH5_MAX_MATCH;
    int32_t cand = m->head[hash3(m->data + pos)];
    int chain = MAX_CHAIN;
    while (cand >= 0 && chain-- > 0) {
        size_t c = (size_t)cand;
        // Chains run from new to old, so once a candidate is too far back the rest would be as
        // well.
        if (c >= pos || pos - c > WSIZE)
            break;
        const uint8_t* a = m->data + c;
        const uint8_t* b = m->data + pos;
        // A longer match must also agree at index best, so one comparison rules out many
        // candidates. The index stays in range because the search stops once best equals max_len.
        if (a[best] == b[best]) {
            size_t l = 0;
            while (l < max_len && a[l] == b[l])
                l++;
            if (l > best) {
                best = l;
                *dist = pos - c;
                if (l == max_len)
                    break;
            }
        }
        int32_t next = m->prev[c & (WSIZE - 1)];
        if (next >= cand)
            break; // slot reused by a newer position
        cand = next;
    }
    return best >= LH5_MIN_MATCH ? best : 0;
}

} // namespace

uint8_t* lh5_encode(const void* data_void, size_t size, size_t* packed_size)
{
    const uint8_t* data = (const uint8_t*)data_void;
    bitwriter_t w;
    w.acc = 0;
    w.n = 0;
    matcher_t m;
    m.data = data;
    m.size = size;
    m.head.assign((size_t)1 << HASH_BITS, -1);
    m.prev.assign(WSIZE, -1);
    std::vector<uint16_t> cs, ps;
    cs.reserve(BLOCK_TOKENS);
    ps.reserve(BLOCK_TOKENS);
    size_t pos = 0;
    while (pos < size) {
        size_t dist = 0;
        size_t len = matcher_find(&m, pos, &dist);
        // First position not yet in the hash chains. Inserting one twice would link it to itself,
        // and matcher_find would stop there and miss the older candidates.
        size_t first_unindexed = pos;
        if (len > 0 && len < LH5_MAX_MATCH) {
            // One step of lazy evaluation: a longer match one byte later wins.
            matcher_insert(&m, pos);
            first_unindexed = pos + 1;
            size_t dist2 = 0;
            size_t len2 = matcher_find(&m, pos + 1, &dist2);
            if (len2 > len) {
                cs.push_back(data[pos]);
                pos++;
                len = len2;
                dist = dist2;
            }
        }
        if (len > 0) {
            // Lengths 3 to 256 become symbols 256 to 509. The distance is stored less one, so 1 to
            // 8192 fits the 13 bits of the position classes.
            cs.push_back((uint16_t)(256 + len - LH5_MIN_MATCH));
            ps.push_back((uint16_t)(dist - 1));
            for (size_t k = first_unindexed; k < pos + len; k++)
                matcher_insert(&m, k);
            pos += len;
        } else {
            cs.push_back(data[pos]);
            matcher_insert(&m, pos);
            pos++;
        }
        // A round of the loop adds at most two tokens, so a block holds no more than 16385 and its
        // count fits the 16-bit field.
        if (cs.size() >= BLOCK_TOKENS) {
            send_block(&w, cs, ps);
            cs.clear();
            ps.clear();
        }
    }
    if (!cs.empty())
        send_block(&w, cs, ps);
    bw_flush(&w);
    uint8_t* out = (uint8_t*)malloc(w.bytes.size() ? w.bytes.size() : 1);
    if (!out)
        return NULL;
    if (!w.bytes.empty())
        memcpy(out, w.bytes.data(), w.bytes.size());
    *packed_size = w.bytes.size();
    return out;
}

static void put_le32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

uint8_t* lh5_pack(const char* name, const void* data, size_t size, size_t* archive_size)
{
    size_t name_len = name ? strlen(name) : 0;
    // The header length byte is 22 + name_len, and 233 is the longest name that keeps it within
    // 255. The size must fit its 32-bit field.
    if (name_len > 233 || size > 0xFFFFFFFFu)
        return NULL;
    size_t packed_size = 0;
    uint8_t* packed = lh5_encode(data, size, &packed_size);
    if (!packed)
        return NULL;
    size_t header_bytes = 24 + name_len;
    size_t total = header_bytes + packed_size + 1;
    uint8_t* out = (uint8_t*)malloc(total);
    if (!out) {
        free(packed);
        return NULL;
    }
    uint8_t* h = out;
    h[0] = (uint8_t)(22 + name_len);
    memcpy(h + 2, "-lh5-", 5);
    put_le32(h + 7, (uint32_t)packed_size);
    put_le32(h + 11, (uint32_t)size);
    // A fixed MS-DOS time stamp (2002-01-01 00:00) keeps archives reproducible.
    uint32_t dos_date = ((2002u - 1980u) << 9) | (1u << 5) | 1u;
    put_le32(h + 15, dos_date << 16);
    h[19] = 0x20; // archive attribute
    h[20] = 0;    // header level
    h[21] = (uint8_t)name_len;
    if (name_len)
        memcpy(h + 22, name, name_len);
    // Taken over the unpacked data, since lh5_extract checks it after depacking.
    uint16_t crc = lh5_crc16(data, size, 0);
    h[22 + name_len] = (uint8_t)crc;
    h[23 + name_len] = (uint8_t)(crc >> 8);
    // Comes after the other header fields because it covers everything from byte 2 on, name and
    // CRC included. The length byte and the sum itself are left out, as in lh5_read_header.
    uint8_t sum = 0;
    for (size_t i = 2; i < header_bytes; i++)
        sum = (uint8_t)(sum + h[i]);
    h[1] = sum;
    if (packed_size)
        memcpy(out + header_bytes, packed, packed_size);
    // A zero where the next header length would stand ends the archive.
    out[total - 1] = 0;
    free(packed);
    *archive_size = total;
    return out;
}
