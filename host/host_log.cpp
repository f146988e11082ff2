#include <stdarg.h>
#include <stdio.h>

#include "host/host.h"

void host_log(int32_t level, const char* message)
{
    (void)level;
    printf("%s\n", message);
    fflush(stdout);
}

void host_logf(int32_t level, const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    host_log(level, line);
}
