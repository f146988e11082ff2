#include "display/crtsim_gl.h"

#include "display/gl_loader.h"

const char* const crtsim_gl_entry_names[CRTSIM_GL_ENTRY_COUNT] = {
    "glTexParameterfv",  "glDeleteFramebuffers", "glGetIntegerv",
    "glGenFramebuffers", "glBindFramebuffer",    "glUniform1f",
    "glUniform2f",       "glFramebufferTexture2D", "glCreateShader",
    "glShaderSource",    "glCompileShader",      "glGetShaderiv",
    "glCreateProgram",   "glAttachShader",       "glBindAttribLocation",
    "glLinkProgram",     "glGetProgramiv",       "glGenBuffers",
    "glBindBuffer",      "glEnableVertexAttribArray", "glVertexAttribPointer",
    "glGenTextures",     "glEnable",             "glActiveTexture",
    "glBindTexture",     "glTexParameteri",      "glDeleteBuffers",
    "glDeleteTextures",  "glBufferData",         "glUseProgram",
    "glUniform1i",       "glUniform3f",          "glGetUniformLocation",
    "glTexImage2D",      "glClearColor",         "glClear",
    "glDrawArrays",      "glViewport",           "glDeleteShader",
    "glDeleteProgram",
};

static_assert(sizeof(crtsim_gl_t) == CRTSIM_GL_ENTRY_COUNT * sizeof(void*),
              "entry table must be exactly the named slots");

bool crtsim_gl_load(crtsim_gl_t* gl)
{
    void** slots = reinterpret_cast<void**>(gl);
    for (int i = 0; i < CRTSIM_GL_ENTRY_COUNT; ++i) {
        slots[i] = gl_loader_lookup(crtsim_gl_entry_names[i]);
        if (!slots[i])
            return false;
    }
    return true;
}
