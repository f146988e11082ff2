// The 720 KB disk writer: boot sector, two FATs, root folder, one level of
// subfolders, then the files in consecutive clusters.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "floppy/floppy.h"
#include "floppy/floppy_internal.h"

namespace {

// The layout TOS gives a double-sided 80-track disk of 9 sectors.
enum {
    SECTORS_PER_CLUSTER = 2,
    CLUSTER_BYTES = SECTORS_PER_CLUSTER * FLOPPY_SECTOR_BYTES,
    RESERVED_SECTORS = 1,
    FAT_COUNT = 2,
    ROOT_ENTRIES = 112,
    SECTORS_PER_FAT = 5,
    SECTORS_PER_TRACK = 9,
    SIDES = 2,
    MEDIA_BYTE = 0xF9,
    // With 512-byte sectors and 32-byte entries the root starts at sector 1 + 2 * 5 = 11 and takes
    // 7 sectors, so the data starts at sector 18.
    ROOT_SECTOR = RESERVED_SECTORS + FAT_COUNT * SECTORS_PER_FAT,
    DATA_SECTOR = ROOT_SECTOR + ROOT_ENTRIES * FLOPPY_DIR_ENTRY_BYTES / FLOPPY_SECTOR_BYTES,
    // (1440 - 18) / 2 gives 711 clusters of 1 KB. They are numbered 2 to 712, well within the 1706
    // entries that five FAT sectors can hold.
    CLUSTER_COUNT = (FLOPPY_720K_SECTORS - DATA_SECTOR) / SECTORS_PER_CLUSTER,
    FAT12_END_OF_CHAIN = 0xFFF,
    // TOS runs the boot sector when its big-endian words add up to this.
    BOOT_EXECUTABLE_SUM = 0x1234,
};

// Every entry carries 2026-01-01 12:00:00 (FAT date and time words).
const uint32_t FIXED_DATE = (2026 - 1980) << 9 | 1 << 5 | 1;
// The hour sits above 11 bits of minutes and two-second steps, so this is 0x6000.
const uint32_t FIXED_TIME = 12 << 11;

struct disk_file {
    uint8_t name[11]; // 8.3, space-padded, as the directory holds it
    // Borrowed from the caller's list, never copied or freed here, so it must stay valid until the
    // image is built.
    const uint8_t* data;
    size_t size;
    // Stays 0 for an empty file, which owns no cluster.
    uint32_t first_cluster;
};

struct disk_folder {
    uint8_t name[11];
    std::vector<disk_file> files;
    uint32_t first_cluster;
    // Clusters of the folder's own entry table, not of the files in it.
    uint32_t clusters;
};

bool fail(char* reason, size_t reason_size, const std::string& text)
{
    floppy_reason(reason, reason_size, text.c_str());
    return false;
}

// "NAME.EXT" into the directory's 11 bytes; false on anything that is not
// 1-8 letters, digits, '_' or '-' with an optional extension of 1-3.
bool name_to_83(const char* begin, const char* end, uint8_t out[11])
{
    memset(out, ' ', 11);
    const char* dot = begin;
    while (dot < end && *dot != '.')
        dot++;
    // "a.prg" has base 1 and extension 3 and becomes "A", seven spaces, "PRG". A name ending in a
    // dot is refused for its empty extension.
    const size_t base = (size_t)(dot - begin);
    const size_t extension = dot < end ? (size_t)(end - dot - 1) : 0;
    if (base < 1 || base > 8 || extension > 3 || (dot < end && extension == 0))
        return false;
    for (const char* p = begin; p < end; p++) {
        if (p == dot)
            continue;
        char c = *p;
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        // A second dot also ends here, because only the first one is skipped above; so do spaces
        // and bytes outside ASCII.
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
        out[p < dot ? (size_t)(p - begin) : 8 + (size_t)(p - dot - 1)] = (uint8_t)c;
    }
    return true;
}

// Rounds up: 0 bytes take 0 clusters, 1 to 1024 take one and 1025 take two.
uint32_t clusters_for(size_t bytes)
{
    return (uint32_t)((bytes + CLUSTER_BYTES - 1) / CLUSTER_BYTES);
}

// Two 12-bit entries share three bytes, and each write keeps the neighbour's half of the middle
// byte, so entries can be set in any order. Cluster 2 starts at byte 3 and cluster 3 at byte 4:
// setting them to 0x003 and 0xFFF gives 03 F0 FF.
void fat_set(uint8_t* fat, uint32_t cluster, uint32_t value)
{
    uint8_t* p = fat + cluster * 3 / 2;
    if (cluster & 1) {
        p[0] = (uint8_t)((p[0] & 0x0F) | (value << 4 & 0xF0));
        p[1] = (uint8_t)(value >> 4);
    } else {
        p[0] = (uint8_t)value;
        p[1] = (uint8_t)((p[1] & 0xF0) | (value >> 8 & 0x0F));
    }
}

// Links consecutive clusters and ends the chain: first 5 with 3 clusters gives 5 to 6, 6 to 7, 7
// to 0xFFF. A count of 0 writes nothing.
void fat_chain(uint8_t* fat, uint32_t first, uint32_t clusters)
{
    for (uint32_t i = 0; i < clusters; i++)
        fat_set(fat, first + i, i + 1 < clusters ? first + i + 1 : (uint32_t)FAT12_END_OF_CHAIN);
}

// Bytes 12 to 21 are not written, so the entry must lie in memory already cleared to zero.
void put_entry(uint8_t* entry, const uint8_t name[11], uint8_t attributes, uint32_t first_cluster, uint32_t size)
{
    memcpy(entry, name, 11);
    entry[11] = attributes;
    floppy_put_le16(entry + 22, FIXED_TIME);
    floppy_put_le16(entry + 24, FIXED_DATE);
    floppy_put_le16(entry + 26, first_cluster);
    floppy_put_le32(entry + 28, size);
}

void put_boot_sector(uint8_t* boot, uint32_t serial)
{
    // A short branch past the parameter block and the filler TOS's own
    // formatter leaves; nothing runs here, the checksum sees to that.
    boot[0] = 0x60;
    // The branch counts from byte 2, so 0x1C lands on 0x1E, just past the last parameter word.
    boot[1] = 0x1C;
    memset(boot + 2, 0x4E, 6);
    // Only the low 24 bits of the serial fit, which is the range floppy_serial_from_name returns.
    boot[8] = (uint8_t)serial;
    boot[9] = (uint8_t)(serial >> 8);
    boot[10] = (uint8_t)(serial >> 16);
    floppy_put_le16(boot + 0x0B, FLOPPY_SECTOR_BYTES);
    boot[0x0D] = SECTORS_PER_CLUSTER;
    floppy_put_le16(boot + 0x0E, RESERVED_SECTORS);
    boot[0x10] = FAT_COUNT;
    floppy_put_le16(boot + 0x11, ROOT_ENTRIES);
    floppy_put_le16(boot + 0x13, FLOPPY_720K_SECTORS);
    boot[0x15] = MEDIA_BYTE;
    floppy_put_le16(boot + 0x16, SECTORS_PER_FAT);
    floppy_put_le16(boot + 0x18, SECTORS_PER_TRACK);
    floppy_put_le16(boot + 0x1A, SIDES);
    floppy_put_le16(boot + 0x1C, 0); // hidden sectors
    // The serial changes the sum, so this check has to follow every other write to the sector.
    // Flipping the lowest bit of the last byte moves the sum by one, enough to miss the magic
    // value.
    uint32_t sum = 0;
    for (size_t i = 0; i < FLOPPY_SECTOR_BYTES; i += 2)
        sum += (uint32_t)boot[i] << 8 | boot[i + 1];
    // The last word is unused on a disk that does not boot by itself.
    if ((sum & 0xFFFF) == BOOT_EXECUTABLE_SUM)
        boot[FLOPPY_SECTOR_BYTES - 1] ^= 1;
}

} // namespace

// Works in two passes: first it sorts, checks and gives out clusters, then it writes. Every
// failure returns before the image is touched. The image must have room for FLOPPY_720K_BYTES.
bool floppy_build_image(const floppy_file_t* files, size_t count, uint32_t serial, uint8_t* image, char* reason,
                        size_t reason_size)
{
    // Sort the paths into the root folder and its subfolders.
    std::vector<disk_file> root_files;
    std::vector<disk_folder> folders;
    for (size_t i = 0; i < count; i++) {
        // A null path becomes an empty one, which name_to_83 refuses for its missing base name.
        const char* path = files[i].path ? files[i].path : "";
        const char* slash = strchr(path, '/');
        disk_file file = {};
        file.data = files[i].data;
        file.size = files[i].size;
        const char* name = slash ? slash + 1 : path;
        if (!name_to_83(name, name + strlen(name), file.name) || strchr(name, '/'))
            return fail(reason, reason_size, std::string("not an 8.3 name of letters and digits: \"") + path + "\"");
        // Checked for each file before any cluster arithmetic, so the later casts of its size to
        // 32 bits lose nothing.
        if (file.size > (size_t)CLUSTER_COUNT * CLUSTER_BYTES)
            return fail(reason, reason_size, std::string("larger than a disk: \"") + path + "\"");
        std::vector<disk_file>* into = &root_files;
        if (slash) {
            uint8_t folder_name[11];
            if (!name_to_83(path, slash, folder_name))
                return fail(reason, reason_size, std::string("not an 8.3 folder name: \"") + path + "\"");
            disk_folder* folder = nullptr;
            for (disk_folder& f : folders)
                if (memcmp(f.name, folder_name, 11) == 0)
                    folder = &f;
            if (!folder) {
                folders.push_back(disk_folder {});
                folder = &folders.back();
                memcpy(folder->name, folder_name, 11);
            }
            // This pointer lives for one round only, because a later push_back on folders may move
            // them all.
            into = &folder->files;
        }
        // Names are compared after conversion to upper case, so "a.prg" and "A.PRG" clash within
        // one folder.
        for (const disk_file& other : *into)
            if (memcmp(other.name, file.name, 11) == 0)
                return fail(reason, reason_size, std::string("named twice: \"") + path + "\"");
        into->push_back(file);
    }
    // Folders and root files share one directory, yet the check above only compares files with
    // files.
    for (const disk_folder& folder : folders)
        for (const disk_file& file : root_files)
            if (memcmp(folder.name, file.name, 11) == 0)
                return fail(reason, reason_size, "a file and a folder with the same name");
    if (folders.size() + root_files.size() > ROOT_ENTRIES)
        return fail(reason, reason_size, "more than 112 names in the root folder");

    // Folders first, each with "." and ".." in front of its files, then the files.
    uint32_t next = 2;
    // Cluster numbers start at 2 because the first two FAT entries are reserved.
    for (disk_folder& folder : folders) {
        folder.first_cluster = next;
        // Thirty files and the two dot entries fill one cluster exactly; a thirty-first file needs
        // a second.
        folder.clusters = clusters_for((folder.files.size() + 2) * FLOPPY_DIR_ENTRY_BYTES);
        next += folder.clusters;
    }
    // An empty file gets cluster 0 and leaves next where it is.
    auto place = [&next](disk_file& file) {
        file.first_cluster = file.size ? next : 0;
        next += clusters_for(file.size);
    };
    for (disk_folder& folder : folders)
        for (disk_file& file : folder.files)
            place(file);
    for (disk_file& file : root_files)
        place(file);
    // next is one past the last cluster given out, so next - 2 is the number in use.
    if (next - 2 > CLUSTER_COUNT) {
        char text[96];
        snprintf(text, sizeof text, "not enough room: %u KB of %u KB", (next - 2) * CLUSTER_BYTES / 1024,
                 CLUSTER_COUNT * CLUSTER_BYTES / 1024);
        return fail(reason, reason_size, text);
    }

    // The zeros are relied on later: they mark free FAT entries and unused directory slots, and
    // fill the tail of each file's last cluster.
    memset(image, 0, FLOPPY_720K_BYTES);
    put_boot_sector(image, serial);
    uint8_t* fat = image + RESERVED_SECTORS * FLOPPY_SECTOR_BYTES;
    // Entry 0 carries the media byte in its low eight bits, here 0xFF9.
    fat_set(fat, 0, 0xF00 | MEDIA_BYTE);
    fat_set(fat, 1, FAT12_END_OF_CHAIN);
    uint8_t* root = image + ROOT_SECTOR * FLOPPY_SECTOR_BYTES;
    // Cluster 2 is the first data sector, so cluster 5 begins at sector 18 + 3 * 2 = 24.
    auto cluster_bytes = [image](uint32_t cluster) {
        return image + (DATA_SECTOR + (size_t)(cluster - 2) * SECTORS_PER_CLUSTER) * FLOPPY_SECTOR_BYTES;
    };
    auto put_file = [&](uint8_t* entry, const disk_file& file) {
        put_entry(entry, file.name, 0, file.first_cluster, (uint32_t)file.size);
        if (file.size) {
            memcpy(cluster_bytes(file.first_cluster), file.data, file.size);
            fat_chain(fat, file.first_cluster, clusters_for(file.size));
        }
    };
    // Counts folders and files together; the limit of ROOT_ENTRIES checked above keeps it inside
    // the root area.
    size_t root_used = 0;
    for (const disk_folder& folder : folders) {
        put_entry(root + root_used++ * FLOPPY_DIR_ENTRY_BYTES, folder.name, FLOPPY_ATTR_FOLDER, folder.first_cluster,
                  0);
        fat_chain(fat, folder.first_cluster, folder.clusters);
        uint8_t* entries = cluster_bytes(folder.first_cluster);
        static const uint8_t dot[11] = {'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        static const uint8_t dot_dot[11] = {'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        put_entry(entries, dot, FLOPPY_ATTR_FOLDER, folder.first_cluster, 0);
        put_entry(entries + FLOPPY_DIR_ENTRY_BYTES, dot_dot, FLOPPY_ATTR_FOLDER, 0, 0); // 0: the root
        for (size_t i = 0; i < folder.files.size(); i++)
            put_file(entries + (i + 2) * FLOPPY_DIR_ENTRY_BYTES, folder.files[i]);
    }
    for (const disk_file& file : root_files)
        put_file(root + root_used++ * FLOPPY_DIR_ENTRY_BYTES, file);
    // The second FAT is a plain copy, so it must come after the last fat_chain call.
    const size_t fat_bytes = SECTORS_PER_FAT * FLOPPY_SECTOR_BYTES;
    memcpy(fat + fat_bytes, fat, fat_bytes);
    return true;
}

bool floppy_write_image(const char* image_path, const floppy_file_t* files, size_t count, uint32_t serial, char* reason,
                        size_t reason_size)
{
    // The image is finished in memory before the file is opened, so a refused list leaves an
    // existing file as it was.
    std::vector<uint8_t> image(FLOPPY_720K_BYTES);
    if (!floppy_build_image(files, count, serial, image.data(), reason, reason_size))
        return false;
    FILE* f = fopen(image_path, "wb");
    if (!f)
        return fail(reason, reason_size, "can't create the image file");
    const bool written = fwrite(image.data(), 1, image.size(), f) == image.size();
    // fclose comes first in the test so that the file is closed even after a short write, before
    // it is removed.
    if (fclose(f) != 0 || !written) {
        remove(image_path);
        return fail(reason, reason_size, "can't write the image file");
    }
    return true;
}

uint32_t floppy_serial_from_name(const char* name)
{
    // FNV-1a, folded to 24 bits.
    uint32_t hash = 2166136261u;
    // The cast keeps bytes above 0x7F from being sign-extended, so the serial is the same whether
    // char is signed or not.
    for (const char* p = name ? name : ""; *p; p++)
        hash = (hash ^ (uint8_t)*p) * 16777619u;
    // The top byte is mixed into the lowest before the mask drops it: 0x12345678 becomes 0x34566A.
    return (hash ^ hash >> 24) & 0xFFFFFF;
}
