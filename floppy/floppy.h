#pragma once
// Atari ST floppy disk images (".st": the sectors one after another) with a
// FAT12 file system: a writer for 720 KB disks whose program sits in \AUTO\,
// and a bounded reader that takes such a program back out. Pure C++, no host
// dependencies: the content tools use it at build time, the launcher at run
// time.
//
// Reasons: every call that can fail writes a short lower-case text into
// reason[0..reason_size) (cut to fit, always NUL-terminated when reason_size
// > 0; reason may be NULL when reason_size is 0). The reader never reads
// outside the image bytes, follows no cluster chain longer than the disk has
// clusters and never allocates more than the image's size.
#include <stddef.h>
#include <stdint.h>

enum {
    FLOPPY_SECTOR_BYTES = 512,
    // The disk the writer makes: 80 tracks, 2 sides, 9 sectors of 512 bytes.
    FLOPPY_720K_SECTORS = 80 * 2 * 9,
    FLOPPY_720K_BYTES = FLOPPY_720K_SECTORS * FLOPPY_SECTOR_BYTES,
    // No floppy image comes near this (an extra-high-density disk is 2.88 MB
    // only on PCs); a larger file is the wrong file.
    FLOPPY_MAX_IMAGE_BYTES = 2 * 1024 * 1024,
    // The smallest image the file reader accepts: a single-sided 40-track
    // disk of 8 sectors.
    FLOPPY_MIN_IMAGE_BYTES = 40 * 8 * FLOPPY_SECTOR_BYTES,
    // An 8.3 name with its dot and terminating zero.
    FLOPPY_NAME_BYTES = 13,
};

// ---------------------------------------------------------------------------
// Writer

// One file to put on a disk. `path` is "NAME.EXT" for the root folder or
// "FOLDER/NAME.EXT" for a folder in it (one level); names are 8.3 of letters,
// digits, '_' and '-' (lower-case letters are written upper-case).
typedef struct floppy_file_t {
    const char* path;
    const uint8_t* data;
    size_t size;
} floppy_file_t;

// Lays out a 720 KB disk in image[0..FLOPPY_720K_BYTES) (the caller's
// buffer): a boot sector that TOS reads but does not run (its word sum is
// never 0x1234) with `serial` (24 bits) at offset 8, two FATs, the root
// folder, each folder as a real subdirectory with "." and "..", then the
// files in the order given, each in consecutive clusters. Every date is the
// same fixed date, so the same files make the same bytes. False with a
// reason (a bad or repeated name, more files than a folder holds, not
// enough room) and the image's contents undefined.
bool floppy_build_image(const floppy_file_t* files, size_t count, uint32_t serial, uint8_t* image, char* reason,
                        size_t reason_size);

// floppy_build_image into a file at image_path (replaced whole). False with
// a reason when the disk cannot be laid out or the file cannot be written.
bool floppy_write_image(const char* image_path, const floppy_file_t* files, size_t count, uint32_t serial, char* reason,
                        size_t reason_size);

// A 24-bit serial number made from a name (the image's file name), so that
// each disk of the anthology gets its own and every build the same.
uint32_t floppy_serial_from_name(const char* name);

// ---------------------------------------------------------------------------
// Reader

// A file system found in image bytes; points into them (not owned), so the
// bytes must outlive it. Filled by floppy_volume_open.
typedef struct floppy_volume_t {
    const uint8_t* image;
    size_t image_size;
    uint32_t bytes_per_sector;
    uint32_t sectors_per_cluster;
    uint32_t cluster_bytes;
    uint32_t fat_offset;   // first FAT (the others are copies)
    uint32_t fat_bytes;    // size of one FAT
    uint32_t root_offset;  // root folder
    uint32_t root_entries; // its 32-byte entries
    uint32_t data_offset;  // cluster 2
    uint32_t cluster_count;
} floppy_volume_t;

// One directory entry as the reader sees it.
typedef struct floppy_entry_t {
    char name[FLOPPY_NAME_BYTES]; // "NAME.EXT" or "NAME" as stored (spaces trimmed, bytes as they are)
    uint8_t attributes;           // FAT attribute bits (0x10: a folder)
    uint16_t first_cluster;
    uint32_t size;
} floppy_entry_t;

// Reads the boot sector's parameter block and checks that the file system
// fits in the image: bytes per sector a power of two from 128 to 4096,
// non-zero counts, a FAT12 cluster count that the FAT covers, and an image at
// least as long as the sectors the boot sector declares. False with a reason
// ("not an Atari floppy image", "image shorter than its file system", ...).
bool floppy_volume_open(floppy_volume_t* volume, const uint8_t* image, size_t image_size, char* reason,
                        size_t reason_size);

// Lists the root folder (folder == "" or NULL) or a folder in it ("AUTO";
// names compare without regard to case) into entries[0..capacity), skipping
// free and deleted entries, long-name pieces, the volume label, "." and "..".
// *count is the number of entries found (at most capacity). False with a
// reason when the folder is missing or its clusters are damaged.
bool floppy_volume_list(const floppy_volume_t* volume, const char* folder, floppy_entry_t* entries, size_t capacity,
                        size_t* count, char* reason, size_t reason_size);

// Reads a file's bytes by following its cluster chain. Returns malloc'd bytes
// (free with free(); one byte is allocated for an empty file) and writes the
// size; NULL with a reason when the chain loops, leaves the disk, is shorter
// than the file or passes a free or bad cluster.
uint8_t* floppy_volume_read(const floppy_volume_t* volume, const floppy_entry_t* entry, size_t* size, char* reason,
                            size_t reason_size);

// The program a TOS would start from \AUTO\: the first *.PRG in the AUTO
// folder, or when there is none the first *.TOS or *.TTP, which must hold a
// GEMDOS program header (0x601A). Writes the entry, a safe file name for it
// (8.3 of A-Z, 0-9 and '_' only, extension upper-case; never a path
// separator or "..") and returns its malloc'd bytes (free with free()).
// NULL with a reason: the volume's, "no AUTO folder", "no program in its AUTO
// folder", "damaged file allocation table", "not a GEMDOS program", ...
uint8_t* floppy_find_auto_program(const uint8_t* image, size_t image_size, floppy_entry_t* entry,
                                  char safe_name[FLOPPY_NAME_BYTES], size_t* size, char* reason, size_t reason_size);

// What the launcher calls: reads the image file (refusing anything that is
// not a plausible floppy size: FLOPPY_MIN_IMAGE_BYTES to
// FLOPPY_MAX_IMAGE_BYTES in whole sectors), finds its AUTO program and writes
// it into out_folder (which must exist) under its safe name, replacing a file
// of that name. program_path receives out_folder + "/" + the safe name. False
// with a reason ("can't open the image", "not an Atari floppy image", "no
// program in its AUTO folder", "can't write the program", "path too long",
// ...) and nothing written to program_path beyond a terminating zero.
bool floppy_take_auto_program(const char* image_path, const char* out_folder, char* program_path,
                              size_t program_path_size, char* reason, size_t reason_size);
