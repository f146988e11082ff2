#pragma once
#include <stdint.h>
#include <string>

typedef struct test_pic_t {
    int w = 0, h = 0;
    uint8_t *px = nullptr; // RGBA
    const uint8_t *at(int x, int y) const { return px + ((size_t)y * w + x) * 4; }
    uint32_t rgb(int x, int y) const { const uint8_t *p = at(x, y); return (uint32_t)p[0] << 16 | p[1] << 8 | p[2]; }
} test_pic_t;

// Loads a picture with four channels; w = 0 when it cannot be read.
test_pic_t test_pic_load(const std::string &path);
void test_pic_free(test_pic_t *p);
std::string test_read_file(const std::string &path);
std::string test_tree(const std::string &rel);  // CONTENT_TEST_TREE + "/" + rel
std::string test_demo(const std::string &rel);

// RAII holder for the tests.
struct TestPic : test_pic_t {
    explicit TestPic(const std::string &path) { test_pic_t p = test_pic_load(path); w = p.w; h = p.h; px = p.px; }
    ~TestPic() { test_pic_free(this); }
    TestPic(const TestPic &) = delete;
    TestPic &operator=(const TestPic &) = delete;
};
