#pragma once
// Helpers shared by the floppy writer and reader.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

enum {
    FLOPPY_DIR_ENTRY_BYTES = 32,
    FLOPPY_ATTR_VOLUME = 0x08,
    FLOPPY_ATTR_FOLDER = 0x10,
    FLOPPY_ATTR_LONG_NAME = 0x0F,
    FLOPPY_FAT12_MAX_CLUSTERS = 4084, // one more and the file system is FAT16
};

// Copies text into reason[0..reason_size), cut to fit.
static inline void floppy_reason(char* reason, size_t reason_size, const char* text)
{
    if (reason && reason_size > 0)
        snprintf(reason, reason_size, "%s", text);
}

static inline uint32_t floppy_le16(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

static inline uint32_t floppy_le32(const uint8_t* p)
{
    return floppy_le16(p) | floppy_le16(p + 2) << 16;
}

static inline void floppy_put_le16(uint8_t* p, uint32_t value)
{
    p[0] = (uint8_t)value;
    p[1] = (uint8_t)(value >> 8);
}

static inline void floppy_put_le32(uint8_t* p, uint32_t value)
{
    floppy_put_le16(p, value & 0xFFFF);
    floppy_put_le16(p + 2, value >> 16);
}
