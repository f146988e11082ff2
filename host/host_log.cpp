/*
 * Hands each message to the sink if one is set, otherwise prints it; formatted messages take the
 * same route.
 */
#include <stdarg.h>
#include <stdio.h>

#include "host/host_log.h"

typedef void (*host_log_sink)(int32_t level, const char* message, void* user);

static host_log_sink host_log_current_sink;
static void* host_log_sink_user;

void host_log_set_sink(host_log_sink sink, void* user)
{
    host_log_current_sink = sink;
    host_log_sink_user = user;
}

void host_log(int32_t level, const char* message)
{
    if (host_log_current_sink) {
        host_log_current_sink(level, message, host_log_sink_user);
        return;
    }
    printf("%s\n", message);
    // Flushed per line, so output is not lost if the process ends abruptly.
    fflush(stdout);
}

void host_logf(int32_t level, const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters.
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    host_log(level, line);
}
