// content_gen: builds the anthology's data tree and the demo's resources
// from code. Usage: content_gen <tree folder> <demo resource folder> <aux folder>
#include <stdio.h>
#include <time.h>

#include "content/content_gen.h"

static double content_now(void)
{
    // The monotonic clock doesn't jump when the system time is changed; only differences between
    // two readings mean anything.
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: content_gen <tree folder> <demo resource folder> <aux folder>\n");
        return 2;
    }
    content_ctx_t c;
    c.tree = argv[1];
    c.demo = argv[2];
    c.aux = argv[3];
    c.sheet = sheet_create();
    c.ok = true;
    typedef void (*part_fn)(content_ctx_t*);
    struct {
        const char* name;
        part_fn fn;
    } parts[] = {
        {"fonts", content_make_fonts},       {"logos", content_make_logos}, {"textures", content_make_textures},
        {"screens", content_make_screens},   {"more", content_make_more},   {"demo", content_make_demo},
        {"tvframes", content_make_tvframes},
    };
    double start = content_now();
    // The parts run in table order and share one context, so a failure in one leaves ok false
    // while the later ones still run.
    for (auto& p : parts) {
        double t0 = content_now();
        p.fn(&c);
        printf("content_gen: %-9s %6.2f s\n", p.name, content_now() - t0);
    }
    // Written after the last part, because the parts add their pictures to the sheet as they go.
    if (!sheet_write(c.sheet, (c.aux + "/contact_sheet.png").c_str()))
        c.ok = false;
    sheet_destroy(c.sheet);
    printf("content_gen: total     %6.2f s\n", content_now() - start);
    // Exit code 0 means everything was written, 1 that something failed; 2 is kept for missing
    // arguments.
    return c.ok ? 0 : 1;
}
