// anim_gen: renders the menu's twelve preview animations and the hexfall
// show into the anthology tree, plus a contact sheet of them.
// Usage: anim_gen <tree folder> <demo resource folder> <contact sheet folder> [threads]
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "content/anim/fx_gen.h"
#include "content/anim/fx_sheet.h"
#include "catalog/catalog.h"
#include "media/anim.h"

// Slot 0 is the hexfall show and slots 1 to 12 are previews 0 to 11, so the index into
// catalog_productions and into fx_preview_make is the slot less one.
enum { ANIM_GEN_JOBS = CATALOG_PRODUCTION_COUNT + 1, ANIM_GEN_HEXFALL = 0 };

// One result slot per job. Only the worker that claimed a slot writes it, and main reads it after
// the joins, so the slots need no lock.
typedef struct anim_job_t {
    anim_bytes_t bytes;
    bool ok;
    double seconds;
} anim_job_t;

static double anim_gen_now(void)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: anim_gen <tree folder> <demo resource folder> <contact sheet folder> [threads]\n");
        return 2;
    }
    fx_inputs_t in = {argv[1], argv[2]};
    std::string tree = argv[1];
    int threads = argc > 4 ? atoi(argv[4]) : 2;
    // atoi gives 0 for text that is no number, which ends up as one thread here.
    threads = threads < 1 ? 1 : threads > 8 ? 8 : threads;

    // The show is the longest job, so it starts first.
    std::vector<anim_job_t> jobs(ANIM_GEN_JOBS, anim_job_t {{NULL, 0, 0}, false, 0.0});
    std::atomic<int> next(0);
    double start = anim_gen_now();
    auto worker = [&]() {
        // fetch_add hands each index to just one worker. A worker stops when it draws an index
        // past the last job, so the counter ends above ANIM_GEN_JOBS.
        for (int j; (j = next.fetch_add(1)) < ANIM_GEN_JOBS;) {
            double t0 = anim_gen_now();
            jobs[j].ok = j == ANIM_GEN_HEXFALL ? fx_hexfall_make(&in, &jobs[j].bytes)
                                               : fx_preview_make(j - 1, &in, &jobs[j].bytes);
            jobs[j].seconds = anim_gen_now() - t0;
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the main thread runs the worker as well; with one thread the pool
    // stays empty.
    for (int i = 1; i < threads; i++) {
        pool.emplace_back(worker);
    }
    worker();
    for (std::thread& t : pool) {
        t.join();
    }

    std::error_code made;
    // Creates data on the way to data/hexfall, so the folder the previews go to exists too.
    std::filesystem::create_directories(tree + "/data/hexfall", made);
    bool ok = true;
    size_t total = 0;
    for (int j = 0; j < ANIM_GEN_JOBS; j++) {
        std::string path = j == ANIM_GEN_HEXFALL ? tree + "/" + CATALOG_HEXFALL_PATH
                                                 : tree + "/data/" + catalog_productions[j - 1].short_name + ".anm";
        if (!jobs[j].ok) {
            fprintf(stderr, "anim_gen: rendering %s failed\n", path.c_str());
            ok = false;
            continue;
        }
        // The write stands left of the && so that an earlier failure doesn't keep the later files
        // from being written.
        ok = anim_bytes_write_file(&jobs[j].bytes, path.c_str()) && ok;
        total += jobs[j].bytes.size;
        // The offset skips the tree folder and its slash, so the printed name starts at "data/".
        printf("anim_gen: %-28s %9zu bytes %6.2f s\n", path.c_str() + tree.size() + 1, jobs[j].bytes.size,
               jobs[j].seconds);
    }

    sheet_t* sheet = fx_sheet_create();
    for (int j = 1; j < ANIM_GEN_JOBS; j++) {
        fx_sheet_add(sheet, &jobs[j].bytes, ANIM_PREVIEW_WIDTH, ANIM_PREVIEW_HEIGHT, 1);
    }
    fx_sheet_add(sheet, &jobs[ANIM_GEN_HEXFALL].bytes, ANIM_SHOW_WIDTH, ANIM_SHOW_HEIGHT, 2);
    std::string sheet_path = std::string(argv[3]) + "/anim_contact_sheet.png";
    if (!sheet_write(sheet, sheet_path.c_str())) {
        fprintf(stderr, "anim_gen: can't write %s\n", sheet_path.c_str());
    }
    sheet_destroy(sheet);
    for (anim_job_t& job : jobs) {
        anim_bytes_free(&job.bytes);
    }
    printf("anim_gen: %zu bytes in all, %.2f s on %d threads\n", total, anim_gen_now() - start, threads);
    return ok ? 0 : 1;
}
