// The whole-file reader every loader uses: a folder, a file too large to be
// ours and a missing file are refused with one line naming them, before any
// allocation of the size they report.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "media/image.h"
#include "media/media_file.h"
#include "tests/media/media_test_dir.h"

class MediaFileTest : public MediaScratchDirTest { };

TEST_F(MediaFileTest, ReadsTheWholeFileWithATrailingNul)
{
    const std::string path = dir + "/a.bin";
    ASSERT_TRUE(media_test_write(path, "ab\0c", 4));
    size_t size = 0;
    uint8_t* bytes = media_read_file(path.c_str(), &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::string((const char*)bytes, 5), std::string("ab\0c\0", 5));
    free(bytes);
}

TEST_F(MediaFileTest, FoldersHugeAndMissingFilesAreRefusedWithTheirReason)
{
    // A sparse file: its size is real, its blocks are not.
    const std::string huge = dir + "/huge.anm";
    ASSERT_TRUE(media_test_write(huge, "", 0));
    ASSERT_EQ(truncate(huge.c_str(), (off_t)MEDIA_FILE_MAX_BYTES + 1), 0);
    ASSERT_EQ(mkdir((dir + "/folder.ogg").c_str(), 0755), 0);
    struct {
        std::string path;
        const char* line; // the log line after the quoted name
    } cases[] = {
        // A folder opens on Linux and seeks to a length of 2^63 - 1.
        {dir + "/folder.ogg", ": not a regular file"},
        {huge, ": larger than 256 MB"},
        {dir + "/missing.png", ": No such file or directory"},
    };
    for (const auto& c : cases) {
        size_t size = 7;
        testing::internal::CaptureStdout();
        uint8_t* bytes = media_read_file(c.path.c_str(), &size);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(bytes, nullptr) << c.path;
        EXPECT_EQ(size, 0u);
        EXPECT_NE(log.find("\"" + c.path + "\"" + c.line), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }

    // Pictures go through the same reader.
    testing::internal::CaptureStdout();
    image_t image = image_load((dir + "/folder.ogg").c_str());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(image_is_empty(&image));
    EXPECT_NE(log.find("folder.ogg\": not a regular file"), std::string::npos) << log;
}
