// sys_process_run end to end with the stand-in program in a scratch install
// tree, and the folder operations around it.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/sys_process.h"
#include "tests/host_process/process_test_util.h"

namespace {

// A scratch install tree made the working folder, as the launcher runs, with
// the stand-in's log inside it. Restores the folder and the environment.
class SysProcessRun : public testing::Test {
protected:
    // The old folder is read before the change, as TearDown needs it to get back.
    void SetUp() override
    {
        ASSERT_TRUE(tree.ok());
        ASSERT_TRUE(getcwd(previous_folder, sizeof previous_folder));
        ASSERT_TRUE(sys_change_folder(tree.root().c_str()));
        // The path is absolute because the child often runs in another folder; a relative one
        // would put the log there, where recorded() does not look.
        setenv("MORVANE_STANDIN_LOG", tree.path("standin.log").c_str(), 1);
    }
    // Runs before the tree member is destroyed, so the process has left the scratch folder by
    // then. It also runs when an assertion ended the test early, which keeps the delay from
    // slowing later tests.
    void TearDown() override
    {
        unsetenv("MORVANE_STANDIN_LOG");
        unsetenv("MORVANE_STANDIN_DELAY_MS");
        EXPECT_TRUE(sys_change_folder(previous_folder));
    }
    std::vector<std::string> recorded() const
    {
        return process_test_read_lines(tree.path("standin.log"));
    }

    process_test_tree tree;
    char previous_folder[PATH_MAX] = {};
    char reason[128] = {};
};

TEST_F(SysProcessRun, StartsTheEmulatorRecordInItsFolderWithTheTailAsArguments)
{
    // A Linux install has the emulator without the ".exe" ending.
    ASSERT_TRUE(tree.add_standin("steem/SteemCRT"));
    ASSERT_TRUE(tree.add_folder("prods"));
    // The program is looked up from the caller's folder and the child then starts in the workdir,
    // so "steem" appears in both. As only "steem/SteemCRT" exists, this also goes through the
    // fallback.
    EXPECT_EQ(sys_process_run("steem\\SteemCRT.exe", " NONOTIFYINIT ..\\prods\\copper.st", "steem", nullptr, reason,
                              sizeof reason),
              1);
    EXPECT_STREQ(reason, "");
    const std::vector<std::string> expected = {"cwd=" + tree.path("steem") + "\targs=NONOTIFYINIT|../prods/copper.st"};
    EXPECT_EQ(recorded(), expected);
}

TEST_F(SysProcessRun, AnEmptyWorkdirKeepsTheCallersFolder)
{
    ASSERT_TRUE(tree.add_standin("Morvane2002"));
    ASSERT_TRUE(tree.add_folder("other"));
    // Here too only the name without ".exe" exists; the child must report the tree's root, not
    // "other".
    EXPECT_EQ(sys_process_run("Morvane2002.exe", "", "", nullptr, reason, sizeof reason), 1);
    EXPECT_EQ(recorded(), std::vector<std::string> {"cwd=" + tree.root() + "\targs="});
}

TEST_F(SysProcessRun, WaitsUntilTheChildHasEnded)
{
    ASSERT_TRUE(tree.add_standin("slow"));
    // The stand-in writes its line only after this delay: a start that did
    // not wait would find no line yet.
    setenv("MORVANE_STANDIN_DELAY_MS", "300", 1);
    EXPECT_EQ(sys_process_run("slow", " late", "", nullptr, reason, sizeof reason), 1);
    EXPECT_EQ(recorded(), std::vector<std::string> {"cwd=" + tree.root() + "\targs=late"});
}

// The return value tells whether the program ran, and exit_code how it ended; a failing program is
// no failure to start, so the reason stays empty.
TEST_F(SysProcessRun, AnErrorExitStillCountsAsRunAndItsCodeComesBack)
{
    ASSERT_TRUE(tree.add_file("fails", "#!/bin/sh\nexit 3\n", true));
    // No exit code is negative, so a 3 found later must have been written by the call.
    int32_t exit_code = -1;
    EXPECT_EQ(sys_process_run("fails", "", "", &exit_code, reason, sizeof reason), 1);
    EXPECT_STREQ(reason, "");
    EXPECT_EQ(exit_code, 3);
    // "$$" is the shell's own process id, so the script ends itself with SIGTERM, signal 15, which
    // reads as 128 + 15 = 143.
    ASSERT_TRUE(tree.add_file("killed", "#!/bin/sh\nkill -TERM $$\n", true));
    EXPECT_EQ(sys_process_run("killed", "", "", &exit_code, reason, sizeof reason), 1);
    EXPECT_EQ(exit_code, 128 + 15) << "a signal's end reads as the shell would show it";
}

TEST_F(SysProcessRun, WordsReachTheChildUnsplit)
{
    ASSERT_TRUE(tree.add_standin("tools/run"));
    // The count of 4 includes the program. Blanks, an empty word and quotes would all be lost or
    // split in a tail text; here the empty word shows as the nothing between two bars.
    const char* words[] = {"tools/run", "two words", "", "\"quoted\""};
    EXPECT_EQ(sys_process_run_words(words, 4, tree.path("tools").c_str(), nullptr, reason, sizeof reason), 1) << reason;
    EXPECT_EQ(recorded(), std::vector<std::string> {"cwd=" + tree.path("tools") + "\targs=two words||\"quoted\""});
    const char* missing[] = {"tools/none"};
    EXPECT_EQ(sys_process_run_words(missing, 1, "", nullptr, reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "no such program");
}

TEST_F(SysProcessRun, FindsProgramsOnThePath)
{
    ASSERT_TRUE(tree.add_file("bin/tool", "#!/bin/sh\n", true));
    ASSERT_TRUE(tree.add_file("bin/plain", "not a program", false));
    ASSERT_TRUE(tree.add_folder("bin/folder"));
    const char* path = getenv("PATH");
    // A copy, because setenv may invalidate the text that getenv returned.
    const std::string previous = path ? path : "";
    // A missing folder and an empty entry come first, and the search has to go on past both. An
    // empty entry customarily means the working folder, which has no "tool" of its own.
    setenv("PATH", ("/nowhere::" + tree.path("bin")).c_str(), 1);
    char found[4096];
    EXPECT_TRUE(sys_find_on_path("tool", found, sizeof found));
    EXPECT_EQ(std::string(found), tree.path("bin/tool"));
    EXPECT_FALSE(sys_find_on_path("plain", found, sizeof found)) << "not executable";
    EXPECT_FALSE(sys_find_on_path("folder", found, sizeof found)) << "a folder is no program";
    // "bin/tool" does exist as seen from the working folder, so only the slash in the name can
    // make this fail.
    EXPECT_FALSE(sys_find_on_path("bin/tool", found, sizeof found)) << "a name with a folder is no PATH name";
    // "/bin/tool" alone has 9 characters, so 8 bytes can never hold the full path.
    EXPECT_FALSE(sys_find_on_path("tool", found, 8)) << "does not fit";
    // The checks above are EXPECTs, which do not leave the test, so a failing one still reaches
    // this line.
    setenv("PATH", previous.c_str(), 1);
}

struct start_failure_case {
    const char* why;
    const char* program;
    const char* workdir;
    const char* expected_reason;
};

TEST_F(SysProcessRun, StartsThatFailReturnZeroWithAReasonAndRunNothing)
{
    ASSERT_TRUE(tree.add_standin("steem/SteemCRT"));
    // As this file exists, no fallback is tried, and the reason is the missing permission rather
    // than a missing program.
    ASSERT_TRUE(tree.add_file("steem/readme.exe", "not a program\n", false));
    // Its permission is fine, so the trouble shows only when the system is asked to run it, and
    // must still come back as a reason.
    ASSERT_TRUE(tree.add_file("steem/garbage", "\x01\x02\x03 no format\n", true));
    const start_failure_case cases[] = {
        {"no such file, with or without the ending", "steem\\missing.exe", "steem", "no such program"},
        {"a folder on the way is missing", "nowhere\\SteemCRT.exe", "steem", "no such program"},
        {"an empty program text", "", "", "no such program"},
        {"a file without the permission to run", "steem\\readme.exe", "steem", "not executable"},
        {"an executable file in no format the system runs", "steem\\garbage", "steem", "not executable"},
        {"a folder is not a program", "steem", "", "not executable"},
        {"the working folder is missing", "steem\\SteemCRT.exe", "nowhere", "no such working folder"},
    };
    for (const start_failure_case& c : cases) {
        SCOPED_TRACE(c.why);
        // Without this, a call that wrote no reason could pass on the text left by the row before.
        strcpy(reason, "stale");
        EXPECT_EQ(sys_process_run(c.program, " arg", c.workdir, nullptr, reason, sizeof reason), 0);
        EXPECT_STREQ(reason, c.expected_reason);
    }
    EXPECT_TRUE(recorded().empty()) << "nothing may have run";
}

TEST_F(SysProcessRun, TheReasonIsCutToItsBufferAndMayBeLeftOut)
{
    char small[8];
    memset(small, '#', sizeof small);
    // A size of 5 holds four characters and the closing zero, so "no such program" becomes "no s".
    EXPECT_EQ(sys_process_run("missing.exe", "", "", nullptr, small, 5), 0);
    EXPECT_STREQ(small, "no s");
    EXPECT_EQ(small[5], '#') << "nothing written past reason_size";
    EXPECT_EQ(sys_process_run("missing.exe", "", "", nullptr, nullptr, 0), 0);
    ASSERT_TRUE(tree.add_standin("ok"));
    EXPECT_EQ(sys_process_run("ok", nullptr, nullptr, nullptr, nullptr, 0), 1)
        << "null tail and workdir count as empty";
}

TEST(SysProgramFolder, IsTheFolderOfTheTestProgram)
{
    char folder[PATH_MAX];
    ASSERT_TRUE(sys_program_folder(folder, sizeof folder));
    EXPECT_STREQ(folder, PROCESS_TEST_PROGRAM_FOLDER);
    EXPECT_TRUE(sys_is_folder(folder));

    // Too small for the folder's path. The text must come back empty and not cut, since a cut path
    // could name some other folder.
    char tiny[4];
    memset(tiny, '#', sizeof tiny);
    EXPECT_FALSE(sys_program_folder(tiny, sizeof tiny)) << "a folder that does not fit is refused";
    EXPECT_EQ(tiny[0], 0);
}

TEST(SysFolders, ChangeAndTellFoldersFromFiles)
{
    process_test_tree tree;
    ASSERT_TRUE(tree.ok());
    ASSERT_TRUE(tree.add_file("file", "", false));
    EXPECT_TRUE(sys_is_folder(tree.root().c_str()));
    EXPECT_FALSE(sys_is_folder(tree.path("file").c_str()));
    EXPECT_FALSE(sys_is_folder(tree.path("missing").c_str()));
    EXPECT_FALSE(sys_is_folder(nullptr));

    char previous[PATH_MAX], now[PATH_MAX];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    EXPECT_FALSE(sys_change_folder(tree.path("missing").c_str()));
    EXPECT_FALSE(sys_change_folder(tree.path("file").c_str()));
    EXPECT_FALSE(sys_change_folder(nullptr));
    // Read after all three refused changes, so none of them may have moved the process.
    ASSERT_TRUE(getcwd(now, sizeof now));
    EXPECT_STREQ(now, previous) << "a refused change leaves the folder as it was";
    ASSERT_TRUE(sys_change_folder(tree.root().c_str()));
    ASSERT_TRUE(getcwd(now, sizeof now));
    // getcwd gives the path with symbolic links resolved, so this holds only while tree.root() is
    // free of them.
    EXPECT_EQ(std::string(now), tree.root());
    // Goes back before the tree is destroyed at the end of the test; the working folder is shared
    // by the whole process.
    EXPECT_TRUE(sys_change_folder(previous));
}

} // namespace
