#pragma once
#include <stdint.h>
#include <string>

#include "content/cimg.h"
#include "tests/common/test_file.h"

// A generated picture read back (the generator's own record), with the
// lookups the checks use.
struct test_pic_t : cimg_t {
    const uint8_t* at(int x, int y) const
    {
        return cimg_at(this, x, y);
    }
    uint32_t rgb(int x, int y) const
    {
        return cimg_rgb(this, x, y);
    }
};

// Loads a picture with four channels; w = 0 when it cannot be read.
test_pic_t test_pic_load(const std::string& path);
void test_pic_free(test_pic_t* p);
std::string test_tree(const std::string& rel); // CONTENT_TEST_TREE + "/" + rel
std::string test_demo(const std::string& rel);

// RAII holder for the tests.
struct TestPic : test_pic_t {
    explicit TestPic(const std::string& path)
        : test_pic_t(test_pic_load(path))
    {
    }
    ~TestPic()
    {
        test_pic_free(this);
    }
    TestPic(const TestPic&) = delete;
    TestPic& operator=(const TestPic&) = delete;
};
