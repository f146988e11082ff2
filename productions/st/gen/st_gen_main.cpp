// st_gen: writes the data of the sixteen ST productions for the engine.
// Usage: st_gen <folder>
// For each production <NAME> (the program's name without ".PRG") it writes
// <NAME>.bin (the blob) and <NAME>.s, which puts the blob into the program
// as `prod_blob`, and programs.txt: one "image|program" line each.
#include <stdio.h>

#include <string>

#include "productions/st/gen/st_prods.h"

static bool write_file(const std::string& path, const void* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "st_gen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = fwrite(data, 1, size, f) == size;
    ok = fclose(f) == 0 && ok;
    if (!ok)
        fprintf(stderr, "st_gen: short write to %s\n", path.c_str());
    return ok;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: st_gen <folder>\n");
        return 2;
    }
    std::string dir = argv[1];
    std::string list;
    for (int i = 0; i < ST_PROD_COUNT; i++) {
        st_prod_t p = st_prod(i);
        st_blob_t blob;
        if (!st_prod_blob(i, &blob))
            return 1;
        std::vector<uint8_t> bytes = st_blob_bytes(&blob);
        std::string name = p.program.substr(0, p.program.find('.'));
        std::string s = "| Data of " + p.title +
                        ", made by st_gen.\n"
                        "        .section .rodata\n        .even\n        .globl prod_blob\nprod_blob:\n"
                        "        .incbin \"" +
                        dir + "/" + name + ".bin\"\n";
        if (!write_file(dir + "/" + name + ".bin", bytes.data(), bytes.size()) ||
            !write_file(dir + "/" + name + ".s", s.data(), s.size()))
            return 1;
        list += p.image + "|" + p.program + "\n";
    }
    return write_file(dir + "/programs.txt", list.data(), list.size()) ? 0 : 1;
}
