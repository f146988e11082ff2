#pragma once
// Plain presenter: one pixel buffer as one textured quad, letterboxed and
// centred, multiplied by a modulate colour over a clear colour.
#include <stdint.h>
#include "display/gl_api.h"

enum {
    QUADVIEW_SCALE_INTEGER = 0,
    QUADVIEW_SCALE_SMOOTH = 1,
};

enum { QUADVIEW_GL_ENTRY_COUNT = 32 };
extern const char* const quadview_gl_entry_names[QUADVIEW_GL_ENTRY_COUNT];

typedef struct quadview_gl_t {
    GLuint(GL_APIENTRY* CreateShader)(GLenum);
    void(GL_APIENTRY* ShaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*);
    void(GL_APIENTRY* CompileShader)(GLuint);
    void(GL_APIENTRY* GetShaderiv)(GLuint, GLenum, GLint*);
    GLuint(GL_APIENTRY* CreateProgram)(void);
    void(GL_APIENTRY* AttachShader)(GLuint, GLuint);
    void(GL_APIENTRY* BindAttribLocation)(GLuint, GLuint, const GLchar*);
    void(GL_APIENTRY* LinkProgram)(GLuint);
    void(GL_APIENTRY* GetProgramiv)(GLuint, GLenum, GLint*);
    void(GL_APIENTRY* GenBuffers)(GLsizei, GLuint*);
    void(GL_APIENTRY* BindBuffer)(GLenum, GLuint);
    void(GL_APIENTRY* EnableVertexAttribArray)(GLuint);
    void(GL_APIENTRY* VertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*);
    void(GL_APIENTRY* GenTextures)(GLsizei, GLuint*);
    void(GL_APIENTRY* Enable)(GLenum);
    void(GL_APIENTRY* ActiveTexture)(GLenum);
    void(GL_APIENTRY* BindTexture)(GLenum, GLuint);
    void(GL_APIENTRY* TexParameteri)(GLenum, GLenum, GLint);
    void(GL_APIENTRY* DeleteBuffers)(GLsizei, const GLuint*);
    void(GL_APIENTRY* DeleteTextures)(GLsizei, const GLuint*);
    void(GL_APIENTRY* BufferData)(GLenum, GLsizeiptr, const void*, GLenum);
    void(GL_APIENTRY* UseProgram)(GLuint);
    void(GL_APIENTRY* Uniform1i)(GLint, GLint);
    void(GL_APIENTRY* Uniform3f)(GLint, GLfloat, GLfloat, GLfloat);
    GLint(GL_APIENTRY* GetUniformLocation)(GLuint, const GLchar*);
    void(GL_APIENTRY* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void(GL_APIENTRY* ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
    void(GL_APIENTRY* Clear)(GLbitfield);
    void(GL_APIENTRY* DrawArrays)(GLenum, GLint, GLsizei);
    void(GL_APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei);
    void(GL_APIENTRY* DeleteShader)(GLuint);
    void(GL_APIENTRY* DeleteProgram)(GLuint);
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

quadview_rect_t quadview_fit(int32_t scale_mode, int32_t window_width, int32_t window_height,
                             int32_t buffer_width, int32_t buffer_height);

// Entry point table as an array of slots, in quadview_gl_entry_names order.
void** quadview_gl_slots(quadview_t* view);

bool quadview_create(quadview_t* view, int32_t scale_mode, int32_t window_width, int32_t window_height);
bool quadview_destroy(quadview_t* view);
void quadview_resize(quadview_t* view, int32_t window_width, int32_t window_height);
void quadview_set_scale_mode(quadview_t* view, int32_t scale_mode);
bool quadview_present(quadview_t* view, const void* pixels, int32_t width, int32_t height,
                      uint32_t modulate, uint32_t clear_colour);
