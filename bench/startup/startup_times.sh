#!/usr/bin/env bash
# Start-up and shut-down times of `menu`, as a user meets them:
#   start: from starting the program to the intro's first frame on the
#          screen (the second buffer swap: the menu shows one black frame
#          before the intro starts), with the processor time the program
#          had used by then (all its threads);
#   quit:  from Escape in the main menu to the end of the process, with
#          the processor time the program used from its last frame before
#          the Escape until its exit handlers ran.
# Each run starts the program afresh inside Xvfb (no GPU: Mesa llvmpipe,
# shader cache off, sound to a file; STARTUP_SCREEN, 640x480 by default);
# Escape skips the intro first. Also printed: when the menu's first black
# frame (the first swap) was on the screen, and when the intro's first
# picture was (the 22nd swap: 20 black frames settle the emulator first).
# The program always starts with the CRT intro; STARTUP_PLAIN=1 switches the
# main menu to the plain picture (Tab) before the Escape that ends it.
#   bench/startup/startup_times.sh [build folder] [runs]
# The build folder (default build/release) needs the targets `menu` and
# `startup_probe` built. Prints every run and the median of each figure.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
runs=${2:-5}
tree="$build/anthology"
probe="$build/bench/startup_probe.so"
for need in "$tree/menu" "$probe"; do
  if [ ! -e "$need" ]; then
    echo "missing $need: cmake --build $build --target menu startup_probe" >&2
    exit 1
  fi
done

if [ -z "${STARTUP_IN_XVFB:-}" ]; then
  export STARTUP_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 ${STARTUP_SCREEN:-640x480}x24 -noreset" "$0" "$build" "$runs"
fi

export MESA_SHADER_CACHE_DISABLE=true MORVANE_NO_MESSAGE_BOX=1
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
work=$(mktemp -d)
pid=
# A run that goes wrong leaves no program behind.
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
swaps="$work/swaps"

now_ns() { date +%s%N; }
swap_count() { if [ -f "$swaps" ]; then wc -l <"$swaps"; else echo 0; fi; }
swap_time() { awk -v n="$1" '$2 == n { print $3 }' "$swaps" 2>/dev/null; }
swap_cpu() { awk -v n="$1" '$2 == n { print $4 }' "$swaps" 2>/dev/null; }
# Processor time from the last swap before wall time $1 to the end line.
quit_cpu() {
  awk -v t="$1" '$1 == "swap" && $3 <= t { before = $4 } $1 == "end" { end = $4 }
                 END { if (end != "" && before != "") print int((end - before) / 1000000); else print -1 }' "$swaps"
}
wait_swaps() { # count seconds
  local limit=$(( $(date +%s) + $2 ))
  while [ "$(swap_count)" -lt "$1" ]; do
    if [ "$(date +%s)" -ge "$limit" ]; then echo "only $(swap_count) frames after $2 s" >&2; return 1; fi
    sleep 0.02
  done
}
focus_menu() {
  local window
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --class menu 2>/dev/null | tail -1)
    if [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  return 1
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

blacks=() starts=() cpus=() lits=() quits=() quit_cpus=()
cd "$tree"
for run in $(seq 1 "$runs"); do
  rm -f "$swaps"
  start=$(now_ns)
  STARTUP_PROBE_LOG="$swaps" LD_PRELOAD="$probe" ./menu >"$work/log" 2>&1 &
  pid=$!
  wait_swaps 2 60
  black=$(swap_time 1)
  first=$(swap_time 2)
  first_cpu=$(swap_cpu 2)
  # Escape fades the intro out (64 frames); the menu then warms its
  # display up (20 frames) and runs.
  focus_menu
  xdotool key Escape
  wait_swaps $(( $(swap_count) + 64 + 20 + 30 )) 300
  lit=$(swap_time 22)
  if [ -n "${STARTUP_PLAIN:-}" ]; then
    focus_menu
    xdotool key Tab
    wait_swaps $(( $(swap_count) + 10 )) 60
  fi
  focus_menu
  quit=$(now_ns)
  xdotool key Escape
  wait "$pid" || true
  ended=$(now_ns)
  pid=
  blacks+=( $(( (black - start) / 1000000 )) )
  starts+=( $(( (first - start) / 1000000 )) )
  cpus+=( $(( first_cpu / 1000000 )) )
  lits+=( $(( (lit - start) / 1000000 )) )
  quits+=( $(( (ended - quit) / 1000000 )) )
  quit_cpus+=( "$(quit_cpu "$quit")" )
  echo "run $run: start ${starts[-1]} ms (cpu ${cpus[-1]} ms; black frame ${blacks[-1]} ms; intro picture ${lits[-1]} ms), quit ${quits[-1]} ms (cpu ${quit_cpus[-1]} ms)"
done
echo "median of $runs: start $(printf '%s\n' "${starts[@]}" | median) ms (cpu $(printf '%s\n' "${cpus[@]}" | median) ms; black frame $(printf '%s\n' "${blacks[@]}" | median) ms; intro picture $(printf '%s\n' "${lits[@]}" | median) ms), quit $(printf '%s\n' "${quits[@]}" | median) ms (cpu $(printf '%s\n' "${quit_cpus[@]}" | median) ms)"
