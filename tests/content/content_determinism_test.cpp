// Generating again gives the same bytes as the build did.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "content/content_gen.h"
#include "content/logos.h"
#include "content_test_util.h"

namespace {

// Collects file paths relative to root, going down into subdirectories, so that the same name can
// be looked up under another root. A directory that cannot be opened adds nothing, and entries
// come in the order readdir gives them.
void list_files(const std::string& root, const std::string& rel, std::vector<std::string>* out)
{
    DIR* d = opendir((root + "/" + rel).c_str());
    if (!d)
        return;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        // An empty rel stands for the root itself; leaving out the separator then keeps a leading
        // slash off the collected names.
        std::string sub = rel.empty() ? name : rel + "/" + name;
        struct stat st;
        if (stat((root + "/" + sub).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            list_files(root, sub, out);
        else
            out->push_back(sub);
    }
    closedir(d);
}

TEST(ContentDeterminism, PartsRebuildByteForByte)
{
    // Everything except the logos (checked below) and the large frame pictures.
    std::string root = std::string(CONTENT_TEST_SCRATCH) + "/again";
    content_ctx_t c;
    c.tree = root + "/tree";
    c.demo = root + "/demo";
    c.aux = root + "/aux";
    c.sheet = sheet_create();
    c.ok = true;
    content_make_fonts(&c);
    content_make_textures(&c);
    content_make_screens(&c);
    content_make_more(&c);
    content_make_demo(&c);
    sheet_destroy(c.sheet);
    ASSERT_TRUE(c.ok);
    std::vector<std::string> files;
    list_files(c.tree, "", &files);
    // Both trees go into one vector, and this count marks where the demo files begin: with 20 tree
    // files, index 20 is the first demo file.
    size_t tree_files = files.size();
    list_files(c.demo, "", &files);
    // The lower bounds keep the comparison loop from passing on empty or nearly empty lists.
    EXPECT_GT(tree_files, 15u);
    EXPECT_GE(files.size() - tree_files, 15u);
    for (size_t i = 0; i < files.size(); i++) {
        bool demo = i >= tree_files;
        std::string again = (demo ? c.demo : c.tree) + "/" + files[i];
        std::string built = demo ? test_demo(files[i]) : test_tree(files[i]);
        EXPECT_EQ(test_file_read(again), test_file_read(built)) << files[i];
    }
}

// Compares two renders within one process, then the first of them with the picture the build
// stored, so a failure tells varying rendering from a departure from the build.
TEST(ContentDeterminism, LogosRenderTheSameTwice)
{
    for (const char* name :
         {"data/logos/morvane_main.png", "data/logos/tall_shine.png", "data/logos/shadow_box_back.png"}) {
        cimg_t a = logos_render(name), b = logos_render(name);
        // Pixels and equal sizes must be certain before memcmp, which reads four bytes per pixel
        // from both buffers.
        ASSERT_TRUE(a.px && b.px) << name;
        ASSERT_EQ(a.w, b.w);
        ASSERT_EQ(a.h, b.h);
        EXPECT_EQ(memcmp(a.px, b.px, (size_t)a.w * a.h * 4), 0) << name;
        TestPic built(test_tree(name));
        ASSERT_EQ(built.w, a.w);
        EXPECT_EQ(memcmp(built.px, a.px, (size_t)a.w * a.h * 4), 0) << name;
        cimg_destroy(&a);
        cimg_destroy(&b);
    }
}

TEST(ContentDeterminism, UnknownLogoNameGivesAnEmptyPicture)
{
    cimg_t none = logos_render("data/logos/no_such_logo.png");
    EXPECT_EQ(none.px, nullptr);
    EXPECT_EQ(none.w, 0);
}

} // namespace
