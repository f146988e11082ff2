// A stand-in for the outside programs the launcher starts (emulators, demo
// builds). Tests copy it to where those programs would be and read back how
// it was started.
//
// Each run appends one line to the file named by the environment variable
// MORVANE_STANDIN_LOG (nothing is written when it is unset):
//
//     cwd=<working folder>\targs=<arguments>\n
//
// where \t is one tab and <arguments> is, on Linux, argv[1], argv[2], ...
// joined by '|' (empty when there are none) and, on Windows, the raw text of
// GetCommandLineA(), unchanged. When MORVANE_STANDIN_DELAY_MS holds a number,
// it first sleeps that many milliseconds (to check that the starter waits).
// It always ends with exit code 0.
#include <stdio.h>
#include <stdlib.h>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <direct.h>
#else
#include <unistd.h>
#endif

static void standin_sleep(int milliseconds)
{
#ifdef _WIN32
    Sleep((DWORD)milliseconds);
#else
    usleep((useconds_t)milliseconds * 1000u);
#endif
}

static std::string standin_working_folder(void)
{
    char folder[4096];
#ifdef _WIN32
    return _getcwd(folder, sizeof folder) ? folder : "";
#else
    return getcwd(folder, sizeof folder) ? folder : "";
#endif
}

static std::string standin_arguments(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    return GetCommandLineA();
#else
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined += '|';
        joined += argv[i];
    }
    return joined;
#endif
}

int main(int argc, char** argv)
{
    if (const char* delay = getenv("MORVANE_STANDIN_DELAY_MS"))
        standin_sleep(atoi(delay));
    const char* log_path = getenv("MORVANE_STANDIN_LOG");
    if (!log_path || !log_path[0])
        return 0;
    FILE* log = fopen(log_path, "ab");
    if (!log)
        return 0;
    fprintf(log, "cwd=%s\targs=%s\n", standin_working_folder().c_str(), standin_arguments(argc, argv).c_str());
    fclose(log);
    return 0;
}
