/*
 * Loads and frees pictures for the content tests and builds paths under their two root folders.
 */
#include "content_test_util.h"

#include <stdio.h>
#include <stdlib.h>

test_pic_t test_pic_load(const std::string& path)
{
    test_pic_t p;
    // Fills the cimg_t base, which is all the data a test_pic_t has.
    static_cast<cimg_t&>(p) = cimg_load(path.c_str());
    return p;
}

void test_pic_free(test_pic_t* p)
{
    cimg_destroy(p);
}

std::string test_tree(const std::string& rel)
{
    return std::string(CONTENT_TEST_TREE) + "/" + rel;
}
std::string test_demo(const std::string& rel)
{
    return std::string(CONTENT_TEST_DEMO) + "/" + rel;
}
