// The presenter's and the emulators' entry-point tables, resolved through a
// lookup that lacks one name: which table needs which function, and which
// name each reports.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "display/crtsim_gl.h"
#include "display/quadview.h"

namespace {

// Runs two entry-point resolvers without any GL context and checks which names they ask for and
// which one they report as missing. probe_lookup stands in for the platform's lookup: it logs each
// name in the probe passed as context and answers with the name's own pointer, or with null for
// the one name chosen as missing. A resolver returns null when its table is complete and otherwise
// the missing name. The first test compares that result with a table of expectations, the second
// compares the order of the logged names and the contents of the fields.
struct lookup_probe {
    const char* missing;
    std::vector<std::string> asked;
};

// Answers every name but one with the name itself, so a field shows which
// name filled it.
void* probe_lookup(void* context, const char* name)
{
    lookup_probe* probe = (lookup_probe*)context;
    probe->asked.push_back(name);
    // The result points at text, not code, so a table filled here may be read back as strings but
    // its entries must not be called.
    return strcmp(name, probe->missing) == 0 ? nullptr : (void*)name;
}

struct missing_case {
    const char* name;
    bool presenter_needs;
    bool emulators_need;
    const char* why;
};

const missing_case missing_cases[] = {
    {"glCreateShader", true, true, "first entry of both tables"},
    {"glDeleteProgram", true, true, "the host's fatal message names the last presenter entry too"},
    {"glTexParameterfv", false, true, "emulators only: the presenter must start without it"},
    {"glFramebufferTexture2D", false, true, "emulators only: render targets"},
    {"glCheckFramebufferStatus", false, true, "last of the emulators' own"},
    {"glGetError", false, false, "nobody asks for it: everything resolves"},
};

TEST(GlEntryPoints, FirstMissingNameIsReportedByTheTablesThatNeedIt)
{
    for (const missing_case& c : missing_cases) {
        // Each resolver gets its own probe and a zeroed table, so nothing carries over between the
        // two or from one row to the next.
        lookup_probe presenter_probe = {c.name, {}};
        quadview_gl_t presenter = {};
        const char* presenter_missing = quadview_gl_resolve(&presenter, probe_lookup, &presenter_probe);
        // EXPECT_STREQ accepts two null pointers as equal, so a null expectation means the table
        // must resolve fully. With glTexParameterfv missing, the presenter must return null while
        // the emulators must return that name.
        EXPECT_STREQ(presenter_missing, c.presenter_needs ? c.name : nullptr) << c.why;

        lookup_probe emulator_probe = {c.name, {}};
        crtsim_gl_t emulator = {};
        const char* emulator_missing = crtsim_gl_resolve(&emulator, probe_lookup, &emulator_probe);
        EXPECT_STREQ(emulator_missing, c.emulators_need ? c.name : nullptr) << c.why;
    }
}

TEST(GlEntryPoints, EmulatorsAskForThePresentersEntriesFirstThenTheirOwn)
{
    lookup_probe presenter_probe = {"", {}};
    quadview_gl_t presenter = {};
    ASSERT_EQ(quadview_gl_resolve(&presenter, probe_lookup, &presenter_probe), nullptr);
    lookup_probe emulator_probe = {"", {}};
    crtsim_gl_t emulator = {};
    ASSERT_EQ(crtsim_gl_resolve(&emulator, probe_lookup, &emulator_probe), nullptr);

    // This has to hold before the head is cut out below: with a shorter emulator list, begin()
    // plus the presenter's count would run past the end.
    ASSERT_GT(emulator_probe.asked.size(), presenter_probe.asked.size());
    std::vector<std::string> emulator_head(emulator_probe.asked.begin(),
                                           emulator_probe.asked.begin() + presenter_probe.asked.size());
    EXPECT_EQ(emulator_head, presenter_probe.asked);
    for (const std::string& name : emulator_probe.asked)
        EXPECT_EQ(name.compare(0, 2, "gl"), 0) << name;

    // Each field holds what its own name resolved to.
    EXPECT_STREQ((const char*)(void*)presenter.CreateShader, "glCreateShader");
    EXPECT_STREQ((const char*)(void*)presenter.DeleteProgram, "glDeleteProgram");
    EXPECT_STREQ((const char*)(void*)emulator.Clear, "glClear");
    EXPECT_STREQ((const char*)(void*)emulator.FramebufferTexture2D, "glFramebufferTexture2D");
}

} // namespace
