// The outside-program table: its lines, the commands it makes, and starting
// a program through it (with small shell scripts as the programs).
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "floppy/floppy.h"
#include "menu/launcher/launcher_programs.h"
#include "catalog/catalog.h"
#include "menu/menu.h"
#include "tests/menu/menu_test_util.h"
#include "tests/common/test_file.h"
#include "tests/common/test_log.h"

namespace {

// Every call refills the same static table and returns the same pointer, so a second parse()
// replaces what an earlier result showed. The name "programs.conf" is there for the log lines; the
// text comes from the argument.
launcher_programs_t* parse(const std::string& text)
{
    static launcher_programs_t table;
    launcher_programs_parse(&table, text.data(), text.size(), "programs.conf");
    return &table;
}

// Copies the words into strings so that EXPECT_EQ compares their text and not their addresses.
std::vector<std::string> words_of(const launcher_program_t* program)
{
    return std::vector<std::string>(program->word, program->word + program->word_count);
}

std::vector<std::string> words_of(const launcher_program_command_t& command)
{
    return std::vector<std::string>(command.word, command.word + command.word_count);
}

TEST(LauncherPrograms, ReadsLinesAndSkipsCommentsAndBlanks)
{
    test_log log;
    // The three good lines differ in their edges: the first ends in \r\n, the second has a tab
    // before the "=" and quoted words with blanks inside, the last stops without a line end.
    // Quotes hold a word together and are not part of it.
    const launcher_programs_t* table = parse("# a comment\n"
                                             "\n"
                                             "   \t\n"
                                             "dosbox\\dosbox.exe = dosbox -conf dosbox.conf {args}\r\n"
                                             "  my tools\\Run Me.exe\t=  \"/opt/my emu/run\"  --disk \"{image}\"\n"
                                             "last\\line.exe = last");
    ASSERT_EQ(table->count, 3) << log.all();
    // Comments and blank lines are skipped without a word in the log; only bad lines are reported.
    EXPECT_EQ(log.lines().size(), 0u) << log.all();
    EXPECT_EQ(words_of(&table->program[0]), (std::vector<std::string> {"dosbox", "-conf", "dosbox.conf", "{args}"}))
        << "a Windows line end is not part of the last word";
    EXPECT_STREQ(table->program[1].name, "my tools\\Run Me.exe") << "blanks inside the name stay, around it go";
    EXPECT_EQ(words_of(&table->program[1]), (std::vector<std::string> {"/opt/my emu/run", "--disk", "{image}"}));
    EXPECT_EQ(words_of(&table->program[2]), (std::vector<std::string> {"last"})) << "a last line without a line end";
}

TEST(LauncherPrograms, FindsNamesIgnoringCaseAndSlashes)
{
    const launcher_programs_t* table = parse("steem\\SteemCRT.exe = hatari\n");
    // Case and the kind of slash do not matter, but the whole name must match, its folder and
    // extension included: without ".exe" nothing is found.
    EXPECT_NE(launcher_programs_find(table, "steem\\SteemCRT.exe"), nullptr);
    EXPECT_NE(launcher_programs_find(table, "STEEM\\steemcrt.EXE"), nullptr);
    EXPECT_NE(launcher_programs_find(table, "steem/SteemCRT.exe"), nullptr);
    EXPECT_EQ(launcher_programs_find(table, "steem\\SteemCRT"), nullptr);
    EXPECT_EQ(launcher_programs_find(table, "steem\\Steem32D3D.exe"), nullptr);
    EXPECT_EQ(launcher_programs_find(nullptr, "steem\\SteemCRT.exe"), nullptr) << "no table at all";
}

// Each bad line: one log line naming the file and the line number, the line
// skipped, the good lines around it kept.
TEST(LauncherPrograms, ReportsEachBadLineOnceAndSkipsIt)
{
    // 10 characters and 1100 more make a line of 1110. The string needs a name of its own because
    // the case table keeps only its c_str() pointer.
    const std::string long_line = "a\\b.exe = " + std::string(1100, 'x');
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"dosbox\\dosbox.exe dosbox", "no \"=\""},
        {" = dosbox", "no program before \"=\""},
        {"a\\b.exe =   ", "no command after \"=\""},
        {"a\\b.exe = \"/opt/emu", "a quote without its end"},
        {"a\\b.exe = emu {disk}", "an unknown placeholder"},
        {"a\\b.exe = emu --x={args}", "{args} must be a word of its own"},
        {"a\\b.exe = emu {folder", "a \"{\" without its \"}\""},
        {"a\\b.exe = {args}", "the command must start with a program"},
        {"good\\one.exe = other", "the program is named twice"},
        {long_line.c_str(), "the line is too long"},
    };
    for (const auto& c : cases) {
        // A new log for each case, so the one expected line belongs to this bad line alone.
        test_log log;
        const launcher_programs_t* table =
            parse(std::string("good\\one.exe = one\n") + c.line + "\nlast\\one.exe = two\n");
        EXPECT_EQ(table->count, 2) << c.line;
        ASSERT_EQ(log.lines().size(), 1u) << c.line << "\n" << log.all();
        EXPECT_NE(log.lines()[0].find("programs.conf line 2: "), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.why), std::string::npos) << log.lines()[0];
        EXPECT_STREQ(launcher_programs_find(table, "good\\one.exe")->word[0], "one") << "the first line counts";
    }
}

TEST(LauncherPrograms, PutsTheValuesInForThePlaceholders)
{
    const launcher_programs_t* table =
        parse("steem\\SteemCRT.exe = hatari --tos {anthology}/tos.img {args} --disk-a {image} --end\n"
              "steem\\Steem32D3D.exe = hatari --tos none {image-program}\n");
    // Filled by position, so the order of the fields matters: the first is the argument tail, the
    // third goes in for {anthology}, the fourth for {image} and the last, null here, for
    // {image-program}. The tail has blanks at both ends and a double one in the middle, none of
    // which may turn into an empty word.
    launcher_program_values_t values = {" NONOTIFYINIT  ..\\prods\\copper.st ", "/a b/steem", "/a b",
                                        "/a b/prods/copper.st", nullptr};
    launcher_program_command_t command;
    char reason[128] = "";
    ASSERT_TRUE(launcher_program_expand(&table->program[0], &values, &command, reason, sizeof reason)) << reason;
    // {anthology} is replaced inside its word: "/a b" and "/tos.img" give the single word "/a
    // b/tos.img". {args} instead opens into as many words as there are arguments, two here, which
    // makes eight in all.
    EXPECT_EQ(words_of(command),
              (std::vector<std::string> {"hatari", "--tos", "/a b/tos.img", "NONOTIFYINIT", "..\\prods\\copper.st",
                                         "--disk-a", "/a b/prods/copper.st", "--end"}))
        << "{args} gives one word per argument, in place; a value with blanks stays one word";

    // A null value is an error only for a line that uses its placeholder. The first program got
    // through with the same values because it never asks for {image-program}.
    EXPECT_FALSE(launcher_program_expand(&table->program[1], &values, &command, reason, sizeof reason));
    EXPECT_STREQ(reason, "nothing to put in for {image-program}");

    values.arguments = "";
    ASSERT_TRUE(launcher_program_expand(&table->program[0], &values, &command, reason, sizeof reason));
    // The eight words from before without the two arguments.
    EXPECT_EQ(command.word_count, 6) << "an empty tail gives no words";
}

TEST(LauncherPrograms, FindsTheDiskImageAmongTheArguments)
{
    char image[64];
    // The word is known by its .st ending in either case, and is copied as written, with its
    // backslashes and capitals.
    EXPECT_TRUE(launcher_program_image_word(" NONOTIFYINIT ..\\material\\spin.ST", image, sizeof image));
    EXPECT_STREQ(image, "..\\material\\spin.ST");
    EXPECT_FALSE(launcher_program_image_word(" -noconsole -conf dosbox-crt.conf", image, sizeof image));
    // ".st" needs four bytes with its ending zero. A name that does not fit is refused and not
    // cut, since a cut name would point to another file.
    EXPECT_FALSE(launcher_program_image_word(" .st", image, 2)) << "too long for the buffer";
    EXPECT_FALSE(launcher_program_image_word(nullptr, image, sizeof image));
}

// The table the build installs: every program the production table and the
// More screen start (not the menu's own screens) has a line, and none is bad.
TEST(LauncherPrograms, TheInstalledTableNamesEveryOutsideProgram)
{
    ASSERT_TRUE(menu_test_enter_tree());
    test_log log;
    static launcher_programs_t table;
    ASSERT_TRUE(launcher_programs_load(&table, LAUNCHER_PROGRAMS_FILE));
    EXPECT_EQ(log.lines().size(), 0u) << log.all();
    production_table_init();
    // Holds copies of the names, because they are looked up after production_table_free().
    std::vector<std::string> programs;
    // Each production is asked for twice, with plain 0 and 1, as the two displays may start
    // different programs.
    for (const production_entry& entry : production_table)
        for (int32_t plain = 0; plain < 2; ++plain)
            programs.push_back(production_launcher(&entry, plain));
    production_table_free();
    for (const catalog_guest_t& entry : catalog_guests) {
        programs.push_back(entry.program_crt);
        programs.push_back(entry.program_plain);
    }
    // Two languages times two builds give four names, such as plinkur_eng\PlinkurCRT.exe. They are
    // added by hand because a language is chosen on a screen of its own, which then names the
    // program.
    for (const char* language : {"plinkur_eng", "plinkur_swe"})
        for (const char* build : {"\\PlinkurCRT.exe", "\\Plinkur.exe"})
            programs.push_back(std::string(language) + build);
    for (const std::string& program : programs) {
        // These names lead to screens inside the menu, so they need no line in the table.
        if (program == MENU_ENTRY_GUEST || program == MENU_ENTRY_HEXFALL || program == MENU_ENTRY_PLINKUR ||
            program == MENU_ENTRY_NOT_DEAD_YET)
            continue;
        EXPECT_NE(launcher_programs_find(&table, program.c_str()), nullptr) << program;
    }
}

// A scratch anthology made the working folder, as the launcher runs, with a
// PATH of one folder of our own; both restored afterwards.
class LauncherStart : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp() writes the final name into this array, so it must not be a pointer to a
        // literal.
        char pattern[] = "/tmp/launcher_programs_XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        char real[PATH_MAX];
        // Resolves symbolic links in the path, so root can be compared with the folder that a
        // started script reports through pwd.
        ASSERT_TRUE(realpath(pattern, real));
        root = real;
        // Has to be read before the chdir() below; TearDown() returns to it.
        ASSERT_TRUE(getcwd(previous_folder, sizeof previous_folder));
        ASSERT_EQ(chdir(root.c_str()), 0);
        const char* path = getenv("PATH");
        previous_path = path ? path : "";
        ASSERT_EQ(mkdir((root + "/bin").c_str(), 0755), 0);
        // With only this folder on the PATH, an emulator installed on the machine cannot be found,
        // and each test decides which programs exist. The scripts must therefore keep to what the
        // shell has built in, such as echo, pwd and exit; the shell itself is named by its full
        // path.
        setenv("PATH", (root + "/bin").c_str(), 1);
    }
    void TearDown() override
    {
        // Comes first because the rm below is found through the PATH. The folder is left next, so
        // that the working folder is not the one being deleted.
        setenv("PATH", previous_path.c_str(), 1);
        EXPECT_EQ(chdir(previous_folder), 0);
        EXPECT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
    }
    // An executable shell script at `relative` below the root.
    void script(const std::string& relative, const std::string& body)
    {
        const std::string path = root + "/" + relative;
        // Makes the folders on the way, so a script may sit in one that no test has created, such
        // as tools/run.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        FILE* file = fopen(path.c_str(), "w");
        ASSERT_TRUE(file);
        fprintf(file, "#!/bin/sh\n%s\n", body.c_str());
        // Closed before the script is started: this writes out the buffered text, and Linux
        // refuses to run a file that is still open for writing.
        fclose(file);
        // fopen() creates files without the execute bits.
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }

    std::string root, previous_path;
    char previous_folder[PATH_MAX] = {};
};

TEST_F(LauncherStart, RunsTheMappedCommandInTheProgramsFolderWithTheWordsInPlace)
{
    // Records its folder and arguments, one per line.
    script("bin/emu", "pwd > \"$LOG\"; for a in \"$@\"; do echo \"$a\" >> \"$LOG\"; done");
    // The command runs in the folder of the name it was looked up by, here dosbox, so that folder
    // has to exist although emu itself lies in bin.
    ASSERT_EQ(mkdir((root + "/dosbox").c_str(), 0755), 0);
    // The script gets the path of its record through the environment. It is absolute because the
    // script runs in another folder than the test.
    setenv("LOG", (root + "/log").c_str(), 1);
    const launcher_programs_t* table = parse("dosbox\\dosbox-crt.exe = emu --first \"two words\" {args} --last\n");
    test_log log;
    launcher_start_program(table, "dosbox\\dosbox-crt.exe", " -noconsole -conf dosbox-crt.conf");
    unsetenv("LOG");
    // The record can be read at once because the call returns only after the program has ended.
    // The first line is its folder, then comes one line per argument: the quoted "two words" stays
    // together, and the three arguments stand between --first and --last.
    EXPECT_EQ(test_file_read(root + "/log"),
              root + "/dosbox\n--first\ntwo words\n-noconsole\n-conf\ndosbox-crt.conf\n--last\n");
    ASSERT_EQ(log.lines().size(), 1u) << log.all();
    // rfind() with position 0 asks whether the line starts with this text. The running time after
    // it differs from run to run.
    EXPECT_EQ(log.lines()[0].rfind("dosbox\\dosbox-crt.exe ended with exit code 0 after ", 0), 0u) << log.all();
}

TEST_F(LauncherStart, NamesTheMissingEmulatorAndItsPackage)
{
    // One line for each way a program can be missing. dosbox is a name with a known package,
    // my-steem is only looked for on the PATH, and plinkur_eng/Plinkur has a slash, so it is taken
    // as a path and no package is named.
    const launcher_programs_t* table = parse("dosbox\\dosbox.exe = dosbox {args}\n"
                                             "steem\\SteemCRT.exe = my-steem {args}\n"
                                             "plinkur_eng\\Plinkur.exe = plinkur_eng/Plinkur\n");
    const struct {
        const char* target;
        const char* line;
    } cases[] = {
        {"dosbox\\dosbox.exe", "Could not start dosbox\\dosbox.exe: dosbox is not installed (Debian package dosbox)"},
        {"steem\\SteemCRT.exe",
         "Could not start steem\\SteemCRT.exe: my-steem is not installed (not found on the PATH)"},
        {"plinkur_eng\\Plinkur.exe", "Could not start plinkur_eng\\Plinkur.exe: no such program"},
    };
    for (const auto& c : cases) {
        test_log log;
        launcher_start_program(table, c.target, " -noconsole");
        ASSERT_EQ(log.lines().size(), 1u) << log.all();
        EXPECT_EQ(log.lines()[0], c.line);
    }
}

TEST_F(LauncherStart, AQuickErrorExitGivesOneLineWithItsCode)
{
    // Both programs end at once, so only the exit code tells them apart: 0 is reported as a normal
    // end, 3 as a failed start.
    script("bin/fails", "exit 3");
    script("bin/fine", "exit 0");
    ASSERT_EQ(mkdir((root + "/a").c_str(), 0755), 0);
    const launcher_programs_t* table = parse("a\\fails.exe = fails\n"
                                             "a\\fine.exe = fine\n");
    test_log log;
    launcher_start_program(table, "a\\fine.exe", "");
    launcher_start_program(table, "a\\fails.exe", "");
    ASSERT_EQ(log.lines().size(), 2u) << log.all();
    EXPECT_EQ(log.lines()[0].rfind("a\\fine.exe ended with exit code 0 after ", 0), 0u) << log.all();
    // The line is checked in two parts because the number of milliseconds between them varies.
    EXPECT_EQ(log.lines()[1].rfind("Could not start a\\fails.exe: fails ended after ", 0), 0u) << log.all();
    EXPECT_NE(log.lines()[1].find("ms with exit code 3"), std::string::npos) << log.all();
}

TEST_F(LauncherStart, WithoutALineTheProgramStartsAsNamed)
{
    script("tools/run", "echo ran > \"$LOG\"");
    setenv("LOG", (root + "/log").c_str(), 1);
    const launcher_programs_t* table = parse("other\\x.exe = x\n");
    test_log log;
    // The table has no line for this name, so the name itself becomes the path: tools\run.exe
    // starts tools/run, with the backslash turned and the .exe dropped. The next call shows that a
    // null table leads the same way.
    launcher_start_program(table, "tools\\run.exe", "");
    launcher_start_program(nullptr, "tools\\missing.exe", "");
    unsetenv("LOG");
    EXPECT_EQ(test_file_read(root + "/log"), "ran\n");
    // Two starts, two lines. The first reports on the script that ran; its text is left to other
    // tests.
    ASSERT_EQ(log.lines().size(), 2u) << log.all();
    EXPECT_EQ(log.lines()[1], "Could not start tools\\missing.exe: no such program");
}

TEST_F(LauncherStart, ChecksTheTosImageBeforeHatariSeesIt)
{
    script("bin/hatari", "exit 0");
    ASSERT_EQ(mkdir((root + "/steem").c_str(), 0755), 0);
    // The image lies in steem, not in the root: a relative name after --tos is looked up from the
    // folder the program would run in.
    FILE* rom = fopen((root + "/steem/tos.img").c_str(), "wb");
    ASSERT_TRUE(rom);
    fputs("not a rom", rom);
    fclose(rom);
    const launcher_programs_t* table = parse("steem\\SteemCRT.exe = hatari --tos tos.img --disk-a {image}\n"
                                             "steem\\Steem32D3D.exe = hatari --tos gone.img --disk-a {image}\n");
    test_log log;
    // prods/a.st does not exist either, yet the one line for this start is about the TOS image.
    launcher_start_program(table, "steem\\SteemCRT.exe", " NONOTIFYINIT ..\\prods\\a.st");
    launcher_start_program(table, "steem\\Steem32D3D.exe", " NONOTIFYINIT ..\\prods\\a.st");
    ASSERT_EQ(log.lines().size(), 2u) << log.all();
    EXPECT_EQ(log.lines()[0], "Could not start steem\\SteemCRT.exe: tos.img is not a TOS image");
    EXPECT_EQ(log.lines()[1], "Could not start steem\\Steem32D3D.exe: the TOS image gone.img is missing");
}

// Hatari without a TOS runs a program, not a disk: the launcher takes the
// program off the image into the user's cache and hands over its path.
TEST_F(LauncherStart, TakesTheProgramOffTheDiskImageIntoTheCache)
{
    // Each run overwrites the record, so the single line found at the end also shows that the two
    // failing starts below never reached hatari.
    script("bin/hatari", "echo \"$@\" > \"$LOG\"");
    setenv("LOG", (root + "/log").c_str(), 1);
    const char* home = getenv("HOME");
    const std::string previous_home = home ? home : "";
    // Leads the cache into the scratch folder. XDG_CACHE_HOME has to go as well, because by
    // convention it comes before HOME/.cache.
    setenv("HOME", root.c_str(), 1);
    unsetenv("XDG_CACHE_HOME");
    ASSERT_EQ(mkdir((root + "/steem").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/prods").c_str(), 0755), 0);
    const uint8_t program[] = {0x60, 0x1A, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0,    0,
                               0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x4E, 0x75};
    // The program sits in a folder on the disk, to show that only its file name is kept in the
    // cache.
    const floppy_file_t files[] = {{"AUTO/COPPER.PRG", program, sizeof program}};
    char reason[128] = "";
    ASSERT_TRUE(floppy_write_image((root + "/prods/copper.st").c_str(), files, 1, 1, reason, sizeof reason)) << reason;
    FILE* damaged = fopen((root + "/prods/broken.st").c_str(), "wb");
    ASSERT_TRUE(damaged);
    fputs("not a disk", damaged);
    fclose(damaged);

    const launcher_programs_t* table = parse("steem\\SteemCRT.exe = hatari --tos none {image-program}\n");
    test_log log;
    // Three starts with the same table line: a good image, a file that is no disk, and arguments
    // without an image.
    launcher_start_program(table, "steem\\SteemCRT.exe", " NONOTIFYINIT ..\\prods\\copper.st");
    launcher_start_program(table, "steem\\SteemCRT.exe", " NONOTIFYINIT ..\\prods\\broken.st");
    launcher_start_program(table, "steem\\SteemCRT.exe", " NONOTIFYINIT");
    // Put back before the checks, since a failing ASSERT would leave the test here.
    setenv("HOME", previous_home.c_str(), 1);
    unsetenv("LOG");

    // The image's name without .st becomes the folder, and the program's own name the file:
    // copper.st with AUTO/COPPER.PRG gives copper/COPPER.PRG.
    const std::string taken = root + "/.cache/morvane-anthology/st/copper/COPPER.PRG";
    EXPECT_EQ(test_file_read(root + "/log"), "--tos none " + taken + "\n");
    // Built with its length because the bytes contain zeros; as a plain C string it would end
    // after two.
    EXPECT_EQ(test_file_read(taken), std::string((const char*)program, sizeof program));
    ASSERT_EQ(log.lines().size(), 3u) << log.all();
    // The argument is joined to the program's folder with its backslashes turned, and the ".."
    // stays in the path as it is.
    EXPECT_EQ(log.lines()[1].rfind("Could not start steem\\SteemCRT.exe: " + root + "/steem/../prods/broken.st: ", 0),
              0u)
        << log.all();
    EXPECT_EQ(log.lines()[2], "Could not start steem\\SteemCRT.exe: its arguments name no disk image");
}

TEST_F(LauncherStart, ReadsTheTableFromItsFile)
{
    // Left without values on purpose of the check below: a load that finds no file must still set
    // the count to 0, so the table can be searched.
    launcher_programs_t table;
    EXPECT_FALSE(launcher_programs_load(&table, "programs.conf")) << "no file: programs start as named";
    EXPECT_EQ(table.count, 0);
    FILE* file = fopen("programs.conf", "w");
    ASSERT_TRUE(file);
    fputs("a\\b.exe = b\nbroken\n", file);
    fclose(file);
    test_log log;
    // The result tells whether the file could be read, not whether each line was good: the broken
    // second line is logged and skipped, and the load still succeeds.
    EXPECT_TRUE(launcher_programs_load(&table, "programs.conf"));
    EXPECT_EQ(table.count, 1);
    EXPECT_EQ(log.count("programs.conf line 2"), 1) << log.all();
}

} // namespace
