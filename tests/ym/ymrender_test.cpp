// The ymrender tool: facts as key: value lines, the WAV it writes, and the
// error text with exit code 1 for a file that does not load.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ym/lh5.h"
#include "ym/ym.h"
#include "ym/ym5_write.h"

namespace {

int run(const std::string& args, std::string* out)
{
    std::string cmd = std::string(YMRENDER_PATH) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char buf[512];
    out->clear();
    while (fgets(buf, sizeof buf, p))
        *out += buf;
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long file_size(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fclose(f);
    return n;
}

} // namespace

TEST(YmRender, PrintsFactsAndWritesOnePassOrTheAskedSeconds)
{
    std::string fixture = std::string(YM_FIXTURES) + "/jlha_tune.lzh";
    std::string out;
    ASSERT_EQ(run(fixture, &out), 0) << out;
    EXPECT_EQ(out, "format: YM5!\nframes: 300\nrate: 50\nclock: 2000000\nloop: 20\ndrums: 0\n"
                   "name: Fixture tune\nauthor: ym tests\ncomment: packed by another LHA\n");
    char wav[] = "/tmp/ymrender_XXXXXX";
    int fd = mkstemp(wav);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(run(fixture + " " + wav, &out), 0) << out;
    EXPECT_EQ(file_size(wav), 44 + 300 * 882 * 4); // one pass: 6 s
    ASSERT_EQ(run(fixture + " " + wav + " --seconds 7.5", &out), 0) << out;
    EXPECT_EQ(file_size(wav), 44 + 330750 * 4);
    unlink(wav);
}

TEST(YmRender, FileThatDoesNotLoadPrintsTheErrorAndExitsOne)
{
    std::string out;
    EXPECT_EQ(run(std::string(YM_FIXTURES) + "/text.txt", &out), 1);
    EXPECT_EQ(out, "error: unknown file format (not a YM2/YM3/YM3b/YM5/YM6 file)\n");
    EXPECT_EQ(run(std::string(YM_FIXTURES) + "/jlha_rnd.lzh", &out), 1);
    EXPECT_EQ(out, "error: LHA packing method not supported (only -lh5-)\n");
}

namespace {

// A file of our own in a fresh temporary path; removed by the caller.
std::string write_temp(const void* bytes, size_t size)
{
    char path[] = "/tmp/ymrender_in_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return "";
    bool ok = write(fd, bytes, size) == (ssize_t)size;
    close(fd);
    return ok ? path : "";
}

// A silent YM5 of `frames` frames at `rate` Hz, LHA-packed: silence packs
// to a few kilobytes whatever length it declares.
std::string packed_silence(uint32_t frames, uint32_t rate)
{
    std::vector<uint8_t> regs((size_t)frames * 16, 0);
    size_t ym_size = 0, archive_size = 0;
    uint8_t* ym = ym5_write(regs.data(), frames, rate, 2000000, 0, "long", "tests", "", &ym_size);
    uint8_t* archive = ym ? lh5_pack("long.ym", ym, ym_size, &archive_size) : nullptr;
    std::string path = archive ? write_temp(archive, archive_size) : "";
    ym_free(ym);
    lh5_free(archive);
    return path;
}

} // namespace

// A tiny archive can declare days of music: one pass beyond an hour is
// refused with a clear error instead of an allocation that aborts.
TEST(YmRender, RendersAreBoundedToAnHour)
{
    const std::string days = packed_silence(200000, 1); // 55 hours at 1 Hz
    const std::string hour = packed_silence(3601 * 5, 5);
    ASSERT_FALSE(days.empty());
    ASSERT_FALSE(hour.empty());
    EXPECT_LT(file_size(days), 20000);
    char wav[] = "/tmp/ymrender_XXXXXX";
    int fd = mkstemp(wav);
    ASSERT_GE(fd, 0);
    close(fd);
    struct {
        std::string args;
        int code;
        const char* says;
    } cases[] = {
        {days + " " + wav, 1, "error: one pass lasts 200000 seconds, longer than the 3600 ymrender writes"},
        {hour + " " + wav, 1, "error: one pass lasts 3601 seconds"},
        {days + " " + wav + " --seconds 0.5", 0, "frames: 200000\nrate: 1\n"},
        {days + " " + wav + " --seconds 1e15", 2, "--seconds takes a number from 0 to 3600"},
        {days + " " + wav + " --seconds 3600.5", 2, "--seconds takes a number from 0 to 3600"},
        {days + " " + wav + " --seconds nan", 2, "--seconds takes a number from 0 to 3600"},
        {days + " " + wav + " --seconds 5s", 2, "--seconds takes a number from 0 to 3600"},
        {days + " " + wav + " --seconds -1", 2, "--seconds takes a number from 0 to 3600"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(run(c.args, &out), c.code) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    }
    EXPECT_EQ(file_size(wav), 44 + 22050 * 4); // the half second asked for
    unlink(wav);
    unlink(days.c_str());
    unlink(hour.c_str());
}

TEST(YmRender, AFolderIsNotReadAsAFile)
{
    std::string out;
    EXPECT_EQ(run("/tmp", &out), 1);
    EXPECT_EQ(out, "error: cannot read: /tmp\n");
}
