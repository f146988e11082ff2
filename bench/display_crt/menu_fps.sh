#!/usr/bin/env bash
# Frames per second of the real menu in CRT mode under Xvfb (llvmpipe),
# counted by Mesa's own frame counter: GALLIUM_HUD=fps with the overlay
# hidden, its samples (one per HUD period, 1 s here) dumped to a file. Space
# ends the intro; the samples of the main menu after that are averaged.
#   bench/display_crt/menu_fps.sh build/rel/anthology/menu [WxH] [seconds] [busy]
# busy = n runs n busy loops beside it during the count ("other work").
# MENU_FPS_SHOT=file.png keeps a screenshot taken at the end of the count.
# Needs the menu's data/ beside it (targets content, anim_content, music).
set -euo pipefail
if [ "${1:-}" != --inside ]; then
  menu=${1:?usage: menu_fps.sh path/to/menu [WxH] [seconds] [busy]}
  exec xvfb-run -a -s "-screen 0 ${2:-640x480}x24 -noreset" "$0" --inside "$menu" "${3:-10}" "${4:-0}"
fi
menu=$2
seconds=$3
busy=$4
hud=$(mktemp -d)
trap 'rm -rf "$hud"' EXIT
cd "$(dirname "$menu")"
GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 GALLIUM_HUD_DUMP_DIR="$hud" \
  MESA_SHADER_CACHE_DISABLE=true SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  "./$(basename "$menu")" >/dev/null 2>&1 &
pid=$!
sleep 10
xdotool key space
# The intro fades out and the main menu fades in.
sleep 10
loops=()
for ((i = 0; i < busy; i++)); do
  (while :; do :; done) &
  loops+=($!)
done
skip=$(wc -l <"$hud/fps")
sleep "$seconds"
for loop in "${loops[@]}"; do kill "$loop"; done
if [ -n "${MENU_FPS_SHOT:-}" ]; then import -window root "$MENU_FPS_SHOT"; fi
tail -n +"$((skip + 1))" "$hud/fps" | awk '{ sum += $1; n++ } END {
  if (n) printf "%d samples, mean %.1f fps\n", n, sum / n; else print "no samples" }'
{ kill -KILL "$pid" && wait "$pid"; } 2>/dev/null || true
