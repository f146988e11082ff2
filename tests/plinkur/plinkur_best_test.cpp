// The best-score file: what is trusted, what is not (with one log line), and
// that a save replaces the file in one step.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "../common/test_file.h"
#include "../common/test_log.h"
#include "plinkur/plinkur_best.h"
#include "plinkur/plinkur_game.h"

#ifdef _WIN32
#include <direct.h>
// The Windows call takes no permission argument, so the macro gives both platforms the same
// one-argument form.
#define plinkur_test_mkdir(path) _mkdir(path)
#else
#include <unistd.h>
#define plinkur_test_mkdir(path) mkdir(path, 0700)
#endif

namespace {

// Builds the expected line with the program's own check function, so the tests hold no fixed check
// numbers. The save test compares the file with this text byte for byte.
std::string line_for(int32_t score)
{
    char text[64];
    snprintf(text, sizeof text, "PLINKUR BEST %d %u\n", (int)score, plinkur_best_check(score));
    return text;
}

TEST(PlinkurBest, ParsesOnlyWhatItWrote)
{
    const std::string good = line_for(120);
    // The prefix takes 13 characters, "120" three and the space one, so the check starts at offset
    // 17. Taking 18 off the size leaves out those 17 and the line end.
    const std::string good_check = good.substr(17, good.size() - 18); // the check number alone
    // good_check belongs to the score 120, so pairing it with 800 or -5 must fail. The score above
    // the maximum carries a matching check and must be refused for its range alone. In the NUL
    // case the literal is split so that \0 does not absorb the digits 20 as an octal escape, and
    // the length 18 keeps the string from ending at the NUL.
    struct {
        const char* why;
        std::string bytes;
        int32_t ok, score;
    } cases[] = {
        {"as written", good, 1, 120},
        {"no line end", good.substr(0, good.size() - 1), 1, 120},
        {"CR LF, as a Windows editor leaves it", good.substr(0, good.size() - 1) + "\r\n", 1, 120},
        {"zero", line_for(0), 1, 0},
        {"the highest possible score", line_for(PLINKUR_MAX_SCORE), 1, PLINKUR_MAX_SCORE},
        {"empty", "", 0, 0},
        {"the prefix only", "PLINKUR BEST ", 0, 0},
        {"lower case", "plinkur best 120 " + good_check + "\n", 0, 0},
        {"score edited, check left", "PLINKUR BEST 800 " + good_check + "\n", 0, 0},
        {"a digit of the check lost", good.substr(0, good.size() - 2) + "\n", 0, 0},
        {"above the highest possible score", line_for(PLINKUR_MAX_SCORE + 1), 0, 0},
        {"negative", "PLINKUR BEST -5 " + good_check + "\n", 0, 0},
        {"a number too long to be a score", "PLINKUR BEST 99999999999999999999999 1\n", 0, 0},
        {"two spaces", "PLINKUR BEST 120  " + good_check + "\n", 0, 0},
        {"a second line", good + good, 0, 0},
        {"a NUL inside",
         std::string("PLINKUR BEST 1\0"
                     "20 ",
                     18) +
             good_check,
         0, 0},
        {"longer than any file of ours", good + std::string(PLINKUR_BEST_FILE_MAX, ' '), 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that a refused line still sets the score to 0 instead of leaving
        // it untouched.
        int32_t score = -1;
        EXPECT_EQ(plinkur_best_parse(c.bytes.data(), c.bytes.size(), &score), c.ok) << c.why;
        EXPECT_EQ(score, c.score) << c.why;
    }
}

// Each test works in a folder named after itself, so tests of this fixture do not share files.
// SetUp also removes what an interrupted run may have left, and ignores a failing mkdir because
// the folder may already exist.
class PlinkurBestFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::string("plinkur_best_") + info->name();
        plinkur_test_mkdir(folder_.c_str());
        path_ = folder_ + "/" PLINKUR_BEST_FILE_NAME;
        remove(path_.c_str());
        remove((path_ + ".tmp").c_str());
    }
    void TearDown() override
    {
        // The files go first, since a folder can be removed only when it is empty.
        remove(path_.c_str());
        remove((path_ + ".tmp").c_str());
        rmdir_quiet(folder_);
    }
    static void rmdir_quiet(const std::string& folder)
    {
#ifdef _WIN32
        _rmdir(folder.c_str());
#else
        rmdir(folder.c_str());
#endif
    }
    void write(const std::string& bytes)
    {
        // A failed assertion returns from this helper only; the calling test carries on.
        FILE* f = fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    std::string folder_, path_;
};

TEST_F(PlinkurBestFile, MissingIsZeroWithoutALine)
{
    test_log log;
    EXPECT_EQ(plinkur_best_load(path_.c_str()), 0);
    EXPECT_TRUE(log.lines().empty()) << log.all();
}

TEST_F(PlinkurBestFile, DamagedOrHostileIsZeroWithOneLine)
{
    // The third entry needs its explicit length of 4 because it contains a NUL. The last one keeps
    // 15 characters, "PLINKUR BEST 12", so it breaks off inside the score.
    const std::string hostile[] = {
        std::string(1 << 20, 'A'),          // a megabyte: only the first bytes are read
        "PLINKUR BEST 800 1\n",             // a score no one reached
        std::string("\xFF\xFE\x00\x01", 4), // not text
        line_for(120).substr(0, 15),        // a write cut short
    };
    for (const std::string& bytes : hostile) {
        write(bytes);
        // A new log for each input, so that the count of one line applies to that input alone.
        test_log log;
        EXPECT_EQ(plinkur_best_load(path_.c_str()), 0);
        EXPECT_EQ(log.lines().size(), 1u) << log.all();
        EXPECT_EQ(log.count("damaged"), 1) << log.all();
    }
}

TEST_F(PlinkurBestFile, AFolderWhereTheFileShouldBe)
{
    ASSERT_EQ(plinkur_test_mkdir(path_.c_str()), 0);
    test_log log;
    EXPECT_EQ(plinkur_best_load(path_.c_str()), 0);
    // Zero or one line is accepted here, unlike the damaged files above, which must give exactly
    // one.
    EXPECT_LE(log.lines().size(), 1u) << log.all();
    // Saving cannot replace a folder: it says so and leaves no temporary file.
    EXPECT_EQ(plinkur_best_save(path_.c_str(), 50), 0);
    EXPECT_EQ(test_file_read(path_ + ".tmp"), "");
    // Removed here so that TearDown finds the outer folder empty and can delete it.
    rmdir_quiet(path_);
}

TEST_F(PlinkurBestFile, SaveReplacesAndLoadsBack)
{
    // These contents are replaced before anything loads them, so the log must still be empty at
    // the end.
    write("old contents that are not a score\n");
    test_log log;
    ASSERT_EQ(plinkur_best_save(path_.c_str(), 340), 1) << log.all();
    EXPECT_EQ(test_file_read(path_), line_for(340));
    EXPECT_EQ(plinkur_best_load(path_.c_str()), 340);
    // The second save goes over a valid score file, so replacing is tried on both kinds of old
    // contents.
    ASSERT_EQ(plinkur_best_save(path_.c_str(), 560), 1);
    EXPECT_EQ(plinkur_best_load(path_.c_str()), 560);
    FILE* leftover = fopen((path_ + ".tmp").c_str(), "rb");
    EXPECT_EQ(leftover, nullptr) << "the temporary file was moved, not copied";
    if (leftover)
        fclose(leftover);
    EXPECT_TRUE(log.lines().empty()) << log.all();
}

TEST_F(PlinkurBestFile, SaveIntoAMissingFolderFailsWithALine)
{
    const std::string nowhere = folder_ + "/no/such/folder/" PLINKUR_BEST_FILE_NAME;
    test_log log;
    EXPECT_EQ(plinkur_best_save(nowhere.c_str(), 10), 0);
    EXPECT_EQ(log.lines().size(), 1u) << log.all();
}

// The file name replaces whatever follows the last separator, be it a slash or a backslash, even
// when a path mixes the two. Without a separator the result is the bare file name.
TEST(PlinkurBest, PathBesideTheProgram)
{
    struct {
        const char* exe;
        const char* path;
    } cases[] = {
        {"/opt/anthology/plinkur_swe/PlinkurCRT", "/opt/anthology/plinkur_swe/plinkur.best"},
        {"C:\\Anthology\\plinkur_eng\\Plinkur.exe", "C:\\Anthology\\plinkur_eng\\plinkur.best"},
        {"C:/mixed\\plinkur_eng/Plinkur.exe", "C:/mixed\\plinkur_eng/plinkur.best"},
        {"Plinkur", "plinkur.best"},
        {"", "plinkur.best"},
    };
    for (const auto& c : cases) {
        char path[256];
        ASSERT_EQ(plinkur_best_path(c.exe, path, sizeof path), 1) << c.exe;
        EXPECT_STREQ(path, c.path);
    }
    // "/a/" and "plinkur.best" take 3 + 12 characters, which with the NUL fill the 16 bytes
    // exactly. The longer folder needs 22 + 12 + 1 = 35, and the call must report failure rather
    // than a shortened path.
    char small[16];
    EXPECT_EQ(plinkur_best_path("/a/rather/long/folder/Plinkur", small, sizeof small), 0);
    EXPECT_EQ(plinkur_best_path("/a/Plinkur", small, sizeof small), 1) << "\"/a/plinkur.best\" and its NUL fit";
}

} // namespace
