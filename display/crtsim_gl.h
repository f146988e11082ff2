#pragma once
// The GL entry points both CRT emulators use: the presenter's and their own
// (gl_entry_points.h), resolved by name through the host's lookup seam
// (gl_loader.h). Each emulator keeps its own copy so it works without the
// plain presenter's table.
#include "display/gl_entry_points.h"

typedef struct crtsim_gl_t {
    GL_PRESENTER_ENTRY_POINTS(GL_ENTRY_FIELD)
    GL_EMULATOR_ENTRY_POINTS(GL_ENTRY_FIELD)
} crtsim_gl_t;

// Looks up every entry point in list order and stops at the first one lookup
// cannot find: returns its full name, or null when all were found.
const char* crtsim_gl_resolve(crtsim_gl_t* table, gl_entry_lookup lookup, void* context);

// Fills every entry through gl_loader_lookup; false when any name is unknown
// to the current context.
bool crtsim_gl_load(crtsim_gl_t* table);
