// Shared context of the generator's parts: where files go, and the sheet.
#pragma once
#include <string>

#include "content/cimg.h"
#include "content/sheet.h"

typedef struct content_ctx_t {
    std::string tree; // the menu's working folder; files go to tree + "/data/..."
    std::string demo; // the demo's resource files, "<id>.<ext>"
    std::string aux;  // frame pictures and the contact sheet
    sheet_t* sheet;
    bool ok;
} content_ctx_t;

// Writes a picture (PNG unless the name ends in ".tga") and adds it to the sheet.
void content_emit(content_ctx_t* c, const std::string& path, const cimg_t* img, int sheet_w = 420);
void content_emit_paletted(content_ctx_t* c, const std::string& path, const cimg_t* img, int sheet_w = 420);
void content_emit_grey(content_ctx_t* c, const std::string& path, const cimg_t* img, int sheet_w = 420);
void content_emit_bytes(content_ctx_t* c, const std::string& path, const std::string& bytes);

void content_make_logos(content_ctx_t* c);
void content_make_fonts(content_ctx_t* c);
void content_make_textures(content_ctx_t* c);
void content_make_screens(content_ctx_t* c);
void content_make_more(content_ctx_t* c);
void content_make_demo(content_ctx_t* c);
void content_make_tvframes(content_ctx_t* c);
