#pragma once
// Reading back the window's back buffer in GL tests.
#include <stdint.h>

#include "display/gl_api.h"
#include "display/gl_loader.h"

#define GL_BACK 0x0405

typedef void(GL_APIENTRY* gl_read_pixels_fn)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
typedef void(GL_APIENTRY* gl_read_buffer_fn)(GLenum);

// Colour word 0x00RRGGBB of the window pixel (x, y), origin at the bottom left.
inline uint32_t gl_test_pixel(int32_t x, int32_t y)
{
    static gl_read_pixels_fn read_pixels = (gl_read_pixels_fn)gl_loader_lookup("glReadPixels");
    static gl_read_buffer_fn read_buffer = (gl_read_buffer_fn)gl_loader_lookup("glReadBuffer");
    uint8_t rgba[4] = {0, 0, 0, 0};
    read_buffer(GL_BACK);
    read_pixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (uint32_t)rgba[0] << 16 | (uint32_t)rgba[1] << 8 | rgba[2];
}
