#pragma once
// Every GL entry point the display pipeline calls, written down once as
// GL_ENTRY(return type, name without the "gl" prefix, (parameter types)).
// The plain presenter's table is the first list; the CRT emulators' table is
// both lists. Each table is made by expanding a list with one of the
// GL_ENTRY_* helpers below, so a field and the name it is looked up by
// cannot drift apart.
#include "display/gl_api.h"

#define GL_PRESENTER_ENTRY_POINTS(GL_ENTRY)                                                                            \
    GL_ENTRY(GLuint, CreateShader, (GLenum))                                                                           \
    GL_ENTRY(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                                \
    GL_ENTRY(void, CompileShader, (GLuint))                                                                            \
    GL_ENTRY(void, GetShaderiv, (GLuint, GLenum, GLint*))                                                              \
    GL_ENTRY(GLuint, CreateProgram, (void))                                                                            \
    GL_ENTRY(void, AttachShader, (GLuint, GLuint))                                                                     \
    GL_ENTRY(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                                                \
    GL_ENTRY(void, LinkProgram, (GLuint))                                                                              \
    GL_ENTRY(void, GetProgramiv, (GLuint, GLenum, GLint*))                                                             \
    GL_ENTRY(void, GenBuffers, (GLsizei, GLuint*))                                                                     \
    GL_ENTRY(void, BindBuffer, (GLenum, GLuint))                                                                       \
    GL_ENTRY(void, EnableVertexAttribArray, (GLuint))                                                                  \
    GL_ENTRY(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                      \
    GL_ENTRY(void, GenTextures, (GLsizei, GLuint*))                                                                    \
    GL_ENTRY(void, Enable, (GLenum))                                                                                   \
    GL_ENTRY(void, ActiveTexture, (GLenum))                                                                            \
    GL_ENTRY(void, BindTexture, (GLenum, GLuint))                                                                      \
    GL_ENTRY(void, TexParameteri, (GLenum, GLenum, GLint))                                                             \
    GL_ENTRY(void, DeleteBuffers, (GLsizei, const GLuint*))                                                            \
    GL_ENTRY(void, DeleteTextures, (GLsizei, const GLuint*))                                                           \
    GL_ENTRY(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                              \
    GL_ENTRY(void, UseProgram, (GLuint))                                                                               \
    GL_ENTRY(void, Uniform1i, (GLint, GLint))                                                                          \
    GL_ENTRY(void, Uniform3f, (GLint, GLfloat, GLfloat, GLfloat))                                                      \
    GL_ENTRY(GLint, GetUniformLocation, (GLuint, const GLchar*))                                                       \
    GL_ENTRY(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))           \
    GL_ENTRY(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                                   \
    GL_ENTRY(void, Clear, (GLbitfield))                                                                                \
    GL_ENTRY(void, DrawArrays, (GLenum, GLint, GLsizei))                                                               \
    GL_ENTRY(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                                         \
    GL_ENTRY(void, DeleteShader, (GLuint))                                                                             \
    GL_ENTRY(void, DeleteProgram, (GLuint))

// What the CRT emulators need beyond the presenter: render targets, the
// saved viewport, float uniforms, the transparent border, and the quick
// path's static targets (several colour attachments, checked for support),
// the upload of the targets it works out on the CPU, the renderer's name, the
// copy of the noise out of the window, and the look at where the picture shows.
#define GL_EMULATOR_ENTRY_POINTS(GL_ENTRY)                                                                             \
    GL_ENTRY(void, TexParameterfv, (GLenum, GLenum, const GLfloat*))                                                   \
    GL_ENTRY(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                                       \
    GL_ENTRY(void, GetIntegerv, (GLenum, GLint*))                                                                      \
    GL_ENTRY(void, GenFramebuffers, (GLsizei, GLuint*))                                                                \
    GL_ENTRY(void, BindFramebuffer, (GLenum, GLuint))                                                                  \
    GL_ENTRY(void, Uniform1f, (GLint, GLfloat))                                                                        \
    GL_ENTRY(void, Uniform2f, (GLint, GLfloat, GLfloat))                                                               \
    GL_ENTRY(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                                      \
    GL_ENTRY(void, DrawBuffers, (GLsizei, const GLenum*))                                                              \
    GL_ENTRY(void, TexSubImage2D, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))        \
    GL_ENTRY(const GLubyte*, GetString, (GLenum))                                                                      \
    GL_ENTRY(void, CopyTexSubImage2D, (GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei))                   \
    GL_ENTRY(void, ReadBuffer, (GLenum))                                                                               \
    GL_ENTRY(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                                \
    GL_ENTRY(GLenum, CheckFramebufferStatus, (GLenum))

// One field of a table.
#define GL_ENTRY_FIELD(ret, name, args) ret(GL_APIENTRY* name) args;

// Finds entry points by their full name ("glCreateShader"); null when the
// current context has no such function.
typedef void* (*gl_entry_lookup)(void* context, const char* name);

// One step of a table's resolve function, which has `table`, `lookup` and
// `context` in scope: looks the entry up and, when it is missing, returns
// its full name so the caller can say which one.
#define GL_ENTRY_RESOLVE(ret, name, args)                                                                              \
    table->name = (ret(GL_APIENTRY*) args)lookup(context, "gl" #name);                                                 \
    if (!table->name)                                                                                                  \
        return "gl" #name;
