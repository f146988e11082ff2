#pragma once
// A real window with a GL context for the CRT tests (run under Xvfb), and
// the few GL calls the tests need beyond the emulators' own table.
#include <stdint.h>

#include <vector>

#include "display/gl_api.h"

enum {
    GL_TEST_BACK = 0x0405,
    GL_TEST_TEXTURE_WIDTH = 0x1000,
    GL_TEST_TEXTURE_HEIGHT = 0x1001,
    GL_TEST_FRAMEBUFFER_BINDING = 0x8CA6,
};

typedef struct gl_test_api_t {
    void(GL_APIENTRY* ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    void(GL_APIENTRY* ReadBuffer)(GLenum);
    void(GL_APIENTRY* Finish)(void);
    void(GL_APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei);
    void(GL_APIENTRY* GetIntegerv)(GLenum, GLint*);
    void(GL_APIENTRY* BindFramebuffer)(GLenum, GLuint);
    void(GL_APIENTRY* BindTexture)(GLenum, GLuint);
    void(GL_APIENTRY* ActiveTexture)(GLenum);
    void(GL_APIENTRY* GetTexLevelParameteriv)(GLenum, GLint, GLenum, GLint*);
    void(GL_APIENTRY* PixelStorei)(GLenum, GLint);
} gl_test_api_t;

enum { GL_TEST_WIDTH = 1920, GL_TEST_HEIGHT = 1080 };

typedef enum gl_test_profile_t {
    GL_TEST_LEGACY_21, // what crtsim needs: GL 2.1 with GLSL 1.20
    GL_TEST_COMPAT_33, // what crtsim_fixed needs: 3.3, compatibility profile
} gl_test_profile_t;

// Opens the window and context once per process; false (with a message on
// stderr) when no display or no such context is available.
bool gl_test_open(gl_test_profile_t profile);
void gl_test_close(void);
const gl_test_api_t* gl_test_api(void);

typedef struct gl_test_rgb_t {
    int r, g, b;
} gl_test_rgb_t;

// One pixel of the default framebuffer's back buffer, x/y from the bottom left.
gl_test_rgb_t gl_test_window_pixel(int x, int y);
// One pixel of a framebuffer object.
gl_test_rgb_t gl_test_framebuffer_pixel(GLuint framebuffer, int x, int y);
