/*
 * Fills a CRT emulator's table of GL entry points by name, with the name source passed in so the
 * table walk does not depend on one loader.
 */
#include "display/crtsim_gl.h"

#include "display/gl_loader.h"

const char* crtsim_gl_resolve(crtsim_gl_t* table, gl_entry_lookup lookup, void* context)
{
    // The expansions leave the function at the first name not found, so the return below is
    // reached only when both lists resolved in full.
    GL_PRESENTER_ENTRY_POINTS(GL_ENTRY_RESOLVE)
    GL_EMULATOR_ENTRY_POINTS(GL_ENTRY_RESOLVE)
    return nullptr;
}

static void* crtsim_gl_loader_lookup(void*, const char* name)
{
    return gl_loader_lookup(name);
}

bool crtsim_gl_load(crtsim_gl_t* table)
{
    return crtsim_gl_resolve(table, crtsim_gl_loader_lookup, nullptr) == nullptr;
}
