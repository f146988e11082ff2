// The reader: round trips through our writer, the AUTO program and its safe
// name, and a table of damaged disks that each give one clear reason.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <functional>
#include <memory>

#include "floppy/floppy.h"
#include "tests/floppy/floppy_test_disk.h"

namespace {

// Checks the floppy reader on images built in memory: listing folders, reading files, choosing the
// program in AUTO, making its name safe and refusing damaged disks. find_auto wraps
// floppy_find_auto_program and copies its outcome into an auto_result, so most tests only build or
// damage an image and compare the fields. Buffers returned by the reader belong to the caller and
// must be released with free, which is why they are held in a bytes_ptr. The damage tests change
// bytes at fixed offsets and depend on the layout of the image that test_demo_image makes.
struct freed {
    void operator()(uint8_t* p) const
    {
        free(p);
    }
};
using bytes_ptr = std::unique_ptr<uint8_t, freed>;

// floppy_find_auto_program on the bytes; the program's bytes, or the reason.
struct auto_result {
    bool found;
    // Stays empty when no program was found, and reason then says why.
    std::vector<uint8_t> bytes;
    std::string name;
    std::string reason;
};

auto_result find_auto(const std::vector<uint8_t>& image)
{
    auto_result result = {};
    floppy_entry_t entry;
    char name[FLOPPY_NAME_BYTES];
    char reason[128] = "";
    size_t size = 0;
    // The pointer takes ownership at once, so the buffer is released on return, after its bytes
    // have been copied into the result.
    bytes_ptr data(floppy_find_auto_program(image.data(), image.size(), &entry, name, &size, reason, sizeof reason));
    result.found = data != nullptr;
    if (data)
        result.bytes.assign(data.get(), data.get() + size);
    result.name = name;
    result.reason = reason;
    return result;
}

TEST(FloppyRead, RoundTripOfFoldersAndFilesOfEverySize)
{
    const std::vector<uint8_t> program = test_program(5000);
    // An exact multiple of the cluster size has no partly used last cluster, the place where a
    // chain is easily read one cluster too far or too short.
    const std::vector<uint8_t> exact(2048, 0xA5); // two whole clusters
    const std::vector<uint8_t> one(1, 0x42);
    std::vector<uint8_t> large(300 * 1024);
    // The pattern moves on by 128 from one 1024-byte cluster to the next (1024 * 13 / 8 = 1664,
    // which is 128 in a byte), so two neighbouring clusters read in the wrong order would show.
    for (size_t i = 0; i < large.size(); i++)
        large[i] = (uint8_t)(i * 13 >> 3);
    const std::vector<floppy_file_t> files = {
        {"AUTO/DEMO.PRG", program.data(), program.size()},
        {"MUSIC.YM", large.data(), large.size()},
        {"DATA/EXACT.BIN", exact.data(), exact.size()},
        {"DATA/ONE", one.data(), one.size()},
        {"DATA/EMPTY.TXT", nullptr, 0},
    };
    const std::vector<uint8_t> image = test_image(files);
    floppy_volume_t volume;
    char reason[128] = "";
    ASSERT_TRUE(floppy_volume_open(&volume, image.data(), image.size(), reason, sizeof reason)) << reason;
    // A 720 KB disk has 1440 sectors. The boot sector, FATs and root folder take 18, and the other
    // 1422 make 711 clusters of two sectors.
    EXPECT_EQ(volume.cluster_count, 711u);

    floppy_entry_t root[8];
    size_t count = 0;
    ASSERT_TRUE(floppy_volume_list(&volume, "", root, 8, &count, reason, sizeof reason)) << reason;
    // Five files give three root entries, because the files in DATA share one folder. DATA is
    // expected ahead of MUSIC.YM although MUSIC.YM comes earlier in the list given to the writer.
    ASSERT_EQ(count, 3u);
    EXPECT_STREQ(root[0].name, "AUTO");
    EXPECT_STREQ(root[1].name, "DATA");
    EXPECT_STREQ(root[2].name, "MUSIC.YM");
    // 0x10 is the FAT attribute bit for a folder.
    EXPECT_TRUE(root[1].attributes & 0x10);

    for (const floppy_file_t& file : files) {
        const std::string path = file.path;
        const size_t slash = path.find('/');
        // A path without a slash lies in the root, which is listed under an empty folder name.
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        floppy_entry_t entries[8];
        // Folder names compare without regard to case.
        const std::string asked = folder == "DATA" ? "data" : folder;
        ASSERT_TRUE(floppy_volume_list(&volume, asked.c_str(), entries, 8, &count, reason, sizeof reason)) << reason;
        const floppy_entry_t* entry = nullptr;
        for (size_t i = 0; i < count; i++)
            if (name == entries[i].name)
                entry = &entries[i];
        ASSERT_NE(entry, nullptr) << path;
        size_t size = 0;
        bytes_ptr data(floppy_volume_read(&volume, entry, &size, reason, sizeof reason));
        // This covers the empty file too: it must come back as a non-null buffer with size 0,
        // since null means failure.
        ASSERT_NE(data, nullptr) << path << ": " << reason;
        ASSERT_EQ(size, file.size) << path;
        // The empty file has a null data pointer, which must not be passed to memcmp, so the size
        // is tested first.
        EXPECT_TRUE(size == 0 || memcmp(data.get(), file.data, size) == 0) << path;
    }
    // A listing stops at the capacity it is given; a folder is not read as a file.
    ASSERT_TRUE(floppy_volume_list(&volume, "DATA", root, 2, &count, reason, sizeof reason));
    // DATA holds three files. The listing with room for two still succeeds and reports the two it
    // stored.
    EXPECT_EQ(count, 2u);
    size_t size = 0;
    // The listing of DATA overwrote the start of root, so the root is listed again before root[1]
    // is used as the DATA folder. It also shows that the reason may be left out.
    ASSERT_TRUE(floppy_volume_list(&volume, "", root, 8, &count, nullptr, 0));
    EXPECT_EQ(floppy_volume_read(&volume, &root[1], &size, reason, sizeof reason), nullptr);
    EXPECT_FALSE(floppy_volume_list(&volume, "MUSIC.YM", root, 8, &count, reason, sizeof reason))
        << "a file is no folder";
    EXPECT_STREQ(reason, "no such folder");
}

TEST(FloppyRead, TakesTheFirstPrgOfAutoBeforeTosAndTtp)
{
    const std::vector<uint8_t> tos = test_program(100, 1);
    const std::vector<uint8_t> first = test_program(200, 2);
    const std::vector<uint8_t> second = test_program(300, 3);
    const std::vector<uint8_t> data(50, 9);
    // A null expected pointer marks a disk on which no program may be found. The programs differ
    // in length, so the bytes returned show which one was taken.
    struct {
        std::vector<floppy_file_t> files;
        const std::vector<uint8_t>* expected;
        const char* name;
        const char* why;
    } cases[] = {
        {{{"AUTO/A.TOS", tos.data(), tos.size()},
          {"AUTO/B.PRG", first.data(), first.size()},
          {"AUTO/C.PRG", second.data(), second.size()}},
         &first,
         "B.PRG",
         "TOS starts .PRG files, in folder order"},
        {{{"AUTO/READ.ME", data.data(), data.size()}, {"AUTO/TOOL.TTP", second.data(), second.size()}},
         &second,
         "TOOL.TTP",
         "a .TTP when there is no .PRG"},
        {{{"AUTO/X-1.PRG", first.data(), first.size()}}, &first, "X_1.PRG", "'-' is made safe"},
        {{{"AUTO/demo.prg", tos.data(), tos.size()}}, &tos, "DEMO.PRG", "written upper-case"},
        {{{"PROG.PRG", tos.data(), tos.size()}, {"AUTO/INFO.TXT", data.data(), data.size()}},
         nullptr,
         "",
         "a program outside AUTO is not started"},
    };
    for (const auto& c : cases) {
        const auto_result result = find_auto(test_image(c.files));
        // The reason is printed with a failure here, as it tells why the reader turned down a disk
        // it should have accepted.
        EXPECT_EQ(result.found, c.expected != nullptr) << c.why << ": " << result.reason;
        if (c.expected)
            EXPECT_EQ(result.bytes, *c.expected) << c.why;
        else
            EXPECT_EQ(result.reason, "no program in its AUTO folder") << c.why;
        EXPECT_EQ(result.name, c.name) << c.why;
    }
}

TEST(FloppyRead, SafeNameKeepsLettersDigitsAndUnderscoreOnly)
{
    // Stored names a hostile disk may hold, written straight into the entry.
    struct {
        // A folder entry stores eight characters of name and three of extension, padded with
        // spaces and without a dot. The twelfth byte is the literal's own terminator.
        const char stored[12];
        // Padding at the end is dropped, small letters become capitals and other characters turn
        // into underscores: "A/B\C:" gives A_B_C_. A name with nothing left becomes a single
        // underscore.
        const char* safe;
    } cases[] = {
        {"../..   PRG", "_____.PRG"}, {"A/B\\C:  PRG", "A_B_C_.PRG"},    {"        PRG", "_.PRG"},
        {"demo    prg", "DEMO.PRG"},  {"\xe9T\x01*    PRG", "_T__.PRG"}, {".       PRG", "_.PRG"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> image = test_demo_image();
        // The folder's first two entries of 32 bytes are "." and "..", so the program's entry
        // starts at 64. Copying 11 bytes leaves the attributes, start cluster and size behind the
        // name as they were.
        memcpy(&image[TEST_DATA_OFFSET + 64], c.stored, 11);
        const auto_result result = find_auto(image);
        EXPECT_TRUE(result.found) << c.safe << ": " << result.reason;
        EXPECT_EQ(result.name, c.safe);
    }
}

// The usual disk with one thing broken; the reason must name it.
TEST(FloppyRead, DamagedDisksGiveOneClearReason)
{
    // AUTO is the first entry of the root. Within an entry the extension is at offset 8, the
    // attributes at 11, the start cluster at 26 and the size at 28, which are the offsets the rows
    // below add.
    const size_t auto_entry = TEST_ROOT_OFFSET;
    // The AUTO folder occupies cluster 2, the first of the data area, and the program's chain
    // starts at cluster 3. A link from 4 back to 3 is therefore a loop in the program, while
    // changing cluster 2 damages the folder.
    const size_t program_entry = TEST_DATA_OFFSET + 64;
    struct {
        // Changes one healthy image in place; most rows alter a single field. Clusters count from
        // 2, so 711 of them end at 712, and a link to 713 is the first to leave the disk. A FAT of
        // one sector holds 512 * 8 / 12 = 341 entries, too few for these clusters.
        std::function<void(std::vector<uint8_t>&)> damage;
        // Only a part of the reader's message, so the words around it may change without breaking
        // the row.
        const char* reason;
        const char* why;
    } cases[] = {
        {[](auto& d) { d.resize(100); }, "not an Atari floppy image", "shorter than a boot sector"},
        {[](auto& d) { d.resize(600); }, "image shorter than its file system", "cut after the boot sector"},
        {[](auto& d) { d.resize(FLOPPY_720K_BYTES - 512); }, "image shorter than its file system", "one sector short"},
        {[](auto& d) { d.resize(FLOPPY_MAX_IMAGE_BYTES + 1); }, "larger than 2 MB", "larger than any floppy"},
        {[](auto& d) { test_put_le16(d, 0x0B, 0); }, "bad sector size", "zero bytes per sector"},
        {[](auto& d) { test_put_le16(d, 0x0B, 500); }, "bad sector size", "500 bytes per sector"},
        {[](auto& d) { test_put_le16(d, 0x0B, 8192); }, "bad sector size", "8 KB sectors"},
        {[](auto& d) { d[0x0D] = 0; }, "bad parameter block", "zero sectors per cluster"},
        {[](auto& d) { d[0x0D] = 3; }, "bad parameter block", "three sectors per cluster"},
        {[](auto& d) { d[0x10] = 0; }, "bad parameter block", "no FAT"},
        {[](auto& d) { test_put_le16(d, 0x0E, 0); }, "bad parameter block", "no reserved sector"},
        {[](auto& d) { test_put_le16(d, 0x11, 0); }, "bad parameter block", "no root entries"},
        {[](auto& d) { test_put_le16(d, 0x13, 0); }, "bad parameter block", "zero sectors"},
        {[](auto& d) { test_put_le16(d, 0x16, 0); }, "bad parameter block", "zero sectors per FAT"},
        {[](auto& d) { test_put_le16(d, 0x13, 2880); }, "image shorter than its file system", "says 1.44 MB"},
        {[](auto& d) { test_put_le16(d, 0x13, 18); }, "no room for files", "no data sectors"},
        {[](auto& d) { test_put_le16(d, 0x11, 0xFFF0); }, "no room for files", "a root folder over the disk"},
        {[](auto& d) { test_put_le16(d, 0x16, 1); }, "too small for the disk", "a FAT for 341 clusters"},
        {[](auto& d) { d[0x0D] = 1, test_put_le16(d, 0x0B, 128), test_put_le16(d, 0x13, 5760); },
         "not a FAT12 file system", "5331 clusters of 128 bytes"},
        {[](auto& d) { test_fat_set(d, 4, 3); }, "a chain loops", "cluster loop in the program"},
        {[](auto& d) { test_fat_set(d, 4, 4); }, "a chain loops", "a cluster pointing at itself"},
        {[](auto& d) { test_fat_set(d, 4, 713); }, "a chain leaves the disk", "chain past the last cluster"},
        {[](auto& d) { test_fat_set(d, 4, 0xFF0); }, "a chain leaves the disk", "reserved cluster value"},
        {[](auto& d) { test_fat_set(d, 4, 0); }, "a chain reaches a free cluster", "chain into a free cluster"},
        {[](auto& d) { test_fat_set(d, 4, 1); }, "a chain reaches a free cluster", "chain into cluster 1"},
        {[](auto& d) { test_fat_set(d, 4, 0xFF7); }, "a chain reaches a bad cluster", "chain into a bad cluster"},
        {[program_entry](auto& d) { test_put_le32(d, program_entry + 28, 5000); }, "a file is longer than its chain",
         "file size bigger than its chain"},
        {[program_entry](auto& d) { test_put_le32(d, program_entry + 28, 0xFFFFFFFF); }, "larger than the disk",
         "a 4 GB file"},
        {[program_entry](auto& d) { test_put_le16(d, program_entry + 26, 0); }, "a chain reaches a free cluster",
         "a program starting at no cluster"},
        {[program_entry](auto& d) { test_put_le16(d, program_entry + 26, 0xFFFF); }, "a file is longer than its chain",
         "a program starting at an end marker"},
        {[](auto& d) { test_fat_set(d, 2, 2); }, "a chain loops", "the AUTO folder loops"},
        {[](auto& d) { test_fat_set(d, 2, 900); }, "a chain leaves the disk", "the AUTO folder leaves the disk"},
        {[auto_entry](auto& d) { test_put_le16(d, auto_entry + 26, 0); }, "starts at no cluster", "AUTO at 0"},
        {[auto_entry](auto& d) { d[auto_entry + 3] = 'X'; }, "no AUTO folder", "a folder AUTX"},
        {[auto_entry](auto& d) { d[auto_entry + 11] = 0; }, "no AUTO folder", "AUTO a file, not a folder"},
        {[auto_entry](auto& d) { d[auto_entry] = 0xE5; }, "no AUTO folder", "AUTO deleted"},
        {[auto_entry](auto& d) { d[auto_entry] = 0; }, "no AUTO folder", "an empty root"},
        {[program_entry](auto& d) { memcpy(&d[program_entry + 8], "DAT", 3); }, "no program in its AUTO folder",
         "only a data file in AUTO"},
        {[program_entry](auto& d) { d[program_entry + 11] = 0x10; }, "no program in its AUTO folder",
         "DEMO.PRG a folder"},
        {[](auto& d) { d[TEST_DATA_OFFSET + TEST_CLUSTER_BYTES + 1] = 0x1B; }, "not a GEMDOS program",
         "no 0x601A header"},
        {[program_entry](auto& d) { test_put_le32(d, program_entry + 28, 20); }, "not a GEMDOS program",
         "shorter than a program header"},
        // Names without an end: every entry of the root used, none of them
        // AUTO and none ending the folder; the reader stops at its 112th.
        {[](auto& d) { memset(&d[TEST_ROOT_OFFSET], 'N', 112 * 32); }, "no AUTO folder", "a root without an end"},
        // The same in AUTO: 32 entries filling its cluster, none a program.
        {[](auto& d) { memset(&d[TEST_DATA_OFFSET + 64], 'N', 30 * 32); }, "no program in its AUTO folder",
         "AUTO without an end"},
    };
    for (const auto& c : cases) {
        // Built anew for each row, so one row's damage can't reach the next and hide behind an
        // earlier reason.
        std::vector<uint8_t> image = test_demo_image();
        c.damage(image);
        const auto_result result = find_auto(image);
        EXPECT_FALSE(result.found) << c.why;
        // A refusal alone is not enough: a disk turned down for a different fault than the one
        // planted fails here.
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << c.why << ": \"" << result.reason << "\"";
    }
}

TEST(FloppyRead, ReasonsAreCutToTheirBufferAndMayBeLeftOut)
{
    std::vector<uint8_t> image = test_demo_image();
    // A sector size of zero makes the open fail, which is the simplest way to get a reason
    // written.
    test_put_le16(image, 0x0B, 0);
    floppy_volume_t volume;
    char reason[8];
    // Filled with a letter first, so that a missing terminator would show up instead of being
    // covered by a zero that was already there.
    memset(reason, 'x', sizeof reason);
    EXPECT_FALSE(floppy_volume_open(&volume, image.data(), image.size(), reason, sizeof reason));
    // Eight bytes hold seven characters and the terminator, so the message is cut after "not an"
    // and its space.
    EXPECT_STREQ(reason, "not an ");
    // With a null buffer of size 0 the call must still fail in the ordinary way, only without a
    // message.
    EXPECT_FALSE(floppy_volume_open(&volume, image.data(), image.size(), nullptr, 0));
}

} // namespace
