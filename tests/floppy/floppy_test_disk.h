#pragma once
// Disks for the floppy tests: stand-in programs, images made by our writer,
// byte patches in the places a damaged disk goes wrong, scratch folders.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "floppy/floppy.h"

// Where our writer puts things on a 720 KB disk: boot sector, FAT 1 from
// sector 1, FAT 2 from sector 6, the root folder from sector 11, cluster 2
// (the first folder) from sector 18.
enum {
    TEST_FAT_OFFSET = 1 * 512,
    TEST_ROOT_OFFSET = 11 * 512,
    TEST_DATA_OFFSET = 18 * 512,
    TEST_CLUSTER_BYTES = 1024,
};

// A GEMDOS program of `size` bytes (at least the 28-byte header): 0x601A,
// then a text size and bytes that differ from place to place.
std::vector<uint8_t> test_program(size_t size, uint8_t seed = 1);

// An image from our writer (asserting it succeeds).
std::vector<uint8_t> test_image(const std::vector<floppy_file_t>& files, uint32_t serial = 0x123456);

// The usual disk: \AUTO\DEMO.PRG of 3000 bytes (clusters 3 to 5).
std::vector<uint8_t> test_demo_image();

// The 12-bit FAT entry of a cluster in the first FAT.
uint32_t test_fat_get(const std::vector<uint8_t>& image, uint32_t cluster);
void test_fat_set(std::vector<uint8_t>& image, uint32_t cluster, uint32_t value);

void test_put_le16(std::vector<uint8_t>& image, size_t offset, uint32_t value);
void test_put_le32(std::vector<uint8_t>& image, size_t offset, uint32_t value);

bool test_write_file(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> test_read_file(const std::string& path);

// Runs a shell command; its exit status (-1 when it cannot run).
int test_run(const std::string& command);
// Whether the mtools commands are installed.
bool test_have_mtools();

// A fixture whose tests each get a fresh scratch folder in `dir`.
class FloppyScratchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir;
};
