#pragma once
// Scratch folders for the process tests: a fresh folder per test with files
// made executable or not, and the stand-in program's log read back.
#include <string>
#include <vector>

// A new folder under /tmp, by its real path (the path a child's getcwd
// reports); removed with everything in it when this goes out of scope.
class process_test_tree {
public:
    process_test_tree();
    ~process_test_tree();
    bool ok() const
    {
        return !root_.empty();
    }
    const std::string& root() const
    {
        return root_;
    }
    // `relative` below the root; folders on the way are made.
    std::string path(const std::string& relative) const;
    bool add_folder(const std::string& relative) const;
    bool add_file(const std::string& relative, const std::string& text, bool executable) const;
    // A copy of the stand-in program (executable).
    bool add_standin(const std::string& relative) const;

private:
    std::string root_;
};

// The lines of a text file, without their line breaks; none when it is missing.
std::vector<std::string> process_test_read_lines(const std::string& path);
