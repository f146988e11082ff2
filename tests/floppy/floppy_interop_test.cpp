// Our disks read by mtools, mtools's disks read by us, and the st_disk_write
// tool. Skipped where mtools is not installed.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

#include <fstream>

#include "floppy/floppy.h"
#include "tests/floppy/floppy_test_disk.h"

namespace {

// Checks the floppy code against other programs: mtools lists and copies from a disk made here,
// the reader takes a program off a disk mtools made, Hatari runs an extracted program, and a
// command-line disk writer is compared with the library. Files and images go into the fixture's
// scratch folder, and commands run through the shell, with output_of used where the text they
// print matters. The tests that need mtools or Hatari are skipped when these are absent, and those
// of the disk writer are compiled only if ST_DISK_WRITE_PATH is defined.
std::string shell_quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Standard output of a shell command, with its exit status.
std::string output_of(const std::string& command, int* status)
{
    std::string text;
    // popen captures standard output only, so callers who want error messages add 2>&1 to the
    // command.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return text;
    }
    char buffer[4096];
    size_t n;
    // The output is read to its end before pclose waits for the command; one that fills the pipe
    // would otherwise block with nobody reading.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    // pclose returns a wait status, not an exit code. The code can be taken from it only after a
    // normal exit, so a command ended by a signal gives -1.
    const int result = pclose(pipe);
    *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return text;
}

class FloppyInteropTest : public FloppyScratchTest {
protected:
    void SetUp() override
    {
        FloppyScratchTest::SetUp();
        // A skip raised in SetUp keeps the test body from running, so the tests on this fixture
        // need no check of their own.
        if (!test_have_mtools())
            GTEST_SKIP() << "mtools is not installed";
    }
};

TEST_F(FloppyInteropTest, MtoolsReadsOurDisk)
{
    const std::vector<uint8_t> program = test_program(5000);
    // 70000 bytes need 69 clusters of 1024 bytes, so mtools has to follow a long chain through the
    // FAT.
    std::vector<uint8_t> data(70000);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (uint8_t)(i * 31 >> 2);
    const std::string image = dir + "/ours.st";
    ASSERT_TRUE(test_write_file(image, test_image({{"AUTO/DEMO.PRG", program.data(), program.size()},
                                                   {"TUNE.DAT", data.data(), data.size()}})));
    // mtools checks the parameter block against the disk size itself: no
    // MTOOLS_SKIP_CHECK here.
    int status = 0;
    const std::string listing = output_of("mdir -i " + shell_quoted(image) + " ::/AUTO 2>&1", &status);
    EXPECT_EQ(status, 0) << listing;
    // mdir pads the name to eight columns and prints the extension apart from it, so DEMO.PRG
    // can't be searched for with its dot.
    EXPECT_NE(listing.find("DEMO     PRG      5000"), std::string::npos) << listing;
    EXPECT_NE(listing.find("."), std::string::npos) << listing;
    const std::string root = output_of("mdir -i " + shell_quoted(image) + " ::/ 2>&1", &status);
    EXPECT_EQ(status, 0) << root;
    EXPECT_NE(root.find("AUTO         <DIR>"), std::string::npos) << root;
    EXPECT_NE(root.find("TUNE     DAT     70000"), std::string::npos) << root;

    // The -n option lets mcopy overwrite files without asking; a question would leave the test
    // waiting for an answer.
    ASSERT_EQ(
        test_run("mcopy -n -i " + shell_quoted(image) + " ::/AUTO/DEMO.PRG ::/TUNE.DAT " + shell_quoted(dir) + " 2>&1"),
        0);
    EXPECT_EQ(test_read_file(dir + "/DEMO.PRG"), program);
    EXPECT_EQ(test_read_file(dir + "/TUNE.DAT"), data);

    // The free space mtools counts from the FAT is what we left.
    // (mdir groups the digits with spaces.)
    const std::string free_text =
        output_of("mdir -i " + shell_quoted(image) + " ::/ 2>&1 | grep 'bytes free' | tr -d ' '", &status);
    // Sizes round up to whole clusters: 5000 bytes take 5 and 70000 take 69. With one for the
    // folder that is 75, which leaves 636 * 1024 = 651264 bytes free.
    const size_t used_clusters = 1 + 5 + 69; // AUTO, the program, the tune
    const size_t expected_free = (711 - used_clusters) * 1024;
    EXPECT_NE(free_text.find(std::to_string(expected_free)), std::string::npos)
        << free_text << " (expected " << expected_free << " bytes free)";
}

TEST_F(FloppyInteropTest, WeReadAnMtoolsDisk)
{
    const std::string image = dir + "/theirs.st";
    // Copied to the root first, the filler takes clusters ahead of the AUTO folder, so neither the
    // folder nor the program starts where our own writer would put it. The second copy,
    // README.TXT, gives the reader an entry in AUTO that it must pass over.
    const std::vector<uint8_t> filler(3000, 0x11);
    const std::vector<uint8_t> program = test_program(9000, 5);
    ASSERT_TRUE(test_write_file(dir + "/filler.bin", filler));
    ASSERT_TRUE(test_write_file(dir + "/demo.prg", program));
    // A lower-case name gives mtools a long-name entry in front of the short one.
    const std::string disk = " -i " + shell_quoted(image);
    // The -C option makes mformat create the image file, which does not exist yet.
    ASSERT_EQ(test_run("mformat -C -f 720" + disk + " :: 2>&1"), 0);
    ASSERT_EQ(test_run("mcopy" + disk + " " + shell_quoted(dir + "/filler.bin") + " ::/FILLER.BIN 2>&1"), 0);
    ASSERT_EQ(test_run("mmd" + disk + " ::/AUTO 2>&1"), 0);
    ASSERT_EQ(test_run("mcopy" + disk + " " + shell_quoted(dir + "/filler.bin") + " ::/AUTO/README.TXT 2>&1"), 0);
    ASSERT_EQ(test_run("mcopy" + disk + " " + shell_quoted(dir + "/demo.prg") + " ::/AUTO/demo.prg 2>&1"), 0);

    const std::vector<uint8_t> bytes = test_read_file(image);
    ASSERT_EQ(bytes.size(), (size_t)FLOPPY_720K_BYTES);
    floppy_entry_t entry;
    char name[FLOPPY_NAME_BYTES];
    char reason[128] = "";
    size_t size = 0;
    uint8_t* data = floppy_find_auto_program(bytes.data(), bytes.size(), &entry, name, &size, reason, sizeof reason);
    ASSERT_NE(data, nullptr) << reason;
    // The name comes from the short entry, in upper case, although the file was copied as
    // demo.prg.
    EXPECT_STREQ(name, "DEMO.PRG");
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), program);
    // The caller owns the returned buffer and releases it with free.
    free(data);

    char path[512];
    // The same disk again, this time by file: the program is written into the folder given and its
    // path comes back in path.
    ASSERT_TRUE(floppy_take_auto_program(image.c_str(), dir.c_str(), path, sizeof path, reason, sizeof reason))
        << reason;
    EXPECT_EQ(test_read_file(path), program);
}

// The launcher's way without a TOS: the program taken off our disk runs in
// Hatari's built-in stub and ends it through Pterm with its own exit code.
TEST_F(FloppyScratchTest, HatariRunsTheProgramTakenOffOurDisk)
{
    // This test sits on the plain scratch fixture, so it runs without mtools and has to look for
    // Hatari itself.
    if (test_run("command -v hatari >/dev/null") != 0)
        GTEST_SKIP() << "hatari is not installed";
    // move.w #42,-(sp); move.w #$4C,-(sp); trap #1 (Pterm 42), no relocations.
    std::vector<uint8_t> program = test_program(28 + 10 + 4);
    // The first ten bytes are the code, with 0x2A as the exit code 42. The four zeroes after them
    // are the relocation offset, where zero means that nothing is to be relocated.
    const uint8_t code[] = {0x3F, 0x3C, 0x00, 0x2A, 0x3F, 0x3C, 0x00, 0x4C, 0x4E, 0x41, 0, 0, 0, 0};
    memcpy(&program[28], code, sizeof code);
    // Bytes 0 and 1 keep the program's magic number. The text size is a big-endian long at offset
    // 2, so its lowest byte is at offset 5, where the 10 goes.
    memset(&program[2], 0, 26); // 10 bytes of text; no data, bss or symbols
    program[5] = 10;
    ASSERT_TRUE(test_write_file(dir + "/exit42.st", test_image({{"AUTO/EXIT42.PRG", program.data(), program.size()}})));
    char path[512];
    char reason[128] = "";
    ASSERT_TRUE(
        floppy_take_auto_program((dir + "/exit42.st").c_str(), dir.c_str(), path, sizeof path, reason, sizeof reason))
        << reason;
    // A scratch home keeps Hatari's settings and NVRAM files out of the user's.
    const std::string command = "cd " + shell_quoted(dir) + " && HOME=" + shell_quoted(dir) +
                                " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 hatari --tos none "
                                "--sound off --confirm-quit no " +
                                shell_quoted(path) + " >/dev/null 2>&1";
    // timeout exits with 124 when it has to stop the emulator, so a program that hangs can't be
    // mistaken for one that ended with 42.
    EXPECT_EQ(test_run(command), 42);
}

#ifdef ST_DISK_WRITE_PATH
// The tool the build runs.
class StDiskWriteTest : public FloppyScratchTest { };

TEST_F(StDiskWriteTest, WritesTheSameDiskAsTheLibraryEveryTime)
{
    const std::vector<uint8_t> program = test_program(2000);
    const std::vector<uint8_t> data(100, 3);
    ASSERT_TRUE(test_write_file(dir + "/demo.prg", program));
    ASSERT_TRUE(test_write_file(dir + "/data.bin", data));
    // The image comes first, then one PATH=FILE argument for each file: the place on the disk to
    // the left of the sign, the source to the right.
    const std::string command = std::string(ST_DISK_WRITE_PATH) + " " + shell_quoted(dir + "/zeroes.st") +
                                " AUTO/ZEROES.PRG=" + shell_quoted(dir + "/demo.prg") +
                                " DATA/X.BIN=" + shell_quoted(dir + "/data.bin") + " 2>&1";
    ASSERT_EQ(test_run(command), 0);
    const std::vector<uint8_t> first = test_read_file(dir + "/zeroes.st");
    // The expected disk takes its serial from the image's file name, so the name here must be the
    // one given to the tool. A serial from the clock or a random source would differ between runs.
    const std::vector<uint8_t> expected =
        test_image({{"AUTO/ZEROES.PRG", program.data(), program.size()}, {"DATA/X.BIN", data.data(), data.size()}},
                   floppy_serial_from_name("zeroes.st"));
    EXPECT_EQ(first, expected);
    // The second run finds the image already there and must replace it with the same bytes.
    ASSERT_EQ(test_run(command), 0);
    EXPECT_EQ(test_read_file(dir + "/zeroes.st"), first);
}

TEST_F(StDiskWriteTest, FailsWithAMessage)
{
    ASSERT_TRUE(test_write_file(dir + "/demo.prg", test_program(100)));
    const std::string tool = ST_DISK_WRITE_PATH;
    // The leading space lets each row be appended straight to the tool's path.
    const std::string image = " " + shell_quoted(dir + "/x.st");
    struct {
        std::string arguments;
        const char* message;
    } cases[] = {
        {image, "usage"},
        {image + " AUTO/X.PRG", "is not PATH=FILE"},
        {image + " =" + shell_quoted(dir + "/demo.prg"), "is not PATH=FILE"},
        {image + " AUTO/X.PRG=" + shell_quoted(dir + "/missing.prg"), "can't read"},
        {image + " AUTO/TOO_LONG_NAME.PRG=" + shell_quoted(dir + "/demo.prg"), "8.3"},
        {" " + shell_quoted(dir + "/no/such/x.st") + " AUTO/X.PRG=" + shell_quoted(dir + "/demo.prg"), "can't create"},
    };
    for (const auto& c : cases) {
        int status = 0;
        const std::string message = output_of(tool + c.arguments + " 2>&1", &status);
        // Exactly 1 is required: a shell that can't find the tool gives 127, and output_of gives
        // -1 for a crash.
        EXPECT_EQ(status, 1) << c.arguments;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.arguments << ": " << message;
    }
    // Five of the six rows name x.st as their image, so this covers failures in the arguments, in
    // the source file and in the name on the disk.
    EXPECT_FALSE(std::ifstream(dir + "/x.st").good()) << "no image is left behind";
}

#endif

} // namespace
