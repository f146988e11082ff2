// ymrender: loads a YM file (plain or LHA-packed), prints its facts and
// renders it to a 44.1 kHz stereo 16-bit WAV file, to listen and to measure.
//   ymrender INPUT [OUTPUT.wav] [--seconds S]
// A render is at most an hour long: a tiny damaged archive can declare days
// of music, and the WAV is written as it is computed, so memory stays small.
#include "ym/ym.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

static const uint32_t RATE = 44100;
static const double MAX_SECONDS = 3600.0;
// YM files with digidrums run to a few hundred kilobytes.
static const size_t MAX_INPUT_BYTES = 64u << 20;
static const int CHUNK_FRAMES = 4096;

static bool read_file(const char* path, std::vector<uint8_t>* out, const char** reason)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        *reason = "cannot open";
        return false;
    }
    uint8_t buf[65536];
    size_t n;
    *reason = "";
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        if (out->size() + n > MAX_INPUT_BYTES) {
            *reason = "larger than 64 MB";
            break;
        }
        out->insert(out->end(), buf, buf + n);
    }
    if (!**reason && ferror(f))
        *reason = "cannot read"; // a folder opens and then fails here
    fclose(f);
    return !**reason;
}

static void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

// Writes the WAV header for `frames` stereo frames, then the frames as the
// player computes them.
static bool write_wav(const char* path, ym_t* ym, uint64_t frames)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    // At most an hour: 635 MB of samples, well inside the 32-bit sizes.
    uint32_t data_bytes = (uint32_t)(frames * 4);
    uint8_t h[44];
    memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + data_bytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    h[20] = 1, h[21] = 0; // PCM
    h[22] = 2, h[23] = 0; // stereo
    put32(h + 24, RATE);
    put32(h + 28, RATE * 4);
    h[32] = 4, h[33] = 0;
    h[34] = 16, h[35] = 0;
    memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes);
    bool ok = fwrite(h, 1, 44, f) == 44;
    std::vector<int16_t> chunk((size_t)CHUNK_FRAMES * 2);
    for (uint64_t done = 0; ok && done < frames;) {
        int n = (int)(frames - done > (uint64_t)CHUNK_FRAMES ? CHUNK_FRAMES : frames - done);
        ym_compute_stereo(ym, chunk.data(), n);
        // WAV samples are little-endian, as is every machine this runs on.
        ok = fwrite(chunk.data(), 4, (size_t)n, f) == (size_t)n;
        done += (uint64_t)n;
    }
    ok = fclose(f) == 0 && ok;
    return ok;
}

// A number of seconds from 0 to MAX_SECONDS, nothing else after it.
static bool parse_seconds(const char* text, double* seconds)
{
    char* end = NULL;
    double value = strtod(text, &end);
    if (end == text || *end != 0 || !isfinite(value) || value < 0.0 || value > MAX_SECONDS)
        return false;
    *seconds = value;
    return true;
}

int main(int argc, char** argv)
{
    const char* input = NULL;
    const char* output = NULL;
    double seconds = -1.0;
    bool usage = false;
    for (int i = 1; i < argc && !usage; i++) {
        if (!strcmp(argv[i], "--seconds") && i + 1 < argc) {
            if (!parse_seconds(argv[++i], &seconds)) {
                fprintf(stderr, "ymrender: --seconds takes a number from 0 to %.0f\n", MAX_SECONDS);
                usage = true;
            }
        } else if (!input) {
            input = argv[i];
        } else if (!output) {
            output = argv[i];
        } else {
            usage = true;
        }
    }
    if (!input || usage) {
        fprintf(stderr, "usage: ymrender INPUT [OUTPUT.wav] [--seconds S]\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    const char* reason = "";
    if (!read_file(input, &bytes, &reason)) {
        printf("error: %s: %s\n", reason, input);
        return 1;
    }
    ym_t* ym = ym_create(RATE);
    if (!ym) {
        printf("error: MALLOC Error\n");
        return 1;
    }
    if (!ym_load_memory(ym, bytes.data(), bytes.size())) {
        printf("error: %s\n", ym_error(ym));
        ym_destroy(ym);
        return 1;
    }
    ym_info_t info;
    ym_get_info(ym, &info);
    printf("format: %s\nframes: %u\nrate: %u\nclock: %u\nloop: %u\ndrums: %u\n", info.format, info.frames,
           info.frame_rate, info.clock, info.loop_frame, info.drums);
    printf("name: %s\nauthor: %s\ncomment: %s\n", info.name, info.author, info.comment);
    int rc = 0;
    if (output) {
        const bool whole_pass = seconds < 0.0;
        const double length = whole_pass ? (double)info.frames / info.frame_rate : seconds;
        if (length > MAX_SECONDS) {
            printf("error: one pass lasts %.0f seconds, longer than the %.0f ymrender writes; give --seconds\n", length,
                   MAX_SECONDS);
            rc = 1;
        } else {
            ym_set_loop(ym, !whole_pass);
            ym_play(ym);
            const uint64_t frames = whole_pass ? (uint64_t)((double)info.frames * RATE / info.frame_rate + 0.5)
                                               : (uint64_t)(seconds * RATE + 0.5);
            if (!write_wav(output, ym, frames)) {
                printf("error: cannot write %s\n", output);
                rc = 1;
            }
        }
    }
    ym_stop(ym);
    ym_destroy(ym);
    return rc;
}
