// st_disk_write IMAGE.st PATH=FILE [PATH=FILE ...]
// Writes a 720 KB Atari ST floppy image holding each FILE under PATH on the
// disk ("AUTO/DEMO.PRG", "DEMO.DAT"). The serial number comes from the
// image's file name and every date is fixed, so a build makes the same bytes
// each time. Exits 1 with a message on standard error on any failure.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "floppy/floppy.h"

namespace {

bool read_whole(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    uint8_t buffer[65536];
    size_t n;
    // One byte more than a disk holds is enough to know it does not fit.
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0 && bytes->size() <= FLOPPY_720K_BYTES)
        bytes->insert(bytes->end(), buffer, buffer + n);
    const bool ok = !ferror(f);
    fclose(f);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: st_disk_write IMAGE.st PATH=FILE [PATH=FILE ...]\n"
                        "  e.g. st_disk_write demo.st AUTO/DEMO.PRG=build/demo.prg\n");
        return 1;
    }
    const char* image_path = argv[1];
    std::vector<std::string> paths;
    std::vector<std::vector<uint8_t>> contents;
    for (int i = 2; i < argc; i++) {
        const char* equals = strchr(argv[i], '=');
        if (!equals || equals == argv[i] || !equals[1]) {
            fprintf(stderr, "st_disk_write: \"%s\" is not PATH=FILE\n", argv[i]);
            return 1;
        }
        paths.emplace_back(argv[i], (size_t)(equals - argv[i]));
        contents.emplace_back();
        if (!read_whole(equals + 1, &contents.back())) {
            fprintf(stderr, "st_disk_write: can't read \"%s\"\n", equals + 1);
            return 1;
        }
    }
    std::vector<floppy_file_t> files;
    for (size_t i = 0; i < paths.size(); i++)
        files.push_back(floppy_file_t {paths[i].c_str(), contents[i].data(), contents[i].size()});

    const char* base = image_path;
    for (const char* p = image_path; *p; p++)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    char reason[160];
    if (!floppy_write_image(image_path, files.data(), files.size(), floppy_serial_from_name(base), reason,
                            sizeof reason)) {
        fprintf(stderr, "st_disk_write: %s: %s\n", image_path, reason);
        return 1;
    }
    return 0;
}
