// The launcher loop and its special-entry dispatch over a fake seam: each
// screen is a scripted step that writes the record the way the real screen
// would, and the loop's calls come out as a trace.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "menu/menu.h"
#include "menu/more/menu_more.h"
#include "tests/menu/menu_test_util.h"

namespace {

// One screen's whole effect: what it changes in the record before it returns to the loop.
typedef std::function<void(menu_handoff_t*)> screen_action;

// Shared by the fakes through their user pointer. Screens and program starts go into one trace, so
// their order among each other is checked too.
struct script_t {
    std::vector<screen_action> screens; // what each screen run writes, in order
    size_t next = 0;
    std::vector<std::string> trace;
};

// Tells the screens apart by their function address. One that is not listed gives "?", which
// matches no expected trace.
std::string screen_name(host_proc proc)
{
    const struct {
        host_proc proc;
        const char* name;
    } names[] = {
        {menu_main_proc, "main"},
        {menu_more_proc, "more"},
        {menu_more_plain_proc, "more-plain"},
        {menu_hexfall_proc, "hexfall"},
        {menu_hexfall_plain_proc, "hexfall-plain"},
        {menu_plinkur_proc, "plinkur"},
        {menu_plinkur_plain_proc, "plinkur-plain"},
        {menu_notdeadyet_proc, "notdeadyet"},
        {menu_notdeadyet_plain_proc, "notdeadyet-plain"},
    };
    for (const auto& n : names)
        if (n.proc == proc)
            return n.name;
    return "?";
}

// Notes the screen first and then plays the next step, so a screen shown after the last step still
// appears in the trace. Setting quit at that point also keeps a wrong script from looping forever.
void fake_run_screen(host_proc proc, menu_handoff_t* handoff, void* user)
{
    script_t* script = (script_t*)user;
    script->trace.push_back(screen_name(proc));
    // A script that runs out quits, as a user would in the end.
    if (script->next < script->screens.size())
        script->screens[script->next++](handoff);
    else
        handoff->quit = 1;
}

// Target and command line are joined without a blank because a command line brings its own leading
// one, as in " NONOTIFYINIT".
void fake_start(const char* target, const char* command_line, void* user)
{
    ((script_t*)user)->trace.push_back(std::string("start ") + target + command_line);
}

// Must be there for the loop to call, but leaves nothing in the trace.
void fake_raise(void*) { }

std::vector<std::string> run(std::vector<screen_action> screens)
{
    script_t script;
    script.screens = screens;
    // Filled by position: run a screen, start a program, raise the window, then the pointer handed
    // to each of them.
    const launcher_actions_t actions = {fake_run_screen, fake_start, fake_raise, &script};
    menu_handoff_t handoff;
    launcher_loop(&handoff, &actions);
    return script.trace;
}

// What the screens write, as the real ones do.
screen_action choose(const char* target, const char* command_line = "", uint8_t plain = 0)
{
    // The capture copies the pointers and not the text, so callers must pass strings that live
    // until the loop has run; the literals used here do.
    return [=](menu_handoff_t* h) {
        h->quit = 0;
        menu_handoff_set_text(h->target, target);
        menu_handoff_set_text(h->command_line, command_line);
        h->plain_display = plain;
    };
}
// Leaves the record as the last screen left it, so the loop has to cope with values from an
// earlier choice, such as a target that was already handled.
screen_action nothing() // a closed window
{
    return [](menu_handoff_t*) {};
}
screen_action quit()
{
    return [](menu_handoff_t* h) { h->quit = 1; };
}
// Calls the real leaving code of the More screen, so these tests follow whatever it writes.
screen_action leave_guest()
{
    return [](menu_handoff_t* h) { menu_more_leave(h); };
}
// A choice on the More screen. Unlike choose() it leaves plain_display alone, so the mode chosen
// in the main menu stays.
screen_action pick(const char* target, const char* command_line)
{
    return [=](menu_handoff_t* h) {
        h->quit = 0;
        menu_handoff_set_text(h->target, target);
        menu_handoff_set_text(h->command_line, command_line);
        h->guest_selection = 4;
    };
}

TEST(Launcher, PassesOverTheSpecialEntries)
{
    typedef std::vector<std::string> trace;
    struct {
        // One step per screen shown; a program start uses none. With guest, hexfall, nothing,
        // leave and quit, the main menu takes the first step, More the second, hexfall the third,
        // More the fourth and the main menu the last.
        std::vector<screen_action> screens;
        trace expected;
        const char* why;
    } cases[] = {
        {{quit()}, {"main"}, "Escape in the first main menu ends the program"},
        {{choose("steem\\SteemCRT.exe", " NONOTIFYINIT ..\\prods\\copper.st"), quit()},
         {"main", "start steem\\SteemCRT.exe NONOTIFYINIT ..\\prods\\copper.st", "main"},
         "a production starts, then the main menu comes back"},
        {{choose("guest"), leave_guest(), quit()},
         {"main", "more", "main"},
         "guest: the More screen; Escape there: the main menu"},
        {{choose("guest"), leave_guest(), nothing(), quit()},
         {"main", "more", "main", "main"},
         "after leaving guest mode a closed main menu runs the main menu again, not the More screen"},
        {{choose("guest"), nothing(), leave_guest(), quit()},
         {"main", "more", "more", "main"},
         "a closed More screen comes back and nothing is started for the name \"guest\""},
        {{choose("guest"), pick("steem\\SteemCRT.exe", " NONOTIFYINIT ..\\material\\lanterns.st"), leave_guest(),
          quit()},
         {"main", "more", "start steem\\SteemCRT.exe NONOTIFYINIT ..\\material\\lanterns.st", "more", "main"},
         "a production started from the More screen returns to the More screen"},
        {{choose("guest"), pick("hexfall", ""), nothing(), leave_guest(), quit()},
         {"main", "more", "hexfall", "more", "main"},
         "hexfall in guest mode plays the show and returns to the More screen"},
        {{choose("hexfall"), quit()},
         {"main", "start hexfall", "main"},
         "hexfall outside guest mode is no special entry: it goes to the program start"},
        {{choose("plinkur_lang"), nothing(), quit()},
         {"main", "plinkur", "main"},
         "a language screen that writes nothing ends the pass"},
        {{choose("plinkur_lang"), choose("plinkur_swe\\PlinkurCRT.exe"), quit()},
         {"main", "plinkur", "start plinkur_swe\\PlinkurCRT.exe", "main"},
         "a chosen language is started like any other choice"},
        {{choose("not_dead_yet"), nothing(), quit()}, {"main", "notdeadyet", "main"}, "not_dead_yet ends the pass"},
        {{choose("not_dead_yet", "", 1), nothing(), choose("guest", "", 1), leave_guest(), quit()},
         {"main", "notdeadyet-plain", "main", "more-plain", "main"},
         "plain mode runs the plain variant of every special screen"},
        {{nothing(), quit()}, {"main", "main"}, "a closed main menu is simply shown again"},
    };
    // Each run() has its own script and record, so no case sees the state of another.
    for (const auto& c : cases)
        EXPECT_EQ(run(c.screens), c.expected) << c.why;
}

TEST(Launcher, DispatchClearsTheNamesItHandles)
{
    menu_handoff_t handoff;
    menu_handoff_init(&handoff);
    script_t script;
    // One step, for the one screen that not_dead_yet shows.
    script.screens = {nothing()};
    const launcher_actions_t actions = {fake_run_screen, fake_start, fake_raise, &script};
    // Guest mode is kept by the caller and passed in by address, so it lasts from one dispatch to
    // the next.
    bool guest_mode = false;
    menu_handoff_set_text(handoff.target, "not_dead_yet");
    EXPECT_EQ(launcher_dispatch_special(&handoff, &guest_mode, &actions), LAUNCHER_END_PASS);
    // Cleared so that the next pass cannot act on the same name again.
    EXPECT_STREQ(handoff.target, "");

    menu_handoff_set_text(handoff.target, "Guest");
    // Anything that is no special entry is left for the program start that follows.
    EXPECT_EQ(launcher_dispatch_special(&handoff, &guest_mode, &actions), LAUNCHER_CONTINUE)
        << "names compare exactly, case included";
    EXPECT_FALSE(guest_mode);
}

TEST(Launcher, RecordStartsWithTheValuesOfANewProcess)
{
    menu_handoff_t handoff;
    // Fills the record with a pattern first, so a field that the init forgets shows up, even one
    // whose right value is 0.
    memset(&handoff, 0x5A, sizeof handoff);
    menu_handoff_init(&handoff);
    EXPECT_EQ(handoff.quit, 0);
    // This field, guest_selection and guest_state do not start at 0, so clearing the record's
    // memory would not be enough.
    EXPECT_EQ(handoff.intro_pending, 1);
    EXPECT_STREQ(handoff.target, "");
    EXPECT_STREQ(handoff.command_line, "");
    EXPECT_EQ(handoff.plain_display, 0);
    EXPECT_EQ(handoff.menu_selection, 0);
    EXPECT_EQ(handoff.menu_bg_phase, 0);
    EXPECT_EQ(handoff.menu_shine_phase, 0);
    EXPECT_EQ(handoff.menu_scroll_pos, 0);
    EXPECT_EQ(handoff.leave_guest, 0);
    EXPECT_EQ(handoff.guest_selection, -1);
    EXPECT_EQ(handoff.guest_state, 1);
}

TEST(Launcher, TextsOf259CharactersFitAndLongerOnesAreRefused)
{
    menu_handoff_t handoff;
    menu_handoff_init(&handoff);
    // 259 characters and the ending zero take 260 bytes; one character more no longer fits.
    const std::string fits(259, 'x');
    EXPECT_TRUE(menu_handoff_set_text(handoff.target, fits.c_str()));
    EXPECT_EQ(std::string(handoff.target), fits);
    test_log log;
    const std::string too_long(260, 'y');
    EXPECT_FALSE(menu_handoff_set_text(handoff.target, too_long.c_str()));
    // The target still held the 259 characters from before, so the refused call must have emptied
    // it.
    EXPECT_STREQ(handoff.target, "") << "a cut path would start the wrong program";
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(Launcher, WorkingFolderIsTheTargetCutAtItsLastBackslash)
{
    struct {
        const char* target;
        const char* folder;
    } cases[] = {
        {"steem\\SteemCRT.exe", "steem"},
        {"15th_anniversary\\Morvane2002CRT.exe", "15th_anniversary"},
        {"a\\b\\c.exe", "a\\b"},
        {"hexfall", ""},
        {"\\root.exe", ""},
    };
    for (const auto& c : cases) {
        char folder[MENU_TEXT_MAX];
        launcher_working_folder(c.target, folder);
        EXPECT_STREQ(folder, c.folder) << c.target;
    }
}

TEST(Launcher, AProgramThatCannotStartGivesOneConsoleLine)
{
    char scratch[] = "/tmp/menu_launch_XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // Moves to an empty folder, so neither name can match something that lies where the tests are
    // run.
    ASSERT_EQ(chdir(scratch), 0);
    test_log log;
    launcher_start_program(nullptr, "steem\\SteemCRT.exe", " NONOTIFYINIT ..\\prods\\copper.st");
    launcher_start_program(nullptr, "hexfall", "");
    // Goes back before the scratch folder is removed. rmdir() only takes an empty folder, which it
    // is as long as the failed starts write nothing there.
    EXPECT_EQ(chdir(previous), 0);
    rmdir(scratch);
    // Compares the whole log, so one line per failed start, in order, is all there may be; the
    // arguments do not appear in it.
    EXPECT_EQ(log.all(), "Could not start steem\\SteemCRT.exe: no such program\n"
                         "Could not start hexfall: no such program\n");
}

} // namespace
