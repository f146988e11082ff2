/*
 * Builds and removes the scratch folder in which a process test lays out its files. The
 * constructor makes the root, and the add functions resolve their relative paths against it and
 * create parent folders first. Failures are reported through return values, or through ok() for
 * the root itself.
 */
#include "tests/host_process/process_test_util.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

process_test_tree::process_test_tree()
{
    char pattern[] = "/tmp/process_test_XXXXXX";
    char real[PATH_MAX];
    // mkdtemp writes the final name over the X characters, hence the writable array. On failure
    // root_ stays empty, which makes ok() false.
    if (mkdtemp(pattern) && realpath(pattern, real))
        root_ = real;
}

process_test_tree::~process_test_tree()
{
    if (!root_.empty()) {
        std::error_code ignored;
        // The error_code form does not throw for file system errors, which matters in a
        // destructor.
        std::filesystem::remove_all(root_, ignored);
    }
}

std::string process_test_tree::path(const std::string& relative) const
{
    return root_ + "/" + relative;
}

bool process_test_tree::add_folder(const std::string& relative) const
{
    std::error_code error;
    std::filesystem::create_directories(path(relative), error);
    return !error;
}

static bool process_test_add_parent(const process_test_tree& tree, const std::string& relative)
{
    const size_t slash = relative.rfind('/');
    // For "a/b/c.txt" this creates "a/b"; a name without a slash needs no folder.
    return slash == std::string::npos || tree.add_folder(relative.substr(0, slash));
}

bool process_test_tree::add_file(const std::string& relative, const std::string& text, bool executable) const
{
    if (!process_test_add_parent(*this, relative))
        return false;
    {
        std::ofstream file(path(relative), std::ios::binary);
        file << text;
        if (!file)
            return false;
    }
    // Setting the mode explicitly makes it independent of the umask.
    return chmod(path(relative).c_str(), executable ? 0755 : 0644) == 0;
}

bool process_test_tree::add_standin(const std::string& relative) const
{
    if (!process_test_add_parent(*this, relative))
        return false;
    std::error_code error;
    // Without an overwrite option the copy fails when the target already exists.
    std::filesystem::copy_file(PROCESS_STANDIN, path(relative), error);
    return !error && chmod(path(relative).c_str(), 0755) == 0;
}

std::vector<std::string> process_test_read_lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}
