#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and
# UBSan) and runs each on its corpus. Fails on any crash, leak, timeout or
# memory blow-up and prints the path of the input that caused it.
#   FUZZ_SECONDS  seconds per harness (20; e.g. FUZZ_SECONDS=600 by hand)
#   FUZZ_JOBS     harnesses running at once (the number of cores, at most 2)
#   FUZZ_BUILD    build folder (build/fuzz)
#   FUZZ_CONTENT  a build folder whose generated content seeds the corpora;
#                 without it the content is generated in FUZZ_BUILD/content
#   FUZZ_ONLY     harness names to run, separated by spaces (all of them)
# New inputs that widen coverage stay in FUZZ_BUILD/fuzz/corpus for the next
# run; findings land in FUZZ_BUILD/fuzz/findings. Exits 77 when clang or its
# fuzzer runtime is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-20}
cores=$(nproc)
jobs=${FUZZ_JOBS:-$((cores < 2 ? cores : 2))}
build=${FUZZ_BUILD:-$root/build/fuzz}
content=${FUZZ_CONTENT:-}

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  echo "fuzz.sh: clang's libFuzzer runtime is missing (libclang-rt-*-dev)"
  exit 77
fi

# Seeds come from generated content; generators run uninstrumented.
if [ -z "$content" ]; then
  content=$build/content
  cmake -S "$root" -B "$content" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_TESTS=OFF >/dev/null
  cmake --build "$content" --target content anim_content music -j"$cores" >/dev/null
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANE_FUZZ=ON -DMORVANE_TESTS=OFF -DMORVANE_FUZZ_CONTENT="$content" >/dev/null
out=$build/fuzz
mkdir -p "$out"
if ! cmake --build "$build" --target fuzzers -j"$cores" >"$out/build.log" 2>&1; then
  grep -E 'error|FAILED' "$out/build.log" | head -20
  echo "fuzz.sh: the harnesses do not build (see $out/build.log)"
  exit 1
fi

mapfile -t fuzzers <"$out/fuzzers.txt"
if [ -n "${FUZZ_ONLY:-}" ]; then
  read -r -a fuzzers <<<"$FUZZ_ONLY"
fi
mkdir -p "$out/logs" "$out/findings"

# The loaders' log lines (standard output) are dropped; the fuzzer reports
# on standard error. (Closing standard output instead would let a harness's
# scratch file take its descriptor and collect the log lines.)
run_one() {
  local name=$1
  mkdir -p "$out/corpus/$name" "$out/seeds/$name"
  "$out/bin/$name" "$out/corpus/$name" "$out/seeds/$name" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$name-" >/dev/null 2>"$out/logs/$name.log"
}

report() {
  local name=$1 status=$2 log=$out/logs/$1.log
  local execs cov
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  if [ "$status" -eq 0 ]; then
    printf '%-20s ok      %10s runs  %6s edges\n' "$name" "${execs:-?}" "${cov:-?}"
  else
    printf '%-20s FAILED  (exit %s) log: %s\n' "$name" "$status" "$log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|ERROR: libFuzzer)' "$log" | head -3 | sed 's/^/    /'
    sed -n 's/.*Test unit written to \(.*\)$/    input: \1/p' "$log"
  fi
}

failed=0
declare -A running=()
finish_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  report "${running[$pid]}" "$status"
  [ "$status" -eq 0 ] || failed=1
  unset "running[$pid]"
}
for name in "${fuzzers[@]}"; do
  while [ "${#running[@]}" -ge "$jobs" ]; do finish_one; done
  run_one "$name" &
  running[$!]=$name
done
while [ "${#running[@]}" -gt 0 ]; do finish_one; done
exit "$failed"
