// Writing the generated files, and the logo part of the generator.
#include "content/content_gen.h"

#include <stdio.h>

#include "catalog/catalog.h"
#include "content/logos.h"

// A failure is printed and remembered but doesn't stop the run, so one run reports each file that
// failed. Nothing here sets ok back to true; main turns it into the exit code.
static void content_fail(content_ctx_t* c, const std::string& path)
{
    fprintf(stderr, "content_gen: cannot write %s\n", path.c_str());
    c->ok = false;
}

static std::string content_label(const std::string& path)
{
    // "out/data/menu/a.png" is labelled "menu/a.png". Without "data/" the file name alone is used;
    // a path with no slash stays whole, since npos + 1 wraps to 0.
    size_t p = path.find("data/");
    return p == std::string::npos ? path.substr(path.rfind('/') + 1) : path.substr(p + 5);
}

void content_emit(content_ctx_t* c, const std::string& path, const cimg_t* img, int sheet_w)
{
    bool tga = path.size() > 4 && path.compare(path.size() - 4, 4, ".tga") == 0;
    if (!(tga ? cimg_write_tga(img, path.c_str()) : cimg_write_png(img, path.c_str())))
        content_fail(c, path);
    // The picture goes on the sheet even when its file could not be written; a sheet_w of 0 keeps
    // it off.
    if (sheet_w > 0)
        sheet_add(c->sheet, content_label(path).c_str(), img, sheet_w);
}

void content_emit_paletted(content_ctx_t* c, const std::string& path, const cimg_t* img, int sheet_w)
{
    if (!cimg_write_png_paletted(img, path.c_str()))
        content_fail(c, path);
    if (sheet_w > 0)
        sheet_add(c->sheet, content_label(path).c_str(), img, sheet_w);
}

void content_emit_grey(content_ctx_t* c, const std::string& path, const cimg_t* img, int sheet_w)
{
    if (!cimg_write_png_grey(img, path.c_str()))
        content_fail(c, path);
    if (sheet_w > 0)
        sheet_add(c->sheet, content_label(path).c_str(), img, sheet_w);
}

void content_emit_bytes(content_ctx_t* c, const std::string& path, const std::string& bytes)
{
    if (!cimg_write_file(path.c_str(), bytes.data(), bytes.size()))
        content_fail(c, path);
}

void content_make_logos(content_ctx_t* c)
{
    for (int i = 0; i < CATALOG_LOGO_COUNT; i++) {
        // Either path may be null, meaning there is no such picture to draw.
        const char* paths[2] = {catalog_logos[i].path, catalog_logos[i].back_path};
        for (const char* p : paths) {
            if (!p)
                continue;
            // Entries may share a picture, so paths of earlier entries are compared by text and a
            // repeat is not rendered again.
            bool seen = false;
            for (int j = 0; j < i && !seen; j++)
                seen = (catalog_logos[j].path && std::string(catalog_logos[j].path) == p) ||
                       (catalog_logos[j].back_path && std::string(catalog_logos[j].back_path) == p);
            if (seen)
                continue;
            cimg_t img = logos_render(p);
            // An empty render marks the run as failed and moves on to the next path; there is
            // nothing to destroy.
            if (!img.px) {
                content_fail(c, p);
                continue;
            }
            content_emit(c, c->tree + "/" + p, &img);
            cimg_destroy(&img);
        }
    }
}
