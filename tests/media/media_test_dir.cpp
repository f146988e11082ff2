/*
 * Makes a unique folder under /tmp, writes files into it and deletes the tree, reporting failure
 * as an empty string or false.
 */
#include "tests/media/media_test_dir.h"

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>

std::string media_test_make_dir(void)
{
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/media_test_XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? std::string(dir) : std::string();
}

void media_test_remove_dir(const std::string& dir)
{
    if (!dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

bool media_test_write(const std::string& path, const void* bytes, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool ok = size == 0 || fwrite(bytes, 1, size, file) == size;
    return (fclose(file) == 0) && ok;
}
