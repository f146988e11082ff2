#pragma once
// The one seam through which display code finds GL entry points: the host
// backend of each platform implements it (on Windows: opengl32.dll exports,
// then wglGetProcAddress). Valid only while the host's GL context is current.
#ifdef __cplusplus
extern "C" {
#endif

void* gl_loader_lookup(const char* name);

#ifdef __cplusplus
}
#endif
