// The writer: the boot sector and layout TOS expects, reproducible bytes,
// and refusals of what cannot go on a disk.
#include <gtest/gtest.h>

#include <string.h>

#include "floppy/floppy.h"
#include "tests/floppy/floppy_test_disk.h"

namespace {

uint32_t le16(const std::vector<uint8_t>& image, size_t offset)
{
    return (uint32_t)image[offset] | (uint32_t)image[offset + 1] << 8;
}

uint32_t le32(const std::vector<uint8_t>& image, size_t offset)
{
    return le16(image, offset) | le16(image, offset + 2) << 16;
}

// The boot sector's big-endian words added up, as TOS adds them.
uint32_t boot_sum(const std::vector<uint8_t>& image)
{
    uint32_t sum = 0;
    // 256 words of at most 0xFFFF cannot overflow 32 bits, so masking once at the end gives the
    // 16-bit sum.
    for (size_t i = 0; i < 512; i += 2)
        sum += (uint32_t)image[i] << 8 | image[i + 1];
    return sum & 0xFFFF;
}

TEST(FloppyWrite, BootSectorIsTheAtariDoubleSidedLayoutAndNotExecutable)
{
    const std::vector<uint8_t> image = test_demo_image();
    // 1440 sectors of 512 bytes. ASSERT, because the checks below index into the image.
    ASSERT_EQ(image.size(), 737280u);
    struct {
        size_t offset;
        // The field's width: 1 is read as a single byte, while the others go through le16.
        int bytes;
        uint32_t value;
        const char* field;
    } fields[] = {
        {0x0B, 2, 512, "bytes per sector"}, {0x0D, 1, 2, "sectors per cluster"},
        {0x0E, 2, 1, "reserved sectors"},   {0x10, 1, 2, "FATs"},
        {0x11, 2, 112, "root entries"},     {0x13, 2, 1440, "sectors"},
        {0x15, 1, 0xF9, "media byte"},      {0x16, 2, 5, "sectors per FAT"},
        {0x18, 2, 9, "sectors per track"},  {0x1A, 2, 2, "sides"},
        {0x1C, 2, 0, "hidden sectors"},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.bytes == 1 ? image[f.offset] : le16(image, f.offset), f.value) << f.field;
    // The 24-bit serial number at offset 8, low byte first.
    EXPECT_EQ(image[8] | image[9] << 8 | image[10] << 16, 0x123456);
    // TOS runs a boot sector whose big-endian words add up to 0x1234.
    EXPECT_NE(boot_sum(image), 0x1234u);
}

TEST(FloppyWrite, TheSerialThatWouldMakeTheBootSectorExecutableDoesNot)
{
    // The serial's first two bytes form the word at offset 8: pick them so
    // that, left alone, the words would add up to 0x1234.
    std::vector<uint8_t> image(FLOPPY_720K_BYTES);
    // With serial 0 the word at offset 8 adds nothing, so this sum is that of the other words.
    ASSERT_TRUE(floppy_build_image(nullptr, 0, 0, image.data(), nullptr, 0));
    // The amount missing to reach 0x1234, taken modulo 65536 so that a sum already above it works
    // too.
    const uint32_t word = (0x1234 - boot_sum(image)) & 0xFFFF;
    // The serial is stored low byte first but summed high byte first, so its bytes are swapped:
    // word 0xABCD needs serial 0xCDAB, which lands as AB CD.
    const uint32_t serial = word >> 8 | (word & 0xFF) << 8;
    ASSERT_TRUE(floppy_build_image(nullptr, 0, serial, image.data(), nullptr, 0));
    // With these two bytes intact, the writer has to change the sum somewhere else in the sector.
    EXPECT_EQ((uint32_t)(image[8] << 8 | image[9]), word) << "the serial is kept as it is";
    EXPECT_NE(boot_sum(image), 0x1234u);
}

TEST(FloppyWrite, FatsAutoFolderAndProgramAreLaidOutInOrder)
{
    const std::vector<uint8_t> image = test_demo_image();
    // Media byte and end marker in both FATs, which are copies.
    EXPECT_EQ(image[TEST_FAT_OFFSET], 0xF9);
    EXPECT_EQ(image[TEST_FAT_OFFSET + 1], 0xFF);
    EXPECT_EQ(image[TEST_FAT_OFFSET + 2], 0xFF);
    // A FAT is 5 sectors long, so the second copy starts 5 * 512 bytes after the first.
    EXPECT_EQ(memcmp(&image[TEST_FAT_OFFSET], &image[TEST_FAT_OFFSET + 5 * 512], 5 * 512), 0);
    // The root's first entry is the folder AUTO at cluster 2, one cluster long.
    const size_t root = TEST_ROOT_OFFSET;
    // Directory entries hold names as 8 + 3 characters padded with spaces, without the dot.
    EXPECT_EQ(memcmp(&image[root], "AUTO       ", 11), 0);
    // In a 32-byte entry, byte 11 holds the attributes (0x10 marks a folder), bytes 26 and 27 the
    // first cluster, and bytes 28 to 31 the size, which is 0 for a folder.
    EXPECT_EQ(image[root + 11], 0x10);
    EXPECT_EQ(le16(image, root + 26), 2u);
    EXPECT_EQ(le32(image, root + 28), 0u);
    EXPECT_EQ(image[root + 32], 0) << "the root ends after AUTO";
    // 0xFFF marks the last cluster of a chain.
    EXPECT_EQ(test_fat_get(image, 2), 0xFFFu);
    // The folder starts with "." (itself) and ".." (the root, cluster 0).
    const size_t folder = TEST_DATA_OFFSET;
    EXPECT_EQ(memcmp(&image[folder], ".          ", 11), 0);
    EXPECT_EQ(image[folder + 11], 0x10);
    EXPECT_EQ(le16(image, folder + 26), 2u);
    EXPECT_EQ(memcmp(&image[folder + 32], "..         ", 11), 0);
    EXPECT_EQ(image[folder + 32 + 11], 0x10);
    EXPECT_EQ(le16(image, folder + 32 + 26), 0u);
    // Then the program: 3000 bytes in clusters 3, 4, 5.
    const size_t program = folder + 64;
    EXPECT_EQ(memcmp(&image[program], "DEMO    PRG", 11), 0);
    EXPECT_EQ(image[program + 11], 0x00);
    EXPECT_EQ(le16(image, program + 26), 3u);
    EXPECT_EQ(le32(image, program + 28), 3000u);
    // 3000 bytes need three clusters of 1024, the last partly filled: 3 leads to 4, 4 to 5, and 5
    // ends the chain. Cluster 6 holds 0, which means free.
    EXPECT_EQ(test_fat_get(image, 3), 4u);
    EXPECT_EQ(test_fat_get(image, 4), 5u);
    EXPECT_EQ(test_fat_get(image, 5), 0xFFFu);
    EXPECT_EQ(test_fat_get(image, 6), 0u);
    const std::vector<uint8_t> bytes = test_program(3000);
    // Cluster numbers start at 2 in the data area, so cluster 3 lies one cluster in. A single
    // memcmp works because the three clusters are adjacent.
    EXPECT_EQ(memcmp(&image[TEST_DATA_OFFSET + TEST_CLUSTER_BYTES], bytes.data(), bytes.size()), 0);
}

TEST(FloppyWrite, SameFilesMakeTheSameBytesAndNamesMakeTheSerial)
{
    // Whole images are compared, so a time stamp taken from the clock could make this fail.
    EXPECT_EQ(test_demo_image(), test_demo_image());
    EXPECT_EQ(floppy_serial_from_name("zeroes.st"), floppy_serial_from_name("zeroes.st"));
    EXPECT_NE(floppy_serial_from_name("zeroes.st"), floppy_serial_from_name("ones.st"));
    // The boot sector has three bytes for the serial.
    EXPECT_LE(floppy_serial_from_name("zeroes.st"), 0xFFFFFFu);
}

TEST(FloppyWrite, RefusesWhatCannotGoOnTheDisk)
{
    const std::vector<uint8_t> small = test_program(100);
    // Either file would fit alone: the data area is 1440 - 18 = 1422 sectors, or 711 KB. Together
    // they need 800 KB.
    const std::vector<uint8_t> big(400 * 1024, 0x55);
    const std::vector<floppy_file_t> two_big = {{"A.BIN", big.data(), big.size()}, {"B.BIN", big.data(), big.size()}};
    std::vector<std::string> many_names;
    for (int i = 0; i < 113; i++)
        many_names.push_back("F" + std::to_string(i) + ".BIN");
    // The entries are built from c_str() pointers, so many_names is complete before they are
    // taken; growing it later could move the strings. The loop variable is a reference for the
    // same reason: a copy would die with its iteration.
    std::vector<floppy_file_t> too_many;
    for (const std::string& name : many_names)
        too_many.push_back({name.c_str(), small.data(), small.size()});
    struct {
        std::vector<floppy_file_t> files;
        const char* reason;
        const char* why;
    } cases[] = {
        {{{"AUTO/LONGNAME12.PRG", small.data(), small.size()}}, "8.3", "base over 8 characters"},
        {{{"AUTO/DEMO.PRGX", small.data(), small.size()}}, "8.3", "extension over 3 characters"},
        {{{"AUTO/DE MO.PRG", small.data(), small.size()}}, "8.3", "a space"},
        {{{"AUTO/../X.PRG", small.data(), small.size()}}, "8.3", "two levels of folders"},
        {{{"AUTO/", small.data(), small.size()}}, "8.3", "no file name"},
        {{{"TOOLONGDIR/X.PRG", small.data(), small.size()}}, "folder name", "folder over 8 characters"},
        {{{"AUTO/DEMO.PRG", small.data(), small.size()}, {"auto/demo.prg", small.data(), small.size()}},
         "named twice",
         "the same name in another case"},
        {{{"AUTO", small.data(), small.size()}, {"AUTO/X.PRG", small.data(), small.size()}},
         "same name",
         "a file named like a folder"},
        {two_big, "not enough room", "800 KB on a 711 KB disk"},
        {{{"A.BIN", big.data(), 800 * 1024}}, "larger than a disk", "one file larger than the disk"},
        {too_many, "112", "113 names in the root folder"},
    };
    // Shared by the cases, since its contents after a refusal are not checked.
    std::vector<uint8_t> image(FLOPPY_720K_BYTES);
    for (const auto& c : cases) {
        char reason[128] = "";
        EXPECT_FALSE(floppy_build_image(c.files.data(), c.files.size(), 1, image.data(), reason, sizeof reason))
            << c.why;
        EXPECT_NE(strstr(reason, c.reason), nullptr) << c.why << ": " << reason;
    }
}

TEST(FloppyWrite, AFolderOfManyFilesGrowsIntoMoreClusters)
{
    // 40 entries and "." and ".." need 42 x 32 bytes: two clusters.
    const std::vector<uint8_t> small = test_program(40);
    std::vector<std::string> names;
    for (int i = 0; i < 40; i++)
        names.push_back("DATA/F" + std::to_string(i) + ".BIN");
    std::vector<floppy_file_t> files;
    for (const std::string& name : names)
        files.push_back({name.c_str(), small.data(), small.size()});
    const std::vector<uint8_t> image = test_image(files);
    // The chain 2, 3, end shows that the folder's clusters lie together, with no file's data
    // between them.
    EXPECT_EQ(test_fat_get(image, 2), 3u);
    EXPECT_EQ(test_fat_get(image, 3), 0xFFFu);
    floppy_volume_t volume;
    ASSERT_TRUE(floppy_volume_open(&volume, image.data(), image.size(), nullptr, 0));
    // Room for more than the 40 expected, so surplus entries can show up in the count.
    floppy_entry_t entries[64];
    size_t count = 0;
    ASSERT_TRUE(floppy_volume_list(&volume, "DATA", entries, 64, &count, nullptr, 0));
    // "." and ".." are on the disk but must not be counted. ASSERT keeps entries[39] from being
    // read when fewer were listed.
    ASSERT_EQ(count, 40u);
    EXPECT_STREQ(entries[39].name, "F39.BIN");
}

TEST_F(FloppyScratchTest, WriteImageMakesTheFileAndReportsAnUnwritablePath)
{
    const std::vector<uint8_t> program = test_program(64);
    const floppy_file_t files[] = {{"AUTO/X.PRG", program.data(), program.size()}};
    char reason[128] = "";
    ASSERT_TRUE(floppy_write_image((dir + "/x.st").c_str(), files, 1, 7, reason, sizeof reason)) << reason;
    // The file must hold the same bytes as an image built in memory from the same entry and
    // serial.
    EXPECT_EQ(test_read_file(dir + "/x.st"), test_image({files[0]}, 7));
    // The parent folders are missing, and the writer is expected to fail rather than create them.
    EXPECT_FALSE(floppy_write_image((dir + "/no/such/x.st").c_str(), files, 1, 7, reason, sizeof reason));
    EXPECT_STREQ(reason, "can't create the image file");
}

} // namespace
