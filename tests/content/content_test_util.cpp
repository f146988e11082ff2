#include "content_test_util.h"

#include <stdio.h>
#include <stdlib.h>

#include <stb_image.h>

test_pic_t test_pic_load(const std::string &path)
{
    test_pic_t p;
    int n = 0;
    p.px = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (!p.px) p.w = p.h = 0;
    return p;
}

void test_pic_free(test_pic_t *p)
{
    stbi_image_free(p->px);
    p->px = nullptr;
}

std::string test_read_file(const std::string &path)
{
    std::string s;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

std::string test_tree(const std::string &rel) { return std::string(CONTENT_TEST_TREE) + "/" + rel; }
std::string test_demo(const std::string &rel) { return std::string(CONTENT_TEST_DEMO) + "/" + rel; }
