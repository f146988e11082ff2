// Generation speed of the content parts (the build runs all of them once).
#include <benchmark/benchmark.h>

#include <string>

#include "content/content_gen.h"
#include "catalog/catalog.h"
#include "content/logos.h"
#include "content/photos.h"

namespace {

// Runs each content part whole inside the benchmark loop, so a result is the time for one full
// generation. run_part fills one context with output folders relative to the working directory and
// calls the part through a function pointer. The sheet is created and destroyed within the timed
// loop, so no pass sees another's entries and that cost is counted. The last two benchmarks skip
// the context and render single images, destroying each before the next.
void run_part(benchmark::State& state, void (*part)(content_ctx_t*))
{
    content_ctx_t c;
    c.tree = "content_bench_out/tree";
    c.demo = "content_bench_out/demo";
    c.aux = "content_bench_out/aux";
    c.ok = true;
    for (auto _ : state) {
        c.sheet = sheet_create();
        part(&c);
        sheet_destroy(c.sheet);
    }
}

void BM_Fonts(benchmark::State& s)
{
    run_part(s, content_make_fonts);
}
void BM_Logos(benchmark::State& s)
{
    run_part(s, content_make_logos);
}
void BM_Textures(benchmark::State& s)
{
    run_part(s, content_make_textures);
}
void BM_Screens(benchmark::State& s)
{
    run_part(s, content_make_screens);
}
void BM_More(benchmark::State& s)
{
    run_part(s, content_make_more);
}
void BM_Demo(benchmark::State& s)
{
    run_part(s, content_make_demo);
}
void BM_TvFrames(benchmark::State& s)
{
    run_part(s, content_make_tvframes);
}

void BM_OneLogo(benchmark::State& state)
{
    for (auto _ : state) {
        cimg_t img = logos_render(catalog_logos[0].path);
        benchmark::DoNotOptimize(img.px);
        cimg_destroy(&img);
    }
}

void BM_Photograph(benchmark::State& state)
{
    for (auto _ : state) {
        cimg_t img = photos_render((int)state.range(0));
        benchmark::DoNotOptimize(img.px);
        cimg_destroy(&img);
    }
}

} // namespace

BENCHMARK(BM_Fonts)->Unit(benchmark::kMillisecond);
// Iterations(1) fixes the loop at one pass instead of letting the library repeat it until the
// timing settles.
BENCHMARK(BM_Logos)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Textures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_More)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TvFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneLogo)->Unit(benchmark::kMillisecond);
// DenseRange includes both ends, so picture numbers 0 to 5 give six separate results.
BENCHMARK(BM_Photograph)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
