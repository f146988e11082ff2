/*
 * Builds the inputs the floppy tests share and moves them to and from disk. Programs get a
 * repeatable byte pattern, the floppy writer turns them into 720 KB images, and the FAT and
 * little-endian helpers read or patch such images in place without bounds checks. The fixture
 * supplies a folder for saved images and removes it with its contents after the test.
 */
#include "tests/floppy/floppy_test_disk.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>

// The size must be at least 28, or the text size wraps around. i * 7 alone repeats after 256
// bytes; adding i >> 8 makes neighbouring 256-byte blocks differ, so misplaced data shows up.
std::vector<uint8_t> test_program(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = (uint8_t)(i * 7 + seed + (i >> 8));
    bytes[0] = 0x60;
    bytes[1] = 0x1A;
    // For 3000 bytes the text size is 2972, or 0x0B9C, stored high byte first as 00 00 0B 9C.
    const uint32_t text = (uint32_t)(size - 28);
    bytes[2] = (uint8_t)(text >> 24);
    bytes[3] = (uint8_t)(text >> 16);
    bytes[4] = (uint8_t)(text >> 8);
    bytes[5] = (uint8_t)text;
    return bytes;
}

std::vector<uint8_t> test_image(const std::vector<floppy_file_t>& files, uint32_t serial)
{
    std::vector<uint8_t> image(FLOPPY_720K_BYTES);
    char reason[128] = "";
    // EXPECT, because the fatal ASSERT macros need a function that returns void.
    EXPECT_TRUE(floppy_build_image(files.data(), files.size(), serial, image.data(), reason, sizeof reason)) << reason;
    return image;
}

std::vector<uint8_t> test_demo_image()
{
    static const std::vector<uint8_t> program = test_program(3000);
    return test_image({{"AUTO/DEMO.PRG", program.data(), program.size()}});
}

// Two 12-bit entries share three bytes. Cluster 2 starts at byte 3 and takes the low 12 bits of
// the pair; cluster 3 starts at byte 4 and takes the high 12, so bytes 4F 00 there read as 4.
uint32_t test_fat_get(const std::vector<uint8_t>& image, uint32_t cluster)
{
    const uint8_t* p = image.data() + TEST_FAT_OFFSET + cluster * 3 / 2;
    const uint32_t pair = (uint32_t)p[0] | (uint32_t)p[1] << 8;
    return cluster & 1 ? pair >> 4 : pair & 0xFFF;
}

// Keeps the neighbouring entry's four bits in the shared byte. The second FAT is not touched, so
// the two copies can differ afterwards.
void test_fat_set(std::vector<uint8_t>& image, uint32_t cluster, uint32_t value)
{
    uint8_t* p = image.data() + TEST_FAT_OFFSET + cluster * 3 / 2;
    if (cluster & 1) {
        p[0] = (uint8_t)((p[0] & 0x0F) | (value << 4 & 0xF0));
        p[1] = (uint8_t)(value >> 4);
    } else {
        p[0] = (uint8_t)value;
        p[1] = (uint8_t)((p[1] & 0xF0) | (value >> 8 & 0x0F));
    }
}

void test_put_le16(std::vector<uint8_t>& image, size_t offset, uint32_t value)
{
    image[offset] = (uint8_t)value;
    image[offset + 1] = (uint8_t)(value >> 8);
}

void test_put_le32(std::vector<uint8_t>& image, size_t offset, uint32_t value)
{
    test_put_le16(image, offset, value & 0xFFFF);
    test_put_le16(image, offset + 2, value >> 16);
}

bool test_write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that it runs even after a short write, and a failed flush counts as a
    // failure.
    return fclose(f) == 0 && written;
}

std::vector<uint8_t> test_read_file(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

int test_run(const std::string& command)
{
    const int status = system(command.c_str());
    // A command killed by a signal has no exit status and also gives -1.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool test_have_mtools()
{
    return test_run("command -v mdir >/dev/null && command -v mcopy >/dev/null && command -v mformat >/dev/null && "
                    "command -v mmd >/dev/null") == 0;
}

void FloppyScratchTest::SetUp()
{
    char pattern[] = "/tmp/floppy_test_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so pattern has to be a writable array.
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    dir = made;
}

void FloppyScratchTest::TearDown()
{
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
