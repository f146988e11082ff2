#!/usr/bin/env bash
# Every ST production in the real Hatari without TOS, one after another in
# one private Xvfb screen: it must show a picture of at least 8 colours
# within 3 seconds, unlike every other production's, play sound (captured
# with SDL's disk driver and measured) and end on Escape with exit code 0.
# Usage: st_e2e.sh <shot folder> PROGRAM.PRG...
set -euo pipefail

shots=$1
shift
for tool in hatari xvfb-run xdotool import identify compare convert od; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

if [ -z "${ST_E2E_INSIDE:-}" ]; then
  export ST_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 640x480x24 -noreset" "$0" "$shots" "$@"
fi

rm -rf "$shots"
mkdir -p "$shots"
# Hatari keeps its NVRAM in the home folder: a private one leaves the
# user's settings alone.
export HOME=$shots/home
mkdir -p "$HOME"
export SDL_AUDIODRIVER=disk
failed=0
start=$(date +%s.%N)

# The loudest sample of a raw 16-bit capture.
peak_of() {
  od -An -v -t d2 "$1" | awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}

for prg in "$@"; do
  name=$(basename "$prg" .PRG)
  export SDL_DISKAUDIOFILE=$shots/$name.raw
  hatari --tos none --confirm-quit no --natfeats on --sound 44100 -w --statusbar no --zoom 1 \
    "$prg" >"$shots/$name.out" 2>"$shots/$name.err" &
  pid=$!
  # The picture counts from the moment the emulator's window exists.
  for _ in $(seq 1 100); do
    xdotool search --class hatari >/dev/null 2>&1 && break
    sleep 0.1
  done
  colours=0
  for _ in $(seq 1 12); do
    sleep 0.25
    import -window root "$shots/$name.png"
    colours=$(identify -format %k "$shots/$name.png")
    [ "$colours" -ge 8 ] && break
  done
  # A second of music for the capture.
  sleep 1
  import -window root "$shots/$name.png"
  xdotool key Escape
  code=0
  for _ in $(seq 1 40); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL $name: still running 4 s after Escape"
    kill "$pid"
    failed=1
  fi
  wait "$pid" || code=$?
  peak=$(peak_of "$shots/$name.raw")
  report=$(grep "st engine" "$shots/$name.err" || true)
  echo "$name: exit $code, $colours colours, sound peak $peak; $report"
  [ "$code" -eq 0 ] || { echo "FAIL $name: exit code $code"; failed=1; }
  [ "$colours" -ge 8 ] || { echo "FAIL $name: only $colours colours on screen after 3 s"; failed=1; }
  convert "$shots/$name.png" -resize 160x120 "$shots/$name.small.png"
  rm -f "$shots/$name.raw"
  [ "$peak" -ge 1000 ] || { echo "FAIL $name: silent (peak $peak)"; failed=1; }
done

# No two pictures alike: at least 5% of the pixels differ clearly.
pics=("$shots"/*.small.png)
for ((i = 0; i < ${#pics[@]}; i++)); do
  for ((j = i + 1; j < ${#pics[@]}; j++)); do
    diff=$(compare -metric AE -fuzz 8% "${pics[i]}" "${pics[j]}" null: 2>&1 || true)
    diff=${diff%% *}
    if [ "${diff%.*}" -lt 960 ]; then
      echo "FAIL: $(basename "${pics[i]}") and $(basename "${pics[j]}") look alike ($diff pixels differ)"
      failed=1
    fi
  done
done
awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "st e2e: %.1f s\n", b - a }'
exit $failed
