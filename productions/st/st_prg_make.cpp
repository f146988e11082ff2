// st_prg_make: a GEMDOS program (.PRG) from the same 68000 program linked
// twice, at address 0 and at 0x10000. Every long that differs by 0x10000
// between the two is an address, and goes into the relocation table that
// TOS (or an emulator's loader) applies when it loads the program.
// Usage: st_prg_make <linked at 0> <linked at 0x10000> <out.prg>
// The two inputs are 68000 ELF files; .text holds code and data (one
// loadable block), .bss the cleared memory after it.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const uint32_t SECOND_BASE = 0x10000;

bool read_file(const char* path, std::vector<uint8_t>* out)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        fprintf(stderr, "st_prg_make: cannot read %s\n", path);
        return false;
    }
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out->insert(out->end(), buf, buf + n);
    fclose(f);
    return true;
}

uint32_t be32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}
uint32_t be16(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t)b[at] << 8 | b[at + 1];
}

typedef struct elf_parts_t {
    std::vector<uint8_t> text;
    uint32_t bss_size;
} elf_parts_t;

// The .text bytes and the .bss size of a big-endian 32-bit ELF file.
bool elf_parts(const char* path, elf_parts_t* parts)
{
    std::vector<uint8_t> b;
    if (!read_file(path, &b))
        return false;
    if (b.size() < 52 || memcmp(b.data(),
                                "\x7f"
                                "ELF\x01\x02",
                                6) != 0) {
        fprintf(stderr, "st_prg_make: %s is not a 32-bit big-endian ELF file\n", path);
        return false;
    }
    uint32_t shoff = be32(b, 32), shentsize = be16(b, 46), shnum = be16(b, 48), shstrndx = be16(b, 50);
    if (shentsize < 40 || shstrndx >= shnum || (uint64_t)shoff + (uint64_t)shnum * shentsize > b.size()) {
        fprintf(stderr, "st_prg_make: %s has a broken section table\n", path);
        return false;
    }
    uint32_t strtab = be32(b, shoff + shstrndx * shentsize + 16);
    bool have_text = false;
    parts->bss_size = 0;
    for (uint32_t i = 0; i < shnum; i++) {
        size_t sh = shoff + (size_t)i * shentsize;
        uint32_t name = be32(b, sh), offset = be32(b, sh + 16), size = be32(b, sh + 20);
        if ((uint64_t)strtab + name >= b.size())
            continue;
        const char* s = (const char*)&b[strtab + name];
        size_t room = b.size() - (strtab + name);
        if (strnlen(s, room) == room)
            continue;
        if (strcmp(s, ".text") == 0) {
            if ((uint64_t)offset + size > b.size()) {
                fprintf(stderr, "st_prg_make: %s: .text runs past the end of the file\n", path);
                return false;
            }
            parts->text.assign(b.begin() + offset, b.begin() + offset + size);
            have_text = true;
        } else if (strcmp(s, ".bss") == 0) {
            parts->bss_size = size;
        }
    }
    if (!have_text)
        fprintf(stderr, "st_prg_make: %s has no .text\n", path);
    return have_text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: st_prg_make <linked at 0> <linked at 0x10000> <out.prg>\n");
        return 2;
    }
    elf_parts_t a, b;
    if (!elf_parts(argv[1], &a) || !elf_parts(argv[2], &b))
        return 1;
    if (a.text.size() != b.text.size() || a.text.size() < 4) {
        fprintf(stderr, "st_prg_make: the two links differ in size\n");
        return 1;
    }
    if (a.text.size() & 1)
        a.text.push_back(0);
    std::vector<uint32_t> relocs;
    size_t n = b.text.size();
    for (size_t i = 0; i < n;) {
        if (a.text[i] == b.text[i]) {
            i++;
            continue;
        }
        // 0x10000 more changes the second byte of the long first.
        size_t at = i - 1;
        if (i == 0 || at + 4 > n || (at & 1) || be32(b.text, at) - be32(a.text, at) != SECOND_BASE) {
            fprintf(stderr, "st_prg_make: a difference at %zu that is not an address\n", i);
            return 1;
        }
        relocs.push_back((uint32_t)at);
        i = at + 4;
    }
    std::vector<uint8_t> out;
    auto put16 = [&](uint32_t v) {
        out.push_back((uint8_t)(v >> 8));
        out.push_back((uint8_t)v);
    };
    auto put32 = [&](uint32_t v) {
        put16(v >> 16);
        put16(v & 0xFFFF);
    };
    put16(0x601A);
    put32((uint32_t)a.text.size()); // text: code and data in one block
    put32(0);                       // data
    put32(a.bss_size);
    put32(0); // symbols
    put32(0); // reserved
    put32(0); // flags
    put16(0); // relocation table present
    out.insert(out.end(), a.text.begin(), a.text.end());
    if (relocs.empty()) {
        put32(0);
    } else {
        put32(relocs[0]);
        for (size_t k = 1; k < relocs.size(); k++) {
            uint32_t gap = relocs[k] - relocs[k - 1];
            for (; gap > 254; gap -= 254)
                out.push_back(1);
            out.push_back((uint8_t)gap);
        }
        out.push_back(0);
    }
    FILE* f = fopen(argv[3], "wb");
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0) {
        fprintf(stderr, "st_prg_make: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
