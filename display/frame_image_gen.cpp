// Build-time tool: turns the two television-frame pictures into the stored
// forms compiled into the programs.
//
//   crtsim_frame_gen OUT_DIR [RLE_PICTURE [RAW_PICTURE]]
//
// Each picture is a 1024 x 1024 PNG seen as on screen (top row = top of the
// set); alpha is the frame's coverage. The run-length picture is reduced to
// grey and stored bottom row first (crtsim shows the first stored row at the
// bottom); the raw one is stored as it is. A missing or empty path uses a
// generated test frame with the openings the emulators are tuned for.
// Writes crtsim_frame_rle_data.cpp and crtsim_frame_raw_data.cpp.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#if defined(CRTSIM_FRAME_GEN_OWN_STB)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#endif
#include <stb_image.h>

#include "display/frame_image.h"

typedef std::vector<uint8_t> bytes_t;

static float frame_gen_clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Distance (in pixels, negative inside) from a rounded rectangle's edge.
static float frame_gen_box_distance(float x, float y, float left, float top, float right, float bottom, float radius)
{
    float cx = (left + right) * 0.5f;
    float cy = (top + bottom) * 0.5f;
    float hx = (right - left) * 0.5f - radius;
    float hy = (bottom - top) * 0.5f - radius;
    float dx = (x > cx ? x - cx : cx - x) - hx;
    float dy = (y > cy ? y - cy : cy - y) - hy;
    float ox = dx > 0 ? dx : 0;
    float oy = dy > 0 ? dy : 0;
    float outside = ox * ox + oy * oy;
    float inside = dx > dy ? dx : dy;
    if (inside > 0)
        inside = 0;
    float d = inside;
    if (outside > 0) {
        // sqrt without <cmath> keeps the tool small; Newton is plenty here.
        float s = outside;
        float r = s > 1 ? s : 1;
        for (int i = 0; i < 20; ++i)
            r = 0.5f * (r + s / r);
        d = r;
    }
    return d - radius;
}

// A grey plastic set whose opening (alpha below 16) spans rows 40-991 and
// columns 36-983 as seen, so rows 32-983 once stored bottom up.
static bytes_t frame_gen_test_grey(void)
{
    bytes_t img(CRTSIM_FRAME_BYTES);
    for (int y = 0; y < CRTSIM_FRAME_SIZE; ++y)
        for (int x = 0; x < CRTSIM_FRAME_SIZE; ++x) {
            float d = frame_gen_box_distance(x + 0.5f, y + 0.5f, 44.0f, 48.0f, 976.0f, 984.0f, 72.0f);
            // Shading bands by row keep the runs long.
            int grey = 56 + (y / 64) * 3;
            if (d > 0 && d < 14)
                grey = 120 - (int)d * 4; // bevel around the tube
            float alpha = frame_gen_clamp01((d + 6.0f) / 10.0f);
            uint8_t* p = &img[((size_t)y * CRTSIM_FRAME_SIZE + x) * 4];
            p[0] = p[1] = p[2] = (uint8_t)grey;
            p[3] = (uint8_t)(alpha * 255.0f + 0.5f);
        }
    return img;
}

// A wooden cabinet with a black bezel; opening within rows 139-865 and
// columns 122-890 as seen (and as stored).
static bytes_t frame_gen_test_colour(void)
{
    bytes_t img(CRTSIM_FRAME_BYTES);
    for (int y = 0; y < CRTSIM_FRAME_SIZE; ++y)
        for (int x = 0; x < CRTSIM_FRAME_SIZE; ++x) {
            float d = frame_gen_box_distance(x + 0.5f, y + 0.5f, 130.0f, 147.0f, 883.0f, 859.0f, 60.0f);
            int grain = (y / 8) % 3;
            uint8_t r = (uint8_t)(112 + grain * 6), g = (uint8_t)(70 + grain * 4), b = (uint8_t)(38 + grain * 2);
            if (d < 24) {
                r = g = b = 20; // bezel
            }
            float alpha = frame_gen_clamp01((d + 6.0f) / 10.0f);
            uint8_t* p = &img[((size_t)y * CRTSIM_FRAME_SIZE + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = (uint8_t)(alpha * 255.0f + 0.5f);
        }
    return img;
}

static bool frame_gen_load(const char* path, bytes_t* out)
{
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path, &w, &h, &n, 4);
    if (!data) {
        fprintf(stderr, "crtsim_frame_gen: cannot read %s: %s\n", path, stbi_failure_reason());
        return false;
    }
    if (w != CRTSIM_FRAME_SIZE || h != CRTSIM_FRAME_SIZE) {
        fprintf(stderr, "crtsim_frame_gen: %s is %dx%d, the frame must be 1024x1024\n", path, w, h);
        stbi_image_free(data);
        return false;
    }
    out->assign(data, data + CRTSIM_FRAME_BYTES);
    stbi_image_free(data);
    return true;
}

static void frame_gen_put_le32(bytes_t* s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s->push_back((uint8_t)(v >> (8 * i)));
}

// Count/value pairs over a channel, counts 1-255, behind the 8-byte header.
static bytes_t frame_gen_runs(const bytes_t& values)
{
    bytes_t pairs;
    size_t i = 0;
    while (i < values.size()) {
        uint8_t v = values[i];
        size_t n = 1;
        while (i + n < values.size() && values[i + n] == v && n < 255)
            ++n;
        pairs.push_back((uint8_t)n);
        pairs.push_back(v);
        i += n;
    }
    bytes_t stream;
    frame_gen_put_le32(&stream, (uint32_t)pairs.size());
    frame_gen_put_le32(&stream, 0);
    stream.insert(stream.end(), pairs.begin(), pairs.end());
    return stream;
}

// Bytes as a string literal: printable characters as they are, the rest as
// three-digit octal so no escape can swallow the character after it.
static void frame_gen_write_array(FILE* f, const char* name, const bytes_t& data)
{
    fprintf(f, "extern const uint8_t %s[];\n", name);
    fprintf(f, "extern const size_t %s_size;\n", name);
    fprintf(f, "const size_t %s_size = %zu;\n", name, data.size());
    fprintf(f, "alignas(16) const uint8_t %s[%zu] =\n\"", name, data.size() + 1);
    size_t column = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        uint8_t c = data[i];
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            fputc(c, f);
            column += 1;
        } else {
            fprintf(f, "\\%03o", c);
            column += 4;
        }
        if (column >= 120 && i + 1 < data.size()) {
            fputs("\"\n\"", f);
            column = 0;
        }
    }
    fputs("\";\n", f);
}

static bool frame_gen_write_file(const std::string& path, const char* what,
                                 const std::vector<std::pair<const char*, const bytes_t*>>& arrays)
{
    std::string temp = path + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "crtsim_frame_gen: cannot write %s\n", temp.c_str());
        return false;
    }
    fprintf(f, "// Generated by crtsim_frame_gen: %s. Do not edit.\n", what);
    fprintf(f, "#include <stddef.h>\n#include <stdint.h>\n\n");
    for (const auto& a : arrays)
        frame_gen_write_array(f, a.first, *a.second);
    bool ok = fclose(f) == 0;
    if (ok)
        ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        fprintf(stderr, "crtsim_frame_gen: cannot write %s\n", path.c_str());
    return ok;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: crtsim_frame_gen OUT_DIR [RLE_PICTURE [RAW_PICTURE]]\n");
        return 1;
    }
    std::string out_dir = argv[1];
    const char* rle_path = argc > 2 && argv[2][0] ? argv[2] : nullptr;
    const char* raw_path = argc > 3 && argv[3][0] ? argv[3] : nullptr;

    bytes_t grey_picture, raw_picture;
    if (rle_path) {
        if (!frame_gen_load(rle_path, &grey_picture))
            return 1;
    } else {
        grey_picture = frame_gen_test_grey();
    }
    if (raw_path) {
        if (!frame_gen_load(raw_path, &raw_picture))
            return 1;
    } else {
        raw_picture = frame_gen_test_colour();
    }

    // Stored bottom row first; grey by the usual luma weights.
    bytes_t grey(CRTSIM_FRAME_PIXELS), alpha(CRTSIM_FRAME_PIXELS);
    for (int y = 0; y < CRTSIM_FRAME_SIZE; ++y) {
        int seen_row = CRTSIM_FRAME_SIZE - 1 - y;
        for (int x = 0; x < CRTSIM_FRAME_SIZE; ++x) {
            const uint8_t* p = &grey_picture[((size_t)seen_row * CRTSIM_FRAME_SIZE + x) * 4];
            size_t i = (size_t)y * CRTSIM_FRAME_SIZE + x;
            grey[i] = (uint8_t)((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
            alpha[i] = p[3];
        }
    }
    bytes_t grey_runs = frame_gen_runs(grey);
    bytes_t alpha_runs = frame_gen_runs(alpha);

    const char* rle_what = rle_path ? rle_path : "generated test frame";
    const char* raw_what = raw_path ? raw_path : "generated test frame";
    if (!frame_gen_write_file(out_dir + "/crtsim_frame_rle_data.cpp", rle_what,
                              {{"crtsim_frame_grey_runs", &grey_runs}, {"crtsim_frame_alpha_runs", &alpha_runs}}))
        return 1;
    if (!frame_gen_write_file(out_dir + "/crtsim_frame_raw_data.cpp", raw_what, {{"crtsim_frame_raw", &raw_picture}}))
        return 1;
    printf("crtsim_frame_gen: grey runs %zu bytes, alpha runs %zu bytes, raw %zu bytes\n", grey_runs.size(),
           alpha_runs.size(), raw_picture.size());
    return 0;
}
