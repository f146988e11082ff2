// The hexfall player, the Plinkur language selection and the not-dead-yet
// screen in real windows: both variants of each through host_run with keys
// pressed from another thread, the plain variants' presented frames counted
// at the presenter's texture upload, and screens without their files.
#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "menu/menu.h"
#include "menu/screens/menu_hexfall.h"
#include "menu/screens/menu_notdeadyet.h"
#include "menu/screens/menu_plinkur.h"
#include "tests/menu/menu_test_util.h"

namespace {

// From another thread, every 100 ms while it lives: a press of `key` (none
// for SDL_SCANCODE_UNKNOWN), and after `patience` a close request, so that
// a screen that does not end as it should fails its test instead of hanging.
class presser {
public:
    // The thread starts inside the constructor and loops until the destructor sets stop_. The key
    // is sent again in each round, so a press that comes before the screen takes keys is followed
    // by another.
    presser(SDL_Scancode key, std::chrono::seconds patience = std::chrono::seconds(60))
        : thread_([this, key, patience] {
            // The deadline runs from the thread's start, so the time the host takes to open its
            // window counts too.
            const auto give_up = std::chrono::steady_clock::now() + patience;
            while (!stop_) {
                SDL_Delay(100);
                // Until SDL's video is up this round is skipped, the deadline check included, so a
                // close request goes out only once video runs.
                if (!SDL_WasInit(SDL_INIT_VIDEO))
                    continue;
                // Past the deadline a close request takes the key's place and is repeated every
                // round. closed_ is never set back, so the test still sees it after the screen has
                // ended.
                if (std::chrono::steady_clock::now() > give_up) {
                    closed_ = true;
                    menu_test_push_close();
                } else if (key != SDL_SCANCODE_UNKNOWN) {
                    menu_test_push_press(key);
                }
            }
        })
    {
    }
    // Waits for the thread, at worst for the delay it is in and one more push. After that this
    // presser adds no events.
    ~presser()
    {
        stop_ = true;
        thread_.join();
    }
    bool had_to_close() const
    {
        return closed_;
    }

private:
    // The flags are shared between two threads: the test may read closed_ while the loop is still
    // running.
    std::atomic<bool> stop_ {false};
    std::atomic<bool> closed_ {false};
    // Stays the last member: members are initialised in declaration order, and the thread reads
    // the flags as soon as it starts.
    std::thread thread_;
};

menu_handoff_t handoff_with(uint8_t plain, const char* target)
{
    menu_handoff_t handoff;
    menu_handoff_init(&handoff);
    handoff.plain_display = plain;
    menu_handoff_set_text(handoff.target, target);
    return handoff;
}

// After each run host_run must have given 0, no close request may have been needed, and target
// must hold the expected text. Hexfall and not-dead-yet leave target as it was; Plinkur fills it
// on a confirmation and leaves it empty on Escape.
TEST(MenuScreensGl, EveryVariantEndsOnItsKey)
{
    ASSERT_TRUE(menu_test_enter_tree());
    struct {
        const char* why;
        host_proc proc;
        uint8_t plain;
        SDL_Scancode key;
        const char* target_before;
        const char* target_after;
    } cases[] = {
        {"hexfall through the CRT emulator, Escape", menu_hexfall_proc, 0, SDL_SCANCODE_ESCAPE, "hexfall", "hexfall"},
        {"hexfall plainly, Escape", menu_hexfall_plain_proc, 1, SDL_SCANCODE_ESCAPE, "hexfall", "hexfall"},
        {"Plinkur through the CRT emulator, Return: the English CRT build", menu_plinkur_proc, 0, SDL_SCANCODE_RETURN,
         "", "plinkur_eng\\PlinkurCRT.exe"},
        {"Plinkur plainly, Space: the English plain build", menu_plinkur_plain_proc, 1, SDL_SCANCODE_SPACE, "",
         "plinkur_eng\\Plinkur.exe"},
        {"Plinkur, Escape: no target", menu_plinkur_proc, 0, SDL_SCANCODE_ESCAPE, "", ""},
        {"not-dead-yet through the CRT emulator, Space", menu_notdeadyet_proc, 0, SDL_SCANCODE_SPACE, "", ""},
        {"not-dead-yet plainly, Return", menu_notdeadyet_plain_proc, 1, SDL_SCANCODE_RETURN, "", ""},
    };
    for (const auto& c : cases) {
        menu_handoff_t handoff = handoff_with(c.plain, c.target_before);
        // Joined at the end of each loop pass, so two pressers never run at once.
        presser keys(c.key);
        EXPECT_EQ(host_run(c.proc, &handoff), 0) << c.why;
        EXPECT_FALSE(keys.had_to_close()) << c.why;
        EXPECT_STREQ(handoff.target, c.target_after) << c.why;
    }
}

// What the host's plain presenter was handed while a screen ran.
struct upload_probe {
    host_proc proc = nullptr;
    std::vector<SDL_Scancode> queued; // pressed before the screen starts
    int32_t scale_before = 0;
    menu_handoff_t handoff;
    // One per texture upload; black_presents counts those among them whose words were all zero.
    int32_t presents = 0;
    int32_t black_presents = 0;
    // Size of the last upload, still 0 by 0 when there was none.
    int32_t width = 0, height = 0;
    int32_t scale_after = -1;
};

// The GL entry point has no user argument, so its replacement finds the probe and the real
// function through these two globals. That allows one probe at a time.
upload_probe* current_probe;
void(GL_APIENTRY* real_tex_image)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);

void GL_APIENTRY counting_tex_image(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height,
                                    GLint border, GLenum format, GLenum type, const void* pixels)
{
    upload_probe* p = current_probe;
    p->presents += 1;
    p->width = width;
    p->height = height;
    // Read as one 32-bit word per pixel, so the upload has to be tightly packed four-byte pixels.
    const uint32_t* words = (const uint32_t*)pixels;
    bool black = true;
    // Stops at the first word that is not zero. The whole word counts: a black pixel with its
    // alpha byte set would not pass as black.
    for (int32_t i = 0; i < width * height && black; i++)
        black = words[i] == 0;
    p->black_presents += black;
    real_tex_image(target, level, internal, width, height, border, format, type, pixels);
}

// Runs the probe's screen with its keys already queued: they reach the host
// at the screen's first yield and wait there until the screen takes them.
int32_t probe_proc(host_t* host, void* user)
{
    upload_probe* p = (upload_probe*)user;
    current_probe = p;
    // The order matters: the scale mode and the counting function are in place before the screen
    // starts, the real function is put back before control returns to the host, and the mode is
    // read while the host is still running.
    host_set_scale_mode(host, p->scale_before);
    real_tex_image = host->presenter.gl.TexImage2D;
    host->presenter.gl.TexImage2D = counting_tex_image;
    for (SDL_Scancode key : p->queued)
        menu_test_push_press(key);
    p->proc(host, &p->handoff);
    host->presenter.gl.TexImage2D = real_tex_image;
    p->scale_after = host->scale_mode;
    return 0;
}

TEST(MenuScreensGl, WhatTheScreensPresent)
{
    ASSERT_TRUE(menu_test_enter_tree());
    struct {
        const char* why;
        host_proc proc;
        std::vector<SDL_Scancode> queued;
        int32_t scale_before;
        // A -1 in presents means the counts and the size are not compared. Where scale_before and
        // scale_after differ, the screen has to change the mode itself.
        int32_t presents, black_presents, width, height, scale_after;
    } cases[] = {
        {"hexfall: 30 black frames, then Escape from the lead-in ends the show at its first pass",
         menu_hexfall_plain_proc,
         {SDL_SCANCODE_ESCAPE},
         QUADVIEW_SCALE_SMOOTH,
         30,
         30,
         420,
         283,
         QUADVIEW_SCALE_INTEGER},
        {"not-dead-yet: the frame of the key is still presented, smoothly scaled",
         menu_notdeadyet_plain_proc,
         {SDL_SCANCODE_ESCAPE},
         QUADVIEW_SCALE_INTEGER,
         1,
         0,
         420,
         300,
         QUADVIEW_SCALE_SMOOTH},
        {"not-dead-yet's CRT variant leaves the scale mode",
         menu_notdeadyet_proc,
         {SDL_SCANCODE_RETURN},
         QUADVIEW_SCALE_SMOOTH,
         -1,
         -1,
         -1,
         -1,
         QUADVIEW_SCALE_SMOOTH},
        {"Plinkur: a confirmation ends the screen before that frame is presented",
         menu_plinkur_plain_proc,
         {SDL_SCANCODE_RETURN},
         QUADVIEW_SCALE_SMOOTH,
         0,
         0,
         0,
         0,
         QUADVIEW_SCALE_INTEGER},
    };
    for (const auto& c : cases) {
        upload_probe probe;
        probe.proc = c.proc;
        probe.queued = c.queued;
        probe.scale_before = c.scale_before;
        probe.handoff = handoff_with(1, "");
        // Presses nothing, so only the queued key can end the screen. After 30 seconds it asks the
        // window to close, and the check below fails.
        presser watchdog(SDL_SCANCODE_UNKNOWN, std::chrono::seconds(30));
        ASSERT_EQ(host_run(probe_proc, &probe), 0) << c.why;
        EXPECT_FALSE(watchdog.had_to_close()) << c.why;
        EXPECT_EQ(probe.scale_after, c.scale_after) << c.why;
        if (c.presents < 0)
            continue; // the CRT emulator draws without the plain presenter
        EXPECT_EQ(probe.presents, c.presents) << c.why;
        EXPECT_EQ(probe.black_presents, c.black_presents) << c.why;
        if (c.presents > 0) {
            EXPECT_EQ(probe.width, c.width) << c.why;
            EXPECT_EQ(probe.height, c.height) << c.why;
        }
    }
}

// Each case takes one file out of its own scratch tree. host_run must still give 0, target must
// stay empty and the log must name the missing path once.
TEST(MenuScreensGl, WithoutTheirFilesScreensReturnAtOnce)
{
    struct {
        const char* why;
        host_proc proc;
        const char* removed;
    } cases[] = {
        {"hexfall without its animation", menu_hexfall_proc, MENU_HEXFALL_SHOW_PATH},
        {"hexfall without its music", menu_hexfall_plain_proc, MENU_HEXFALL_MUSIC_PATH},
        {"Plinkur without its Swedish picture", menu_plinkur_proc, "data/plinkur/plinkur_swe.png"},
        {"Plinkur without its choice picture", menu_plinkur_plain_proc, MENU_PLINKUR_CHOICE_PICTURE},
        {"not-dead-yet without its picture", menu_notdeadyet_proc, MENU_NOTDEADYET_PICTURE},
    };
    for (const auto& c : cases) {
        // Declared first and so destroyed last: the watchdog is joined before the working folder
        // changes back and the copy is deleted.
        menu_test_scratch_tree tree;
        ASSERT_TRUE(tree.ok());
        tree.remove(c.removed);
        menu_handoff_t handoff = handoff_with(0, "");
        test_log log;
        // It sends no key, so a screen that opened anyway would stay until the close request after
        // 20 seconds.
        presser watchdog(SDL_SCANCODE_UNKNOWN, std::chrono::seconds(20));
        EXPECT_EQ(host_run(c.proc, &handoff), 0) << c.why;
        EXPECT_FALSE(watchdog.had_to_close()) << c.why << ": the screen waited for a key";
        EXPECT_STREQ(handoff.target, "") << c.why;
        EXPECT_EQ(log.count(c.removed), 1) << c.why << "\n" << log.all();
    }
}

} // namespace
