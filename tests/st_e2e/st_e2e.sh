#!/usr/bin/env bash
# Every ST production in the real Hatari without TOS, one after another in
# one private Xvfb screen, each taken off its floppy image by mtools (an
# independent reader of our disks): it must show a picture of at least 8
# colours within 3 seconds, unlike every other production's, play sound
# (captured with SDL's disk driver and measured) and end on Escape with exit
# code 0.
# Usage: st_e2e.sh <shot folder> IMAGE.st...
set -euo pipefail

shots=$1
shift
for tool in hatari xvfb-run xdotool import identify convert od mdir mcopy; do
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

for image in "$@"; do
  name=$(basename "$image" .st)
  disk_program=$(mdir -b -i "$image" ::/AUTO 2>/dev/null | grep -i '\.PRG$' | head -1)
  prg=$shots/$name.PRG
  if [ -z "$disk_program" ] || ! mcopy -n -i "$image" "$disk_program" "$prg" 2>/dev/null; then
    echo "FAIL $name: mtools finds no program in the AUTO folder of $image"
    failed=1
    continue
  fi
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

# No two pictures alike: each as 40x30 colours, one line of numbers; two
# pictures must differ clearly (a channel by more than 24 levels) in at
# least 5% of those points. The closest pair differs in about 15%.
for pic in "$shots"/*.small.png; do
  printf '%s ' "$(basename "$pic" .small.png)"
  convert "$pic" -resize '40x30!' -depth 8 rgb:- | od -An -v -t u1 | tr -s ' \n' '  '
  echo
done >"$shots/grey.txt"
if ! awk '{ name[NR] = $1; for (i = 2; i <= NF; i++) v[NR, i] = $i; n[NR] = NF }
     END {
       bad = 0
       for (a = 1; a <= NR; a++)
         for (b = a + 1; b <= NR; b++) {
           d = 0
           for (i = 2; i + 2 <= n[a]; i += 3) {
             far = 0
             for (k = 0; k < 3; k++) { x = v[a, i + k] - v[b, i + k]; if (x > 24 || x < -24) far = 1 }
             d += far
           }
           if (d < 60) { print "FAIL: " name[a] " and " name[b] " look alike (" d " of 1200 points differ)"; bad = 1 }
         }
       exit bad
     }' "$shots/grey.txt"; then
  failed=1
fi
awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "st e2e: %.1f s\n", b - a }'
exit $failed
