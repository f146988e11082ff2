// The ymrender tool: facts as key: value lines, the WAV it writes, and the
// error text with exit code 1 for a file that does not load.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

int run(const std::string& args, std::string* out) {
  std::string cmd = std::string(YMRENDER_PATH) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  out->clear();
  while (fgets(buf, sizeof buf, p)) *out += buf;
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long file_size(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return -1;
  fseek(f, 0, SEEK_END);
  long n = ftell(f);
  fclose(f);
  return n;
}

}  // namespace

TEST(YmRender, PrintsFactsAndWritesOnePassOrTheAskedSeconds) {
  std::string fixture = std::string(YM_FIXTURES) + "/jlha_tune.lzh";
  std::string out;
  ASSERT_EQ(run(fixture, &out), 0) << out;
  EXPECT_EQ(out,
            "format: YM5!\nframes: 300\nrate: 50\nclock: 2000000\nloop: 20\ndrums: 0\n"
            "name: Fixture tune\nauthor: ym tests\ncomment: packed by another LHA\n");
  char wav[] = "/tmp/ymrender_XXXXXX";
  int fd = mkstemp(wav);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_EQ(run(fixture + " " + wav, &out), 0) << out;
  EXPECT_EQ(file_size(wav), 44 + 300 * 882 * 4);  // one pass: 6 s
  ASSERT_EQ(run(fixture + " " + wav + " --seconds 7.5", &out), 0) << out;
  EXPECT_EQ(file_size(wav), 44 + 330750 * 4);
  unlink(wav);
}

TEST(YmRender, FileThatDoesNotLoadPrintsTheErrorAndExitsOne) {
  std::string out;
  EXPECT_EQ(run(std::string(YM_FIXTURES) + "/text.txt", &out), 1);
  EXPECT_EQ(out, "error: unknown file format (not a YM2/YM3/YM3b/YM5/YM6 file)\n");
  EXPECT_EQ(run(std::string(YM_FIXTURES) + "/jlha_rnd.lzh", &out), 1);
  EXPECT_EQ(out, "error: LHA packing method not supported (only -lh5-)\n");
}
