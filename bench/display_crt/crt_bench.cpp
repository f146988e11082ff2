// Time per CRT frame (a real 1920x1080 window under Xvfb, llvmpipe; smaller
// window sizes as viewports of it), each render followed by glFinish so the
// GPU work is counted; and the pixel-buffer upload alone. The last argument
// of the render benchmarks picks the way: 0 the straightforward passes
// (core.straight, the reference), 1 the quick path the programs use.
// crt_ratios.sh runs them interleaved and prints reference / quick.
#include <stdint.h>
#include <time.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "display/crtsim.h"
#include "display/crtsim_cpu_window.h"
#include "display/crtsim_fixed.h"
#include "display/frame_image.h"
#include "display/gl_loader.h"
#include "tests/display_crt/gl_context_fixture.h"

namespace {

std::vector<uint8_t> test_card(int w, int h)
{
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[((size_t)y * w + x) * 4];
            p[0] = (uint8_t)(x * 255 / w);
            p[1] = (uint8_t)(y * 255 / h);
            p[2] = (uint8_t)(((x / 16) ^ (y / 16)) & 1 ? 220 : 40);
            p[3] = 255;
        }
    return px;
}

// CPU time of the whole process (llvmpipe's rendering threads included), in
// milliseconds: steadier than wall time on a machine shared with other work.
double process_cpu_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1000000.0;
}

void count_cpu(benchmark::State& state, double start_ms)
{
    state.counters["cpu_ms"] =
        benchmark::Counter((process_cpu_ms() - start_ms) / (double)state.iterations(), benchmark::Counter::kDefaults);
}

bool open_window(benchmark::State& state)
{
    if (!gl_test_open(GL_TEST_COMPAT_33)) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return false;
    }
    gl_test_api()->Viewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
    return true;
}

// Menu screens: 420x300 buffer, run-length frame, time 0 as the menu passes
// it. The first two arguments are the viewport: window sizes, and a tiny one
// that leaves only the upload and the passes at buffer size.
void BM_crtsim_render(benchmark::State& state)
{
    if (!open_window(state))
        return;
    gl_test_api()->Viewport(0, 0, (int)state.range(0), (int)state.range(1));
    crtsim_t* crt = crtsim_create();
    if (!crt) {
        state.SkipWithError("crtsim_create failed");
        return;
    }
    crt->core.straight = state.range(2) == 0;
    std::vector<uint8_t> frame(CRTSIM_FRAME_BYTES);
    crtsim_decode_frame_image(frame.data());
    crtsim_set_frame_image(crt, frame.data(), 1024, 1024);
    auto px = test_card(420, 300);
    // The first frames compile the driver's variants of every program.
    for (int i = 0; i < 3; ++i)
        crtsim_render(crt, 0, px.data(), 420, 300, 0xFFFFFF, 0x181818, 0.0f);
    gl_test_api()->Finish();
    const double start = process_cpu_ms();
    for (auto _ : state) {
        crtsim_render(crt, 0, px.data(), 420, 300, 0xFFFFFF, 0x181818, 0.0f);
        gl_test_api()->Finish();
    }
    count_cpu(state, start);
    crtsim_destroy(crt);
    gl_test_api()->Viewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
}
BENCHMARK(BM_crtsim_render)
    ->ArgsProduct({{640}, {480}, {0, 1}})
    ->ArgsProduct({{1024}, {768}, {0, 1}})
    ->ArgsProduct({{1920}, {1080}, {0, 1}})
    ->ArgsProduct({{8}, {8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

// The demo: 960x600 (its 320x200 screen tripled), raw frame; and the
// 420x300 screens of the menu that use this emulator. Arguments: buffer
// size, viewport size, way.
void BM_crtsim_fixed_render(benchmark::State& state)
{
    if (!open_window(state))
        return;
    gl_test_api()->Viewport(0, 0, (int)state.range(2), (int)state.range(3));
    crtsim_fixed_t* crt = crtsim_fixed_create();
    if (!crt) {
        state.SkipWithError("crtsim_fixed_create failed");
        return;
    }
    crt->core.straight = state.range(4) == 0;
    crtsim_fixed_set_frame_image(crt, crtsim_frame_raw_image(), 1024, 1024);
    const int w = (int)state.range(0), h = (int)state.range(1);
    auto px = test_card(w, h);
    for (int i = 0; i < 3; ++i)
        crtsim_fixed_render(crt, 0, px.data(), w, h, 0xFFFFFF, 0x000000, 1.0f);
    gl_test_api()->Finish();
    const double start = process_cpu_ms();
    for (auto _ : state) {
        crtsim_fixed_render(crt, 0, px.data(), w, h, 0xFFFFFF, 0x000000, 1.0f);
        gl_test_api()->Finish();
    }
    count_cpu(state, start);
    crtsim_fixed_destroy(crt);
    gl_test_api()->Viewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
}
BENCHMARK(BM_crtsim_fixed_render)
    ->ArgsProduct({{960}, {600}, {1280}, {720}, {0, 1}})
    ->ArgsProduct({{960}, {600}, {1920}, {1080}, {0, 1}})
    ->ArgsProduct({{420}, {300}, {1920}, {1080}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

// The upload each render starts with, alone.
void BM_crtsim_upload(benchmark::State& state)
{
    if (!open_window(state))
        return;
    typedef void(GL_APIENTRY * tex_image_fn)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                             const void*);
    typedef void(GL_APIENTRY * gen_textures_fn)(GLsizei, GLuint*);
    typedef void(GL_APIENTRY * delete_textures_fn)(GLsizei, const GLuint*);
    auto tex_image = (tex_image_fn)gl_loader_lookup("glTexImage2D");
    auto gen_textures = (gen_textures_fn)gl_loader_lookup("glGenTextures");
    auto delete_textures = (delete_textures_fn)gl_loader_lookup("glDeleteTextures");
    const int w = (int)state.range(0), h = (int)state.range(1);
    auto px = test_card(w, h);
    GLuint texture = 0;
    gen_textures(1, &texture);
    gl_test_api()->ActiveTexture(GL_TEXTURE0);
    gl_test_api()->BindTexture(GL_TEXTURE_2D, texture);
    for (auto _ : state) {
        tex_image(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        gl_test_api()->Finish();
    }
    gl_test_api()->BindTexture(GL_TEXTURE_2D, 0);
    delete_textures(1, &texture);
}
BENCHMARK(BM_crtsim_upload)->Args({420, 300})->Args({960, 600})->Unit(benchmark::kMicrosecond)->UseRealTime();

// The window pass on the CPU alone (no GL), over the bounding box of the
// menu's tube at 640x480 and at 1920x1080 and of the fixed tube at
// 1280x720 (third argument 1, faded as the demo's exit fades it), from a
// 420x300 test card's passes; the static values are made up but take the
// same steps (the picture shows everywhere but the frame's outer band).
void BM_crtsim_cpu_window(benchmark::State& state)
{
    const int w = (int)state.range(0), h = (int)state.range(1);
    const bool fixed = state.range(2) != 0;
    crtsim_cpu_passes_t passes = {};
    crtsim_cpu_window_t window = {};
    if (!crtsim_cpu_passes_resize(&passes, 420, 300) ||
        !crtsim_cpu_window_resize(&window, fixed ? &crtsim_cpu_window_fixed_tube : &crtsim_cpu_window_menu_tube, 0, 0,
                                  w, h, 420, 300)) {
        state.SkipWithError("no memory");
        crtsim_cpu_passes_free(&passes);
        return;
    }
    auto px = test_card(420, 300);
    crtsim_cpu_passes_run(&passes, px.data(), {0.96f, 0.32f}, false);
    std::vector<float> s0((size_t)w * 4), s1((size_t)w * 4), s2((size_t)w * 4);
    std::vector<uint8_t> noise((size_t)w * 4, 3);
    const float tube[4] = {0.0f, 0.0f, (float)w, (float)h};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool frame = x < w / 20 || x >= w - w / 20 || y < h / 20 || y >= h - h / 20;
            const float row[3][4] = {
                {0.0001f, -0.012f, -0.022f, -0.016f},
                {-0.019f, -0.016f, -0.003f, 1.1f},
                {frame ? 0.3f : 0.0f, frame ? 0.3f : 0.0f, frame ? 0.3f : 0.0f, frame ? 0.0f : 1.0f}};
            for (int c = 0; c < 4; ++c) {
                s0[(size_t)x * 4 + c] = row[0][c];
                s1[(size_t)x * 4 + c] = row[1][c];
                s2[(size_t)x * 4 + c] = row[2][c];
            }
        }
        const float* statics[3] = {s0.data(), s1.data(), s2.data()};
        crtsim_cpu_window_set_row(&window, y, statics, noise.data(), tube);
    }
    const double start = process_cpu_ms();
    for (auto _ : state)
        crtsim_cpu_window_draw(&window, &passes, fixed ? 0xB0B0B0 : 0xFFFFFF);
    count_cpu(state, start);
    state.counters["ns_per_pixel"] = benchmark::Counter(
        (process_cpu_ms() - start) * 1e6 / ((double)state.iterations() * w * h), benchmark::Counter::kDefaults);
    crtsim_cpu_window_free(&window);
    crtsim_cpu_passes_free(&passes);
}
BENCHMARK(BM_crtsim_cpu_window)
    ->Args({612, 481, 0})
    ->Args({1375, 1081, 0})
    ->Args({1032, 720, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
