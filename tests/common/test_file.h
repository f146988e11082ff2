#pragma once
// The whole of a file as bytes in a string, for tests; empty when it cannot
// be read.
#include <stdio.h>

#include <string>

inline std::string test_file_read(const std::string& path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    return bytes;
}
