#pragma once
// The 40 GL entry points both CRT emulators use, resolved by name through the
// host's lookup seam (gl_loader.h). Each emulator keeps its own copy so it
// works without the plain presenter's table.
#include "display/gl_api.h"

enum { CRTSIM_GL_ENTRY_COUNT = 40 };
extern const char* const crtsim_gl_entry_names[CRTSIM_GL_ENTRY_COUNT];

typedef struct crtsim_gl_t {
    void(GL_APIENTRY* TexParameterfv)(GLenum, GLenum, const GLfloat*);
    void(GL_APIENTRY* DeleteFramebuffers)(GLsizei, const GLuint*);
    void(GL_APIENTRY* GetIntegerv)(GLenum, GLint*);
    void(GL_APIENTRY* GenFramebuffers)(GLsizei, GLuint*);
    void(GL_APIENTRY* BindFramebuffer)(GLenum, GLuint);
    void(GL_APIENTRY* Uniform1f)(GLint, GLfloat);
    void(GL_APIENTRY* Uniform2f)(GLint, GLfloat, GLfloat);
    void(GL_APIENTRY* FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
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
} crtsim_gl_t;

// Fills every slot; false when any name is unknown to the current context.
bool crtsim_gl_load(crtsim_gl_t* gl);
