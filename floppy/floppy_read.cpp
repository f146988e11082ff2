// The FAT12 reader: parameter block, folders and cluster chains, each step
// checked against the image's bounds before it is taken.
#include <stdlib.h>
#include <string.h>

#include "floppy/floppy.h"
#include "floppy/floppy_internal.h"

namespace {

// The highest cluster number accepted is 4085 (0xFF5), so neither marker can be mistaken for a
// real cluster.
enum {
    FAT12_BAD_CLUSTER = 0xFF7,
    FAT12_FIRST_END = 0xFF8, // this and above end a chain
};

// Returns false so that a bool function can report and leave in one statement; functions returning
// a pointer call it and then return null themselves.
bool fail(char* reason, size_t reason_size, const char* text)
{
    floppy_reason(reason, reason_size, text);
    return false;
}

// value & (value - 1) clears the lowest set bit, which leaves nothing when there was just one.
// Zero needs its own test.
bool power_of_two(uint32_t value)
{
    return value && (value & (value - 1)) == 0;
}

uint32_t fat_entry(const floppy_volume_t* volume, uint32_t cluster)
{
    // floppy_volume_open made sure the FAT holds every cluster's entry.
    const uint8_t* p = volume->image + volume->fat_offset + cluster * 3 / 2;
    // Two 12-bit entries share three bytes. Cluster 4 starts at byte 6 and takes the low 12 bits
    // of the pair; cluster 5 starts at byte 7 and takes the high 12 bits.
    const uint32_t pair = floppy_le16(p);
    return cluster & 1 ? pair >> 4 : pair & 0xFFF;
}

// Follows a chain from `first` for at most `wanted` clusters (or to its
// end), calling visit(cluster bytes) for each. Each cluster may be visited
// once: a second visit is a loop. The chain ending early is the caller's to
// judge from *visited.
template <typename Visit>
bool walk_chain(const floppy_volume_t* volume, uint32_t first, uint32_t wanted, uint32_t* visited, Visit visit,
                char* reason, size_t reason_size)
{
    // One bit per cluster number, counting the unused numbers 0 and 1.
    uint8_t seen[(FLOPPY_FAT12_MAX_CLUSTERS + 2 + 7) / 8] = {};
    uint32_t cluster = first;
    *visited = 0;
    // The walk stops once it has enough clusters, so whatever the chain holds after that is not
    // judged.
    while (*visited < wanted) {
        if (cluster >= FAT12_FIRST_END)
            return true;
        // The range test below would refuse this value too; testing it first gives the more exact
        // reason.
        if (cluster == FAT12_BAD_CLUSTER)
            return fail(reason, reason_size, "damaged file allocation table: a chain reaches a bad cluster");
        if (cluster < 2)
            return fail(reason, reason_size, "damaged file allocation table: a chain reaches a free cluster");
        // Numbers start at 2, so N clusters end at N + 1. This test also keeps the index into seen
        // within its array, so it must come before the loop test.
        if (cluster > volume->cluster_count + 1)
            return fail(reason, reason_size, "damaged file allocation table: a chain leaves the disk");
        if (seen[cluster / 8] & 1 << (cluster % 8))
            return fail(reason, reason_size, "damaged file allocation table: a chain loops");
        seen[cluster / 8] |= (uint8_t)(1 << (cluster % 8));
        const size_t offset = volume->data_offset + (size_t)(cluster - 2) * volume->cluster_bytes;
        if (offset + volume->cluster_bytes > volume->image_size) // kept out by floppy_volume_open; checked anyway
            return fail(reason, reason_size, "damaged file allocation table: a chain leaves the image");
        visit(volume->image + offset);
        ++*visited;
        cluster = fat_entry(volume, cluster);
    }
    return true;
}

// The bytes of a folder: the root's fixed area, or a subfolder's clusters
// copied into a malloc'd buffer (*owned).
bool folder_bytes(const floppy_volume_t* volume, const floppy_entry_t* folder, const uint8_t** bytes, size_t* size,
                  uint8_t** owned, char* reason, size_t reason_size)
{
    *owned = nullptr;
    // Cluster 0 stands for the root here, which is why find_folder refuses a subfolder that claims
    // to start there.
    if (!folder || folder->first_cluster == 0) {
        *bytes = volume->image + volume->root_offset;
        *size = (size_t)volume->root_entries * FLOPPY_DIR_ENTRY_BYTES;
        return true;
    }
    // The first walk only counts and checks the clusters, so the buffer can be allocated at its
    // exact size. The entry's size field is not consulted.
    uint32_t clusters = 0;
    const uint32_t all = volume->cluster_count;
    if (!walk_chain(
            volume, folder->first_cluster, all, &clusters, [](const uint8_t*) {}, reason, reason_size))
        return false;
    // The extra byte keeps the request above zero when the chain ends at once, since malloc(0) may
    // return null and look like a lack of memory.
    uint8_t* copy = (uint8_t*)malloc((size_t)clusters * volume->cluster_bytes + 1);
    if (!copy)
        return fail(reason, reason_size, "out of memory");
    size_t at = 0;
    // The result can be ignored because the first walk already passed over the same clusters. The
    // limit is passed by value, so resetting the counter, which is the same variable, does not
    // disturb it.
    walk_chain(
        volume, folder->first_cluster, clusters, &clusters,
        [&](const uint8_t* cluster) {
            memcpy(copy + at, cluster, volume->cluster_bytes);
            at += volume->cluster_bytes;
        },
        reason, reason_size);
    *bytes = *owned = copy;
    *size = at;
    return true;
}

// Turns the padded 11-byte name into text: "GAME    PRG" becomes "GAME.PRG". The longest result is
// 8 + 1 + 3 characters and the terminator, exactly FLOPPY_NAME_BYTES.
void entry_from_bytes(const uint8_t* raw, floppy_entry_t* entry)
{
    size_t n = 0;
    // Only trailing spaces are dropped; a space inside the name stays.
    size_t base = 8;
    while (base > 0 && raw[base - 1] == ' ')
        base--;
    for (size_t i = 0; i < base; i++)
        entry->name[n++] = (char)raw[i];
    size_t extension = 3;
    while (extension > 0 && raw[8 + extension - 1] == ' ')
        extension--;
    if (extension) {
        entry->name[n++] = '.';
        for (size_t i = 0; i < extension; i++)
            entry->name[n++] = (char)raw[8 + i];
    }
    entry->name[n] = 0;
    // A NUL inside a stored name would cut it; the reader never trusts the
    // text beyond comparing it.
    for (size_t i = 0; i < n; i++)
        if (!entry->name[i])
            entry->name[i] = '?';
    entry->attributes = raw[11];
    entry->first_cluster = (uint16_t)floppy_le16(raw + 26);
    entry->size = floppy_le32(raw + 28);
}

// Lists the entries of folder bytes (see floppy_volume_list).
size_t list_entries(const uint8_t* bytes, size_t size, floppy_entry_t* entries, size_t capacity)
{
    size_t count = 0;
    // Reaching capacity ends the list without an error, and a tail shorter than one entry is not
    // read.
    for (size_t at = 0; at + FLOPPY_DIR_ENTRY_BYTES <= size && count < capacity; at += FLOPPY_DIR_ENTRY_BYTES) {
        const uint8_t* raw = bytes + at;
        if (raw[0] == 0x00)
            break; // the end of the folder
        // 0xE5 in the first byte marks a deleted entry.
        if (raw[0] == 0xE5 || (raw[11] & 0x3F) == FLOPPY_ATTR_LONG_NAME || (raw[11] & FLOPPY_ATTR_VOLUME))
            continue;
        // Compared as raw, space-padded bytes, before any trimming. Leaving these two out keeps a
        // folder from listing itself or its parent.
        if (memcmp(raw, ".          ", 11) == 0 || memcmp(raw, "..         ", 11) == 0)
            continue;
        entry_from_bytes(raw, &entries[count++]);
    }
    return count;
}

// Folds only ASCII a-z, so the result does not depend on the locale. Names of different length
// differ where one has its terminator and the other a character.
bool same_name(const char* a, const char* b)
{
    for (;; a++, b++) {
        char x = *a >= 'a' && *a <= 'z' ? (char)(*a - 'a' + 'A') : *a;
        char y = *b >= 'a' && *b <= 'z' ? (char)(*b - 'a' + 'A') : *b;
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

// Finds a folder of the root by name; `missing` is the reason when there is none.
bool find_folder(const floppy_volume_t* volume, const char* name, floppy_entry_t* folder, const char* missing,
                 char* reason, size_t reason_size)
{
    // floppy_volume_open refuses a root of no entries, so the request is never for zero bytes.
    floppy_entry_t* root = (floppy_entry_t*)malloc(volume->root_entries * sizeof(floppy_entry_t));
    if (!root)
        return fail(reason, reason_size, "out of memory");
    const size_t count =
        list_entries(volume->image + volume->root_offset, (size_t)volume->root_entries * FLOPPY_DIR_ENTRY_BYTES, root,
                     volume->root_entries);
    bool found = false;
    for (size_t i = 0; i < count && !found; i++) {
        // An ordinary file with the wanted name is passed over, and the first matching folder
        // wins.
        if ((root[i].attributes & FLOPPY_ATTR_FOLDER) && same_name(root[i].name, name)) {
            *folder = root[i];
            found = true;
        }
    }
    free(root);
    if (!found)
        return fail(reason, reason_size, missing);
    // folder_bytes would read cluster 0 as the root and list the wrong folder.
    if (folder->first_cluster == 0)
        return fail(reason, reason_size, "damaged folder: it starts at no cluster");
    return true;
}

} // namespace

// The other reader functions compute offsets without repeating these checks, so a volume must come
// from a successful call. The fields are filled only after the last check; a failure leaves them
// all zero.
bool floppy_volume_open(floppy_volume_t* volume, const uint8_t* image, size_t image_size, char* reason,
                        size_t reason_size)
{
    memset(volume, 0, sizeof *volume);
    if (image_size < FLOPPY_SECTOR_BYTES)
        return fail(reason, reason_size, "not an Atari floppy image: shorter than a boot sector");
    if (image_size > FLOPPY_MAX_IMAGE_BYTES)
        return fail(reason, reason_size, "not an Atari floppy image: larger than 2 MB");
    // The fields are little-endian and some sit at odd offsets, so they are put together from
    // single bytes.
    const uint32_t bytes_per_sector = floppy_le16(image + 0x0B);
    const uint32_t sectors_per_cluster = image[0x0D];
    const uint32_t reserved = floppy_le16(image + 0x0E);
    const uint32_t fats = image[0x10];
    const uint32_t root_entries = floppy_le16(image + 0x11);
    const uint32_t sectors = floppy_le16(image + 0x13);
    const uint32_t sectors_per_fat = floppy_le16(image + 0x16);
    if (!power_of_two(bytes_per_sector) || bytes_per_sector < 128 || bytes_per_sector > 4096)
        return fail(reason, reason_size, "not an Atari floppy image: bad sector size");
    if (!power_of_two(sectors_per_cluster) || reserved == 0 || fats == 0 || root_entries == 0 || sectors == 0 ||
        sectors_per_fat == 0)
        return fail(reason, reason_size, "not an Atari floppy image: bad parameter block");
    // Rounds up to whole sectors: 112 entries take 3584 bytes, exactly 7 sectors of 512, while 113
    // would take 8.
    const uint32_t root_sectors = (root_entries * FLOPPY_DIR_ENTRY_BYTES + bytes_per_sector - 1) / bytes_per_sector;
    const uint32_t data_sector = reserved + fats * sectors_per_fat + root_sectors;
    // Also keeps the subtraction for cluster_count from wrapping below zero.
    if (data_sector >= sectors)
        return fail(reason, reason_size, "not an Atari floppy image: no room for files");
    // A longer image is accepted; the extra bytes belong to no cluster.
    if ((size_t)sectors * bytes_per_sector > image_size)
        return fail(reason, reason_size, "image shorter than its file system");
    // Sectors left over after the last whole cluster are not counted. With 1440 sectors, data from
    // sector 18 and 2 sectors per cluster, this gives 1422 / 2 = 711.
    const uint32_t cluster_count = (sectors - data_sector) / sectors_per_cluster;
    if (cluster_count == 0 || cluster_count > FLOPPY_FAT12_MAX_CLUSTERS)
        return fail(reason, reason_size, "not an Atari floppy image: not a FAT12 file system");
    const uint32_t fat_bytes = sectors_per_fat * bytes_per_sector;
    // The two extra entries are the reserved numbers 0 and 1. For 711 clusters the sum is 713 * 3
    // / 2 + 1 = 1070 bytes, which covers the two bytes that fat_entry reads at 1068 for cluster
    // 712.
    if ((cluster_count + 2) * 3 / 2 + 1 > fat_bytes) // the last entry's two bytes
        return fail(reason, reason_size, "damaged file allocation table: too small for the disk");
    volume->image = image;
    volume->image_size = image_size;
    volume->bytes_per_sector = bytes_per_sector;
    volume->sectors_per_cluster = sectors_per_cluster;
    volume->cluster_bytes = bytes_per_sector * sectors_per_cluster;
    volume->fat_offset = reserved * bytes_per_sector;
    volume->fat_bytes = fat_bytes;
    // The root folder follows all the FAT copies, not just the first.
    volume->root_offset = (reserved + fats * sectors_per_fat) * bytes_per_sector;
    volume->root_entries = root_entries;
    volume->data_offset = data_sector * bytes_per_sector;
    volume->cluster_count = cluster_count;
    return true;
}

bool floppy_volume_list(const floppy_volume_t* volume, const char* folder, floppy_entry_t* entries, size_t capacity,
                        size_t* count, char* reason, size_t reason_size)
{
    *count = 0;
    floppy_entry_t folder_entry = {};
    // A null or empty folder name skips the search and leads to the root below.
    if (folder && *folder && !find_folder(volume, folder, &folder_entry, "no such folder", reason, reason_size))
        return false;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    uint8_t* owned = nullptr;
    if (!folder_bytes(volume, folder && *folder ? &folder_entry : nullptr, &bytes, &size, &owned, reason, reason_size))
        return false;
    *count = list_entries(bytes, size, entries, capacity);
    // Null for the root, whose bytes lie in the image itself; free then does nothing.
    free(owned);
    return true;
}

uint8_t* floppy_volume_read(const floppy_volume_t* volume, const floppy_entry_t* entry, size_t* size, char* reason,
                            size_t reason_size)
{
    *size = 0;
    if (entry->attributes & FLOPPY_ATTR_FOLDER) {
        fail(reason, reason_size, "a folder, not a file");
        return nullptr;
    }
    // A size no chain on this disk can hold is refused before anything is
    // allocated.
    if ((uint64_t)entry->size > (uint64_t)volume->cluster_count * volume->cluster_bytes) {
        fail(reason, reason_size, "damaged file: larger than the disk");
        return nullptr;
    }
    // Rounds up: 1025 bytes in clusters of 1024 need 2. The size check above also keeps this sum
    // from overflowing.
    const uint32_t wanted = (uint32_t)((entry->size + volume->cluster_bytes - 1) / volume->cluster_bytes);
    // Room for whole clusters, because the copy below does not cut the last one to the file's
    // size.
    uint8_t* data = (uint8_t*)malloc((size_t)wanted * volume->cluster_bytes + 1);
    if (!data) {
        fail(reason, reason_size, "out of memory");
        return nullptr;
    }
    // An empty file needs no chain, so its first cluster is not looked at.
    if (wanted == 0)
        return data;
    size_t at = 0;
    uint32_t visited = 0;
    const bool walked = walk_chain(
        volume, entry->first_cluster, wanted, &visited,
        [&](const uint8_t* cluster) {
            memcpy(data + at, cluster, volume->cluster_bytes);
            at += volume->cluster_bytes;
        },
        reason, reason_size);
    // A failed walk has already written its reason; a chain that merely ended early counts as a
    // successful walk and needs one here.
    if (!walked || visited < wanted) {
        if (walked)
            fail(reason, reason_size, "damaged file allocation table: a file is longer than its chain");
        free(data);
        return nullptr;
    }
    *size = entry->size;
    return data;
}

// On failure the size is 0 and safe_name is empty, but entry may already hold the program that was
// chosen.
uint8_t* floppy_find_auto_program(const uint8_t* image, size_t image_size, floppy_entry_t* entry,
                                  char safe_name[FLOPPY_NAME_BYTES], size_t* size, char* reason, size_t reason_size)
{
    *size = 0;
    safe_name[0] = 0;
    floppy_volume_t volume;
    if (!floppy_volume_open(&volume, image, image_size, reason, reason_size))
        return nullptr;
    floppy_entry_t folder = {};
    if (!find_folder(&volume, "AUTO", &folder, "no AUTO folder", reason, reason_size))
        return nullptr;
    const uint8_t* bytes = nullptr;
    size_t bytes_size = 0;
    uint8_t* owned = nullptr;
    if (!folder_bytes(&volume, &folder, &bytes, &bytes_size, &owned, reason, reason_size))
        return nullptr;
    // One more than the folder can hold, so the list is not cut short and an empty folder does not
    // ask for zero bytes.
    const size_t capacity = bytes_size / FLOPPY_DIR_ENTRY_BYTES + 1;
    floppy_entry_t* entries = (floppy_entry_t*)malloc(capacity * sizeof(floppy_entry_t));
    if (!entries) {
        free(owned);
        fail(reason, reason_size, "out of memory");
        return nullptr;
    }
    const size_t count = list_entries(bytes, bytes_size, entries, capacity);
    // The listed entries are copies, so the folder's bytes are no longer needed.
    free(owned);
    // TOS starts the *.PRG files of AUTO; a .TOS or .TTP is taken only when
    // there is no .PRG.
    const floppy_entry_t* program = nullptr;
    // Each pass goes through the whole folder in stored order, so a .PRG wins even when a .TOS
    // stands before it.
    for (int pass = 0; pass < 2 && !program; pass++) {
        for (size_t i = 0; i < count && !program; i++) {
            const char* dot = strrchr(entries[i].name, '.');
            if (!dot || (entries[i].attributes & FLOPPY_ATTR_FOLDER))
                continue;
            if (pass == 0 ? same_name(dot + 1, "PRG") : same_name(dot + 1, "TOS") || same_name(dot + 1, "TTP"))
                program = &entries[i];
        }
    }
    if (!program) {
        free(entries);
        fail(reason, reason_size, "no program in its AUTO folder");
        return nullptr;
    }
    *entry = *program;
    // program points into this array, so the copy above has to come first.
    free(entries);

    uint8_t* data = floppy_volume_read(&volume, entry, size, reason, reason_size);
    if (!data)
        return nullptr;
    // 28 bytes is the length of a GEMDOS program header. Its magic number is big-endian, so 0x60
    // comes first.
    if (*size < 28 || data[0] != 0x60 || data[1] != 0x1A) {
        free(data);
        *size = 0;
        fail(reason, reason_size, "the program in its AUTO folder is not a GEMDOS program");
        return nullptr;
    }

    // The safe name: letters, digits and '_' of the stored 8.3 name.
    size_t n = 0;
    // Not null, since only a name with a dot could be chosen above.
    const char* dot = strrchr(entry->name, '.');
    // Other characters become '_': "my-game.prg" gives "MY_GAME.PRG".
    for (const char* p = entry->name; p < dot && n < 8; p++) {
        char c = *p >= 'a' && *p <= 'z' ? (char)(*p - 'a' + 'A') : *p;
        safe_name[n++] = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    }
    // A stored name of only spaces before its extension reads as ".PRG" and becomes "_.PRG".
    if (n == 0)
        safe_name[n++] = '_';
    safe_name[n++] = '.';
    // The extension matched PRG, TOS or TTP above, so it needs only upper-casing. With at most 8 +
    // 1 + 3 characters and the terminator, the result fits safe_name.
    for (const char* p = dot + 1; *p; p++)
        safe_name[n++] = *p >= 'a' && *p <= 'z' ? (char)(*p - 'a' + 'A') : *p;
    safe_name[n] = 0;
    return data;
}
