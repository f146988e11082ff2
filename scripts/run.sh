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
xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
  program="$1"; shots="$2"; seconds="$3"; tree="$4"
  cd "$tree"
  "$program" & pid=$!
  start=$(date +%s); n=0
  while kill -0 "$pid" 2>/dev/null; do
    sleep 3
    n=$((n + 1))
    import -window root "$(printf "%s/shot_%04d.png" "$shots" "$n")" 2>/dev/null || true
    if [ "$seconds" -gt 0 ] && [ $(( $(date +%s) - start )) -ge "$seconds" ]; then
      kill "$pid"; break
    fi
  done
  wait "$pid" || true
' _ "$program" "$shots" "$seconds" "$tree"
