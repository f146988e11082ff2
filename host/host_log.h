#pragma once
// Logging: one line per message on standard output, or to a sink (tests).
// A library of its own with no other dependency, so that media, ym, display
// and the content generator can log without pulling in the window, the
// presenter or the sound device.
#include <stdint.h>

enum { HOST_LOG_INFO = 0, HOST_LOG_WARNING = 1, HOST_LOG_ERROR = 2 };

// The message and a line break on standard output; the level does not change
// the line.
void host_log(int32_t level, const char* message);
void host_logf(int32_t level, const char* format, ...)
#if defined(__MINGW32__)
    // mingw-w64's C++ builds format with its own C99 printf (%zu and all),
    // not with the system library's, whose rules the plain archetype checks.
    __attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// A sink set here receives the lines instead of standard output (tests); null restores it.
void host_log_set_sink(void (*sink)(int32_t level, const char* message, void* user), void* user);
