#!/usr/bin/env bash
# Frames per second of the real menu in CRT mode under Xvfb (llvmpipe):
# Mesa's own counter (LIBGL_SHOW_FPS=1 prints "libGL: FPS = n" once a second
# per swapping window) over the main menu, after Space has ended the intro.
#   bench/display_crt/menu_fps.sh build/rel/anthology/menu [WxH] [seconds] [load]
# load = n starts n busy loops beside it ("with other work running").
set -euo pipefail
menu=${1:?usage: menu_fps.sh path/to/menu [WxH] [seconds] [load]}
size=${2:-640x480}
seconds=${3:-10}
load=${4:-0}
dir=$(cd "$(dirname "$menu")" && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

run() {
  cd "$dir"
  LIBGL_SHOW_FPS=1 MESA_SHADER_CACHE_DISABLE=true SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    "./$(basename "$menu")" >"$log" 2>&1 &
  local pid=$! busy=() i
  sleep 6
  xdotool key space
  sleep 3
  for ((i = 0; i < load; i++)); do
    (while :; do :; done) &
    busy+=($!)
  done
  local start
  start=$(grep -c "FPS" "$log" || true)
  sleep "$seconds"
  for i in "${busy[@]}"; do kill "$i"; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # The main menu's window: every FPS line after the warm-up.
  tail -n +"$((start + 1))" <(grep "FPS" "$log") | awk '{ sum += $NF; n++ } END {
    if (n) printf "%d one-second samples, mean %.1f fps\n", n, sum / n; else print "no FPS lines" }'
}
export -f run 2>/dev/null || true
xvfb-run -a -s "-screen 0 ${size}x24 -noreset" bash -c "$(declare -f run); menu='$menu' dir='$dir' log='$log' \
  seconds='$seconds' load='$load' run"
