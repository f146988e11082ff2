#!/usr/bin/env bash
# Runs the CRT render benchmarks under Xvfb, the reference (straightforward)
# and the quick way interleaved and repeated, and prints the median time of
# each and their ratio per emulator and size. Absolute times drift with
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
    medians.setdefault(key, {})[args[-1]] = b["real_time"]

print("%-22s %-18s %12s %12s %8s" % ("emulator", "size", "reference", "quick", "ratio"))
for (name, size), way in sorted(medians.items()):
    if "0" in way and "1" in way:
        print("%-22s %-18s %9.2f ms %9.2f ms %7.2fx" % (name, size, way["0"], way["1"], way["0"] / way["1"]))
PY
