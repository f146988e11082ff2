#pragma once
// A fresh scratch folder per test, removed afterwards.
#include <gtest/gtest.h>

#include <string>

std::string media_test_make_dir(void);
void media_test_remove_dir(const std::string& dir);
bool media_test_write(const std::string& path, const void* bytes, size_t size);

// A fixture whose tests each get a fresh scratch folder in `dir`.
class MediaScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = media_test_make_dir();
    }
    void TearDown() override
    {
        media_test_remove_dir(dir);
    }
    std::string dir;
};
