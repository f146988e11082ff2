#!/usr/bin/env bash
# Builds the anthology and starts the launcher, `menu`, from its install
# tree. Without a display it runs inside Xvfb (RUN_SCREEN, 1024x768 by
# default: the CRT emulator in software is slow at large sizes) and writes a
# screenshot every few seconds into screenshots/.
# RUN_SECONDS=n stops a headless run after n seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

tree="$build/anthology"
program="$tree/menu"

if [ -n "${DISPLAY:-}" ]; then
  cd "$tree"
  exec "$program"
fi

shots="$root/screenshots"
mkdir -p "$shots"
echo "No display: running inside Xvfb, screenshots go to $shots"
export MESA_SHADER_CACHE_DISABLE=true MORVANE_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
seconds="${RUN_SECONDS:-0}"
screen="${RUN_SCREEN:-1024x768}"
xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" bash -c '
  program="$1"; shots="$2"; seconds="$3"; tree="$4"
  cd "$tree"
  "$program" & pid=$!
  start=$(date +%s); n=0
  while kill -0 "$pid" 2>/dev/null; do
    sleep 3
    n=$((n + 1))
    import -window root "$(printf "%s/shot_%04d.png" "$shots" "$n")" 2>/dev/null || true
    [ "$seconds" -gt 0 ] && [ $(( $(date +%s) - start )) -ge "$seconds" ] && break
  done
  # Only the main menu'"'"'s own quit action (Escape) ends the launcher: a
  # closed window or a termination signal just brings the main menu back.
  for _ in $(seq 1 30); do
    kill -0 "$pid" 2>/dev/null || break
    window=$(xdotool search --onlyvisible --class menu 2>/dev/null | tail -1)
    [ -n "$window" ] && xdotool windowfocus --sync "$window" key Escape 2>/dev/null
    sleep 1
  done
  kill -0 "$pid" 2>/dev/null && { echo "run.sh: the menu did not end on Escape"; kill -9 "$pid"; }
  wait "$pid"
  echo "menu ended with exit code $?"
' _ "$program" "$shots" "$seconds" "$tree"
