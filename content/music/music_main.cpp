// music_gen: composes the anthology's music and writes it.
// Usage: music_gen <tree folder> <demo resource folder>
// The Oggs go under <tree folder>/data/, the demo's tune is
// <demo resource folder>/217.lzh. Pieces are made on all cores, longest first.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "content/music/mus_make.h"
#include "content/music/mus_pieces.h"

namespace {

// Read from the monotonic clock, so a change of the system time cannot distort the durations. Only
// differences between two calls mean anything.
double now_seconds()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

bool write_file(const std::string& path, const uint8_t* data, size_t size)
{
    std::error_code ec;
    // An error here is not reported on its own; if the folder is really missing, fopen fails just
    // below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "music_gen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = fwrite(data, 1, size, f) == size;
    // fclose stands first so that the file is closed even after a short write. It can fail itself,
    // when buffered data is only now written out.
    ok = fclose(f) == 0 && ok;
    if (!ok)
        fprintf(stderr, "music_gen: short write to %s\n", path.c_str());
    return ok;
}

// One piece to make and its outcome. The worker that takes the job fills in the results, and main
// reads them after the threads are joined.
typedef struct job_t {
    int piece;
    std::string path;
    bool ok;
    double seconds;
    size_t size;
    float peak, rms;
} job_t;

// Makes one piece and writes it, leaving the outcome in the job. A failure is printed and recorded
// but does not stop the other jobs. The demo has no levels, so its peak and rms stay 0.
void run_job(job_t* job)
{
    const mus_piece_t* p = &mus_pieces[job->piece];
    double t0 = now_seconds();
    size_t size = 0;
    uint8_t* bytes =
        job->piece == MUS_PIECE_DEMO ? mus_make_ym_archive(p, &size) : mus_make_ogg(p, &size, &job->peak, &job->rms);
    job->ok = bytes && write_file(job->path, bytes, size);
    if (!bytes)
        fprintf(stderr, "music_gen: could not make %s\n", p->path);
    free(bytes);
    job->size = size;
    job->seconds = now_seconds() - t0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: music_gen <tree folder> <demo resource folder>\n");
        return 2;
    }
    std::vector<job_t> jobs;
    for (int i = 0; i < MUS_PIECE_COUNT; i++) {
        job_t j = {i, "", false, 0.0, 0, 0.0f, 0.0f};
        j.path = i == MUS_PIECE_DEMO ? std::string(argv[2]) + "/" + mus_pieces[i].path
                                     : std::string(argv[1]) + "/" + mus_pieces[i].path;
        jobs.push_back(j);
    }
    // Longest first keeps the cores busy to the end.
    std::stable_sort(jobs.begin(), jobs.end(), [](const job_t& a, const job_t& b) {
        return mus_pieces[a.piece].seconds > mus_pieces[b.piece].seconds;
    });
    double t0 = now_seconds();
    // Index of the next job to hand out, shared by all workers.
    std::atomic<size_t> next {0};
    unsigned cores = std::thread::hardware_concurrency();
    unsigned workers = cores < 1 ? 1 : cores > 8 ? 8 : cores;
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; w++)
        pool.emplace_back([&]() {
            // The atomic increment gives each index to one thread only, so no two workers touch
            // the same job. A worker stops when its index reaches the job count. `jobs` must not
            // grow while this runs, as run_job holds pointers into it.
            for (size_t k; (k = next++) < jobs.size();)
                run_job(&jobs[k]);
        });
    for (auto& t : pool)
        t.join();
    bool ok = true;
    for (const job_t& j : jobs) {
        const mus_piece_t* p = &mus_pieces[j.piece];
        // The 1e-9 floor below keeps log10 away from zero: a piece that failed before rendering
        // shows -180 dBFS.
        if (j.piece == MUS_PIECE_DEMO)
            printf("music_gen: %-26s %8zu bytes %6.2f s\n", p->path, j.size, j.seconds);
        else
            printf("music_gen: %-26s %8zu bytes %6.2f s  peak %5.1f dBFS  rms %5.1f dBFS\n", p->path, j.size, j.seconds,
                   20.0 * log10(j.peak > 0 ? j.peak : 1e-9), 20.0 * log10(j.rms > 0 ? j.rms : 1e-9));
        ok = ok && j.ok;
    }
    printf("music_gen: total %.2f s on %u threads\n", now_seconds() - t0, workers);
    // 0 when every piece was made and written, 1 when at least one failed; wrong usage gave 2
    // above.
    return ok ? 0 : 1;
}
