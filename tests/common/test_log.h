#pragma once
// Catches host_log lines while it lives, so a test can check what a call
// said. One at a time: the log has a single sink.
#include <stdint.h>

#include <string>
#include <vector>

#include "host/host_log.h"

class test_log {
public:
    test_log()
    {
        host_log_set_sink(catch_line, &lines_);
    }
    ~test_log()
    {
        host_log_set_sink(nullptr, nullptr);
    }
    test_log(const test_log&) = delete;
    test_log& operator=(const test_log&) = delete;

    const std::vector<std::string>& lines() const
    {
        return lines_;
    }
    // The lines that mention `text`.
    int32_t count(const char* text) const
    {
        int32_t n = 0;
        for (const std::string& line : lines_)
            n += line.find(text) != std::string::npos;
        return n;
    }
    // Every line, each ended by a newline, for failure messages.
    std::string all() const
    {
        std::string text;
        for (const std::string& line : lines_)
            text += line + "\n";
        return text;
    }

private:
    static void catch_line(int32_t, const char* message, void* user)
    {
        ((std::vector<std::string>*)user)->push_back(message);
    }
    std::vector<std::string> lines_;
};
