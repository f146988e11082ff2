#!/usr/bin/env bash
# Runs the CRT render benchmarks under Xvfb, the reference (straightforward)
# and the quick way interleaved and repeated, and prints the median time of
# each and their ratio per emulator and size: wall time per frame, and the
# CPU time of all the process's threads per frame (llvmpipe renders on its
# own threads), which other work on the machine disturbs less. Absolute times drift with
# whatever else the machine runs; the ratio from one run is the figure.
#   bench/display_crt/crt_ratios.sh build/rel/bin/crt_bench [repetitions]
# LP_NUM_THREADS (llvmpipe's rendering threads) passes through.
set -euo pipefail
bench=${1:?usage: crt_ratios.sh path/to/crt_bench [repetitions]}
repetitions=${2:-3}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
MESA_SHADER_CACHE_DISABLE=true xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$bench" \
  --benchmark_filter=render --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_format=json --benchmark_out="$out" >/dev/null
python3 - "$out" <<'PY'
import json, re, sys

medians = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    # BM_crtsim_render/640/480/1/min_time:1.000/real_time_median
    args = [a for a in b["run_name"].split("/")[1:] if re.fullmatch(r"\d+", a)]
    name = b["run_name"].split("/")[0].replace("BM_", "")
    key = (name, "/".join(args[:-1]))
    medians.setdefault(key, {})[args[-1]] = (b["real_time"], b.get("cpu_ms", 0.0))

print("%-20s %-17s %11s %11s %6s   %12s %12s %6s" % ("emulator", "size", "reference", "quick", "ratio",
                                                     "ref cpu", "quick cpu", "ratio"))
for (name, size), way in sorted(medians.items()):
    if "0" in way and "1" in way:
        (rw, rc), (qw, qc) = way["0"], way["1"]
        print("%-20s %-17s %8.2f ms %8.2f ms %5.2fx   %9.2f ms %9.2f ms %5.2fx" % (
            name, size, rw, qw, rw / qw, rc, qc, rc / qc if qc else 0.0))
PY
