// How a Linux install reads the launcher's Windows-style program starts:
// slashes for backslashes, the tail split into arguments, the program made
// absolute against the caller's folder, and the ".exe" fallback.
#include <gtest/gtest.h>

#include <string>

#include "host/posix/sys_process_plan.h"
#include "tests/host_process/process_test_util.h"

namespace {

// Gives argv[1] up to argv[argc - 1] as one text, so that a whole split is checked with a single
// compare: the words "one" and "two" read "one|two". argv[0] is left out because it is the program
// and has its own check.
std::string joined_arguments(const sys_process_plan_t& plan)
{
    std::string joined;
    for (int32_t i = 1; i < plan.argc; ++i)
        joined += (i > 1 ? "|" : "") + std::string(plan.argv[i]);
    return joined;
}

// The first four texts after the reason are handed to sys_process_plan_translate as they stand;
// the expected ones are compared with the plan it fills.
struct translation_case {
    const char* why;
    const char* program;
    const char* tail;
    const char* workdir;
    // Null leaves the program path relative; otherwise the path is joined to it with exactly one
    // slash.
    const char* base;
    const char* expected_program;
    // The program path without its ".exe", or "" when there is no such ending or nothing would be
    // left of the file name.
    const char* expected_fallback;
    // Only the slashes change here; the base is not put in front, so "x\\y" gives "x/y" even with
    // the base "/tree".
    const char* expected_folder;
    const char* expected_arguments; // joined by '|'
};

// The program is resolved against the base and not against the workdir: "steem\\SteemCRT.exe" with
// workdir "steem" gives "/tree/steem/SteemCRT.exe", with "steem" in it once.
const translation_case translation_cases[] = {
    {"the Steem record: backslashes in path and tail, leading blank", "steem\\SteemCRT.exe",
     " NONOTIFYINIT ..\\prods\\copper.st", "steem", "/tree", "/tree/steem/SteemCRT.exe", "/tree/steem/SteemCRT",
     "steem", "NONOTIFYINIT|../prods/copper.st"},
    {"the DOSBox record: several words", "dosbox\\dosbox-crt.exe", " -noconsole -conf dosbox-crt.conf", "dosbox",
     "/tree", "/tree/dosbox/dosbox-crt.exe", "/tree/dosbox/dosbox-crt", "dosbox", "-noconsole|-conf|dosbox-crt.conf"},
    {"runs of blanks and tabs separate; leading and trailing ones give no word", "a.exe", "  one \t two\t\t", "",
     "/tree", "/tree/a.exe", "/tree/a", "", "one|two"},
    {"an empty tail gives no argument", "a.exe", "", "", "/tree", "/tree/a.exe", "/tree/a", "", ""},
    {"a null tail counts as empty", "a.exe", nullptr, "", "/tree", "/tree/a.exe", "/tree/a", "", ""},
    {"blanks only give no argument", "a.exe", "   ", "", "/tree", "/tree/a.exe", "/tree/a", "", ""},
    {"a tail without its leading blank splits the same", "a.exe", "x y", "", "/tree", "/tree/a.exe", "/tree/a", "",
     "x|y"},
    {"quotes are not special", "a.exe", " \"two words\"", "", "/tree", "/tree/a.exe", "/tree/a", "", "\"two|words\""},
    {"an empty workdir stays empty: the caller's folder", "a.exe", "", "", "/tree", "/tree/a.exe", "/tree/a", "", ""},
    {"a null workdir counts as empty", "a.exe", "", nullptr, "/tree", "/tree/a.exe", "/tree/a", "", ""},
    {"backslashes in a deeper workdir", "x\\y\\p.exe", "", "x\\y", "/tree", "/tree/x/y/p.exe", "/tree/x/y/p", "x/y",
     ""},
    {"an upper-case ending has the fallback too", "GAME.EXE", "", "", "/tree", "/tree/GAME.EXE", "/tree/GAME", "", ""},
    {"no fallback without the ending", "dosbox\\dosbox", "", "dosbox", "/tree", "/tree/dosbox/dosbox", "", "dosbox",
     ""},
    {"a file named only \".exe\" has no fallback", "dir\\.exe", "", "", "/tree", "/tree/dir/.exe", "", "", ""},
    {"an absolute program stays as it is", "/opt/p.exe", "", "", "/tree", "/opt/p.exe", "/opt/p", "", ""},
    {"the root as base adds no second slash", "p.exe", "", "", "/", "/p.exe", "/p", "", ""},
    {"a base ending in a slash adds no second one", "p.exe", "", "", "/tree/", "/tree/p.exe", "/tree/p", "", ""},
    {"without a base the path stays relative", "steem\\SteemCRT.exe", "", "", nullptr, "steem/SteemCRT.exe",
     "steem/SteemCRT", "", ""},
};

// Nothing is created under "/tree", so the translation has to work on the texts alone. Looking at
// real files is left to sys_process_plan_choose_program.
TEST(SysProcessPlan, TranslatesTheWindowsRecord)
{
    for (const translation_case& c : translation_cases) {
        SCOPED_TRACE(c.why);
        sys_process_plan_t* plan = new sys_process_plan_t;
        ASSERT_TRUE(sys_process_plan_translate(plan, c.program, c.tail, c.workdir, c.base));
        EXPECT_STREQ(plan->program, c.expected_program);
        EXPECT_STREQ(plan->fallback, c.expected_fallback);
        EXPECT_STREQ(plan->folder, c.expected_folder);
        EXPECT_EQ(joined_arguments(*plan), c.expected_arguments);
        // This compares addresses, not texts: argv[0] has to point at the plan's own program path,
        // so the two cannot drift apart when the path is changed later.
        EXPECT_EQ(plan->argv[0], plan->program) << "argv[0] is the program path";
        // argc counts the program too, so the null sits right behind the last word: "one" and
        // "two" give argc 3 and a null in argv[3].
        EXPECT_EQ(plan->argv[plan->argc], nullptr) << "execv needs the closing null";
        delete plan;
    }
}

// One plan serves all the calls, so the refused ones must also leave it fit for the good one at
// the end.
TEST(SysProcessPlan, RefusesTextsThatDoNotFit)
{
    // With its closing zero this needs one byte more than SYS_PROCESS_PATH_MAX. As a tail it is
    // too long only while SYS_PROCESS_TAIL_MAX is not the larger of the two.
    const std::string long_text(SYS_PROCESS_PATH_MAX, 'x');
    // Fits alone but not behind a base of the same length. Were the limit 100, this would be 51
    // characters, and base, slash and program together 52 + 1 + 51 = 104.
    const std::string half(SYS_PROCESS_PATH_MAX / 2 + 1, 'y');
    sys_process_plan_t* plan = new sys_process_plan_t;
    EXPECT_FALSE(sys_process_plan_translate(plan, long_text.c_str(), "", "", nullptr)) << "program";
    EXPECT_FALSE(sys_process_plan_translate(plan, "a.exe", long_text.c_str(), "", nullptr)) << "tail";
    EXPECT_FALSE(sys_process_plan_translate(plan, "a.exe", "", long_text.c_str(), nullptr)) << "workdir";
    EXPECT_FALSE(sys_process_plan_translate(plan, half.c_str(), "", "", ("/" + half).c_str()))
        << "program behind the base";
    // The longest tail that fits is all one-letter words: every one gets its slot.
    std::string words;
    // The size stays below the limit, which leaves room for the closing zero: a limit of 10 would
    // stop at 8 characters, four words.
    while (words.size() + 2 < SYS_PROCESS_TAIL_MAX)
        words += " w";
    ASSERT_TRUE(sys_process_plan_translate(plan, "a.exe", words.c_str(), "", nullptr));
    // Each word takes two characters, and the program adds one: 8 characters would give argc 5.
    EXPECT_EQ(plan->argc, 1 + (int32_t)words.size() / 2);
    EXPECT_EQ(plan->argv[plan->argc], nullptr);
    delete plan;
}

struct fallback_case {
    const char* why;
    const char* requested;
    const char* expected; // relative to the tree
};

// The choice depends on what is on disk, so the files are real ones in a scratch tree.
TEST(SysProcessPlan, RunsXWhenXExeIsMissingAndXIsAnExecutableFile)
{
    process_test_tree tree;
    ASSERT_TRUE(tree.ok());
    // Only the file without the ending may be executed here, so the first case shows that the
    // presence of X.exe decides, not whether it can run.
    ASSERT_TRUE(tree.add_file("both.exe", "", false));
    ASSERT_TRUE(tree.add_file("both", "", true));
    ASSERT_TRUE(tree.add_file("only", "", true));
    ASSERT_TRUE(tree.add_file("plain", "", false));
    // Folders normally carry the execute permission as well, so a check of the permission alone
    // would wrongly accept this one.
    ASSERT_TRUE(tree.add_folder("folder"));
    ASSERT_TRUE(tree.add_file("tool", "", true));

    const fallback_case cases[] = {
        {"X.exe exists: it is run, even when it is not executable", "both.exe", "both.exe"},
        {"X.exe is missing and X is executable", "only.exe", "only"},
        {"X is not executable: X.exe stays and fails as missing", "plain.exe", "plain.exe"},
        {"X is a folder: X.exe stays", "folder.exe", "folder.exe"},
        {"neither exists", "missing.exe", "missing.exe"},
        {"a name without the ending is never changed", "tool", "tool"},
    };
    for (const fallback_case& c : cases) {
        SCOPED_TRACE(c.why);
        sys_process_plan_t* plan = new sys_process_plan_t;
        ASSERT_TRUE(sys_process_plan_translate(plan, c.requested, " arg", "", tree.root().c_str()));
        // Has to come after the translation, which fills in the program and the fallback it picks
        // from.
        sys_process_plan_choose_program(plan);
        EXPECT_EQ(std::string(plan->program), tree.path(c.expected));
        // After a switch argv[0] must show the new path too: for "only.exe" both end in "only".
        EXPECT_STREQ(plan->argv[0], plan->program);
        EXPECT_STREQ(plan->argv[1], "arg");
        delete plan;
    }
}

} // namespace
