// The launcher's call: an image file in, the program file out, and nothing
// written anywhere but the out folder.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <filesystem>

#include "floppy/floppy.h"
#include "tests/floppy/floppy_test_disk.h"

namespace {

// directory_iterator yields entries in no fixed order, so the names are sorted before a test
// compares them with a fixed list. Subfolders are listed by name but not entered.
std::vector<std::string> folder_names(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FloppyScratchTest, TakesTheProgramIntoTheOutFolder)
{
    ASSERT_TRUE(test_write_file(dir + "/demo.st", test_demo_image()));
    // The out folder has to exist beforehand: the refusal cases below expect a missing one to fail
    // with "can't write the program".
    std::filesystem::create_directory(dir + "/cache");
    char path[256];
    char reason[128] = "";
    ASSERT_TRUE(floppy_take_auto_program((dir + "/demo.st").c_str(), (dir + "/cache").c_str(), path, sizeof path,
                                         reason, sizeof reason))
        << reason;
    EXPECT_EQ(std::string(path), dir + "/cache/DEMO.PRG");
    EXPECT_EQ(test_read_file(path), test_program(3000));
    // A trailing separator is not doubled; a second take replaces the file.
    ASSERT_TRUE(floppy_take_auto_program((dir + "/demo.st").c_str(), (dir + "/cache/").c_str(), path, sizeof path,
                                         reason, sizeof reason));
    EXPECT_EQ(std::string(path), dir + "/cache/DEMO.PRG");
    // The exact list also shows that neither take left a temporary or second file behind.
    EXPECT_EQ(folder_names(dir + "/cache"), std::vector<std::string> {"DEMO.PRG"});
}

TEST_F(FloppyScratchTest, AHostileNameStaysInTheOutFolder)
{
    std::vector<uint8_t> image = test_demo_image();
    // The folder AUTO fills cluster 2, and its first two 32-byte entries are "." and "..", so the
    // program's name lies 64 bytes in. The 11 bytes replace base and extension: seven slashes,
    // dots and backslashes, one padding space, then PRG. Those seven turn into the seven
    // underscores of the expected path.
    memcpy(&image[TEST_DATA_OFFSET + 64], "/../..\\ PRG", 11);
    ASSERT_TRUE(test_write_file(dir + "/evil.st", image));
    std::filesystem::create_directory(dir + "/cache");
    char path[256];
    char reason[128] = "";
    ASSERT_TRUE(floppy_take_auto_program((dir + "/evil.st").c_str(), (dir + "/cache").c_str(), path, sizeof path,
                                         reason, sizeof reason))
        << reason;
    EXPECT_EQ(std::string(path), dir + "/cache/_______.PRG");
    EXPECT_EQ(folder_names(dir + "/cache"), std::vector<std::string> {"_______.PRG"});
    // The parent is listed too, since a name that still climbed a level would leave its file here.
    EXPECT_EQ(folder_names(dir), (std::vector<std::string> {"cache", "evil.st"}));
}

TEST_F(FloppyScratchTest, RefusesFilesThatAreNoFloppyAndPlacesItCannotWrite)
{
    std::vector<uint8_t> image = test_demo_image();
    std::vector<uint8_t> odd = image;
    odd.push_back(0);
    std::vector<uint8_t> huge = image;
    huge.resize(FLOPPY_MAX_IMAGE_BYTES + 512);
    std::vector<uint8_t> tiny(FLOPPY_MIN_IMAGE_BYTES - 512);
    std::vector<uint8_t> broken = image;
    // Cluster 3 is the program's first; pointing it at itself gives a chain without an end.
    test_fat_set(broken, 3, 3);
    ASSERT_TRUE(test_write_file(dir + "/good.st", image));
    ASSERT_TRUE(test_write_file(dir + "/odd.st", odd));
    ASSERT_TRUE(test_write_file(dir + "/huge.st", huge));
    ASSERT_TRUE(test_write_file(dir + "/tiny.st", tiny));
    ASSERT_TRUE(test_write_file(dir + "/broken.st", broken));
    std::filesystem::create_directory(dir + "/cache");
    const std::string cache = dir + "/cache";
    const std::string long_folder = cache + "/" + std::string(300, 'x');
    struct {
        std::string image;
        std::string out;
        // The size told to the call, not that of the real buffer. "/DEMO.PRG" and its zero need 10
        // bytes beyond the folder name, so cache.size() + 5 is too short.
        size_t path_size;
        // Matched as a substring, so "" accepts any wording; the separate check of reason[0] still
        // demands some text.
        const char* reason;
    } cases[] = {
        {dir + "/missing.st", cache, 256, "can't open the image"},
        {dir, cache, 256, ""}, // a folder: no sensible read, some reason
        {dir + "/odd.st", cache, 256, "not the size of a floppy"},
        {dir + "/huge.st", cache, 256, "not the size of a floppy"},
        {dir + "/tiny.st", cache, 256, "not the size of a floppy"},
        {dir + "/broken.st", cache, 256, "a chain loops"},
        {dir + "/good.st", dir + "/no/such/folder", 256, "can't write the program"},
        {dir + "/good.st", cache, cache.size() + 5, "path too long"},
        {dir + "/good.st", long_folder, 256, "path too long"},
    };
    for (const auto& c : cases) {
        char path[256];
        // Filled so that a zero in path[0] afterwards must come from the call itself.
        memset(path, 'z', sizeof path);
        char reason[128] = "";
        EXPECT_FALSE(floppy_take_auto_program(c.image.c_str(), c.out.c_str(), path, c.path_size, reason, sizeof reason))
            << c.image << " -> " << c.out;
        EXPECT_NE(strstr(reason, c.reason), nullptr) << c.image << ": " << reason;
        EXPECT_NE(reason[0], 0) << c.image;
        EXPECT_EQ(path[0], 0) << c.image;
    }
    // A refusal may leave neither a partial program nor a new folder in the cache.
    EXPECT_TRUE(folder_names(cache).empty());
}

} // namespace
