#pragma once
// Plain presenter: one pixel buffer as one textured quad, letterboxed and
// centred, multiplied by a modulate colour over a clear colour.
#include <stdint.h>
#include "display/gl_entry_points.h"

enum {
    QUADVIEW_SCALE_INTEGER = 0,
    QUADVIEW_SCALE_SMOOTH = 1,
};

// The presenter's GL entry points; the host fills them (quadview_gl_resolve)
// after making its context current.
typedef struct quadview_gl_t {
    GL_PRESENTER_ENTRY_POINTS(GL_ENTRY_FIELD)
} quadview_gl_t;

typedef struct quadview_t {
    quadview_gl_t gl;
    int32_t scale_mode;
    int32_t window_width;
    int32_t window_height;
    GLuint vertex_buffer;
    GLuint texture_id;
    GLuint program_id;
} quadview_t;

// Fit rectangle of a w x h buffer in a W x H window, in window pixels with the
// origin at the bottom left (GL's convention). Shared with the host's pointer
// conversions so both always agree.
typedef struct quadview_rect_t {
    float x0, y0, x1, y1;
    float scale;
} quadview_rect_t;

quadview_rect_t quadview_fit(int32_t scale_mode, int32_t window_width, int32_t window_height, int32_t buffer_width,
                             int32_t buffer_height);

// Looks up every entry point of the table in list order and stops at the
// first one lookup cannot find: returns its full name ("glCreateShader"), or
// null when all were found.
const char* quadview_gl_resolve(quadview_gl_t* table, gl_entry_lookup lookup, void* context);

bool quadview_create(quadview_t* view, int32_t scale_mode, int32_t window_width, int32_t window_height);
bool quadview_destroy(quadview_t* view);
void quadview_resize(quadview_t* view, int32_t window_width, int32_t window_height);
void quadview_set_scale_mode(quadview_t* view, int32_t scale_mode);
bool quadview_present(quadview_t* view, const void* pixels, int32_t width, int32_t height, uint32_t modulate,
                      uint32_t clear_colour);
