// Child programs through CreateProcessA, played by the stand-in program in a
// scratch install tree, and the bg_wc backdrop owned by a thread of its own.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/host_backdrop.h"
#include "host/sys.h"
#include "host/sys_process.h"

namespace {

// A scratch install tree with the stand-in as steem\SteemCRT.exe and at the
// tree's top, made the working folder as the launcher runs; the stand-in
// logs into it. Everything is undone at the end.
class ProcessWin32 : public testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
        char long_temp[MAX_PATH];
        if (GetLongPathNameA(temp, long_temp, sizeof long_temp) != 0)
            strcpy(temp, long_temp);
        char name[64];
        snprintf(name, sizeof name, "process_test_%lu_%lu", (unsigned long)GetCurrentProcessId(),
                 (unsigned long)GetTickCount());
        root = std::string(temp) + name;
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((root + "\\steem").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((root + "\\prods").c_str(), nullptr));
        char bin[MAX_PATH];
        ASSERT_TRUE(sys_program_folder(bin, sizeof bin));
        const std::string standin = std::string(bin) + "\\process_standin.exe";
        ASSERT_TRUE(CopyFileA(standin.c_str(), (root + "\\steem\\SteemCRT.exe").c_str(), FALSE)) << standin;
        ASSERT_TRUE(CopyFileA(standin.c_str(), (root + "\\Morvane2002.exe").c_str(), FALSE));
        log_path = root + "\\standin.log";
        SetEnvironmentVariableA("MORVANE_STANDIN_LOG", log_path.c_str());
        ASSERT_NE(GetCurrentDirectoryA(sizeof previous_folder, previous_folder), 0u);
        ASSERT_TRUE(sys_change_folder(root.c_str()));
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("MORVANE_STANDIN_LOG", nullptr);
        EXPECT_TRUE(sys_change_folder(previous_folder));
        for (const char* file : {"\\steem\\SteemCRT.exe", "\\Morvane2002.exe", "\\standin.log"})
            DeleteFileA((root + file).c_str());
        for (const char* folder : {"\\steem", "\\prods", ""})
            RemoveDirectoryA((root + folder).c_str());
    }
    // The stand-in's lines, without their line breaks.
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> lines;
        FILE* file = fopen(log_path.c_str(), "rb");
        if (!file)
            return lines;
        char line[4096];
        while (fgets(line, sizeof line, file)) {
            line[strcspn(line, "\r\n")] = 0;
            lines.push_back(line);
        }
        fclose(file);
        return lines;
    }

    std::string root;
    std::string log_path;
    char previous_folder[MAX_PATH] = {};
    char reason[128] = {};
};

TEST_F(ProcessWin32, HandsTheCommandLineOverUnchangedInTheProgramsFolder)
{
    EXPECT_EQ(sys_process_run("steem\\SteemCRT.exe", " NONOTIFYINIT ..\\prods\\copper.st", "steem", nullptr, reason,
                              sizeof reason),
              1);
    EXPECT_STREQ(reason, "");
    const std::vector<std::string> expected = {"cwd=" + root + "\\steem\targs= NONOTIFYINIT ..\\prods\\copper.st"};
    EXPECT_EQ(recorded(), expected);
}

TEST_F(ProcessWin32, AnEmptyWorkdirStartsInTheCallersFolder)
{
    // CreateProcessA itself refuses an empty directory text.
    EXPECT_EQ(sys_process_run("Morvane2002.exe", " -x", "", nullptr, reason, sizeof reason), 1) << reason;
    EXPECT_EQ(recorded(), std::vector<std::string> {"cwd=" + root + "\targs= -x"});
}

TEST_F(ProcessWin32, StartsThatFailReturnZeroWithAReason)
{
    EXPECT_EQ(sys_process_run("steem\\missing.exe", " arg", "steem", nullptr, reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "no such program");
    EXPECT_EQ(sys_process_run("steem\\SteemCRT.exe", " arg", "nowhere", nullptr, reason, sizeof reason), 0);
    EXPECT_GT(strlen(reason), 0u) << "the system's message";
    EXPECT_EQ(reason[strlen(reason) - 1] == '\n' || reason[strlen(reason) - 1] == '\r', false) << "trimmed";
    EXPECT_TRUE(recorded().empty()) << "nothing may have run";
}

TEST(ProgramFolderWin32, HoldsTheStandInBesideTheTests)
{
    char folder[MAX_PATH];
    ASSERT_TRUE(sys_program_folder(folder, sizeof folder));
    EXPECT_TRUE(sys_is_folder(folder));
    EXPECT_NE(GetFileAttributesA((std::string(folder) + "\\host_win32_tests.exe").c_str()), INVALID_FILE_ATTRIBUTES);
    const size_t length = strlen(folder);
    EXPECT_NE(folder[length - 1], '\\') << "no trailing separator";
}

// ---- Backdrop ---------------------------------------------------------------

struct backdrop_owner {
    sys_signal_t opened = {};
    int32_t thread_id = 0;
    void* volatile backdrop = nullptr;
    volatile int32_t stop = 0;
    volatile int32_t tends = 0;
};

int32_t backdrop_owner_main(void* argument)
{
    backdrop_owner* owner = (backdrop_owner*)argument;
    owner->thread_id = sys_thread_id();
    host_backdrop_t* backdrop = host_backdrop_open();
    sys_atomic_store_ptr(&owner->backdrop, backdrop);
    sys_signal_raise(&owner->opened);
    while (!sys_atomic_load(&owner->stop)) {
        host_backdrop_tend(backdrop, 20);
        sys_atomic_inc(&owner->tends);
    }
    sys_atomic_store_ptr(&owner->backdrop, nullptr);
    host_backdrop_close(backdrop);
    return 0;
}

// Waits until the owner has finished `count` more tends; false after 5 s.
bool wait_for_tends(backdrop_owner* owner, int32_t count)
{
    const int32_t target = sys_atomic_load(&owner->tends) + count;
    for (int i = 0; i < 500 && sys_atomic_load(&owner->tends) < target; ++i)
        Sleep(10);
    return sys_atomic_load(&owner->tends) >= target;
}

// Whether `window` comes before `other` from the top of the z-order.
bool first_in_z_order(HWND window, HWND other)
{
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == window || w == other)
            return w == window;
    return false;
}

TEST(BackdropWin32, OpensOverTheFirstMonitorRaisesFromAnotherThreadAndCloses)
{
    backdrop_owner owner;
    ASSERT_EQ(sys_signal_create(&owner.opened), 1);
    sys_thread_t thread = sys_thread_start(backdrop_owner_main, &owner, 0);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(sys_signal_wait(&owner.opened, 10000), 1);
    host_backdrop_t* backdrop = (host_backdrop_t*)sys_atomic_load_ptr(&owner.backdrop);
    EXPECT_NE(backdrop, nullptr);

    HWND window = FindWindowA("bg_wc", nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), (DWORD)owner.thread_id) << "owned by its thread";
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_BORDER | WS_SYSMENU), WS_POPUP | WS_BORDER | WS_SYSMENU);
    EXPECT_EQ(style & WS_CAPTION & ~WS_BORDER, 0) << "no title bar";
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN)) << "the one monitor under Wine";
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));

    // A window of this thread put on top, then the raise from here while the
    // owner tends. The backdrop's own activation when it was shown reaches it
    // through its message queue (later under Wine), so that is waited out
    // first.
    ASSERT_TRUE(wait_for_tends(&owner, 3));
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(first_in_z_order(window, other)) << "the other window starts above the backdrop";
    host_backdrop_raise(backdrop);
    // The tend running now may have passed its message step; the next one has not.
    ASSERT_TRUE(wait_for_tends(&owner, 2));
    EXPECT_TRUE(first_in_z_order(window, other));
    DestroyWindow(other);

    sys_atomic_store(&owner.stop, 1);
    sys_thread_join(thread);
    EXPECT_EQ(FindWindowA("bg_wc", nullptr), nullptr) << "closed";
    sys_signal_destroy(&owner.opened);
    host_backdrop_raise(nullptr);
    host_backdrop_tend(nullptr, 1);
    host_backdrop_close(nullptr);
}

} // namespace
