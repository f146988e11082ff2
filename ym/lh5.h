#pragma once
// LHA level-0 archives with the -lh5- method (LZSS over an 8 KB window with
// static Huffman blocks): header parsing, depacking, packing and the CRC-16
// that guards the unpacked data. Pure C++, no host dependencies.

#include <stddef.h>
#include <stdint.h>

typedef struct lh5_member_t {
    char method[6];        // "-lh5-" and a terminating zero
    uint32_t header_bytes; // bytes from the archive start to the packed data
    uint32_t packed_size;
    uint32_t size; // unpacked size
    uint16_t crc;  // CRC-16 of the unpacked data
    uint8_t level;
    char name[256];
    const uint8_t* packed; // points into the archive bytes
} lh5_member_t;

typedef enum lh5_header_result {
    LH5_NOT_LHA = 0, // the bytes do not start with an -lh5- header
    LH5_HEADER_OK = 1,
    LH5_HEADER_BAD = -1
} lh5_header_result;

// Reads the first member header. LH5_NOT_LHA means the bytes are something
// else; LH5_HEADER_BAD sets *error to a readable text.
lh5_header_result lh5_read_header(const void* archive, size_t archive_size, lh5_member_t* member, const char** error);

// Depacks an -lh5- stream into exactly out_size bytes. Never reads past
// packed_size bytes nor writes past out_size; false and *error on bad data.
bool lh5_depack(const void* packed, size_t packed_size, void* out, size_t out_size, const char** error);

// Header, depack and CRC check of the first member: returns a malloc'd
// buffer of member->size bytes (free with lh5_free) or NULL and *error.
uint8_t* lh5_extract(const void* archive, size_t archive_size, lh5_member_t* member, const char** error);

// Packs bytes into an -lh5- stream (no header). Returns a malloc'd buffer.
uint8_t* lh5_encode(const void* data, size_t size, size_t* packed_size);

// A whole level-0 archive with one member named `name` (at most 233 bytes)
// and the closing zero byte. Returns a malloc'd buffer or NULL.
uint8_t* lh5_pack(const char* name, const void* data, size_t size, size_t* archive_size);

void lh5_free(void* buffer);

// CRC-16 as LHA uses it (polynomial 0xA001, reflected, start value 0).
uint16_t lh5_crc16(const void* data, size_t size, uint16_t crc);
