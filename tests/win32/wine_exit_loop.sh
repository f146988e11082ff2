#!/usr/bin/env bash
# Leaves each demo build with Escape many times under Wine and counts the exit
# codes; every one must be 0. Most runs press Escape during the title, at a
# slightly different moment each time; every fourth run first leaves the
# title with Space and presses Escape in the scene once its music plays.
#
#   tests/win32/wine_exit_loop.sh [runs per build, default 50]
#
# Builds the x86_64 Windows programs first (MORVANE_WINDOWS_ARCH picks
# another architecture, MORVANE_WINE_LOOP_NO_BUILD=1 uses the programs as
# they are) and runs them in a private 640 x 480 Xvfb with a private
# PulseAudio null sink. Exit 0 when every run ended with 0, 1 otherwise, 77
# when mingw-w64, Wine, Xvfb or PulseAudio is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs="${1:-50}"
# shellcheck source=wine_session.sh
. "$here/wine_session.sh"

wine_require_tools xvfb-run xdotool pulseaudio parec od
wine_pick_arch "${MORVANE_WINDOWS_ARCH:-x86_64}"

start=$(date +%s)
if [ -z "${MORVANE_WINE_LOOP_NO_BUILD:-}" ]; then
  echo "== cross-building ($arch)"
  wine_build Morvane2002 Morvane2002CRT || exit 1
fi
wine_session_start

cat >"$work/loop.sh" <<'EOF'
set -uo pipefail
. "$here/wine_session.sh"
wine_prefix_init
# One server for all runs instead of one per program start.
"$server" -p

title_shown() { xdotool search --onlyvisible --name 'Morvane 15th Anniversary' >/dev/null 2>&1; }
music_plays() { [ "$(sink_peak 1)" -ge 1000 ]; }
focus_demo() { focus_window --onlyvisible --name 'Morvane 15th Anniversary'; }

# One run: sets `code`, `waited_ms` and `presses` (Escapes sent: a press
# that comes before the window has the focus is lost and sent again).
run_once() { # program, in scene (0 or 1)
  rm -f "$work/run.code" "$work/run.raw"
  ("$wine" "$1" >"$work/run.raw" 2>/dev/null; echo $? >"$work/run.code") &
  local pid=$!
  wait_for 60 grep -qs '^Application started' "$work/run.raw"
  wait_for 30 title_shown
  if [ "$2" = 1 ]; then
    # A press that comes before the window has the focus is lost: Space
    # again when no music came. Not sooner: a second press during the
    # title's fade-out starts the fade-out again.
    local tries=0
    until [ "$tries" -ge 3 ]; do
      focus_demo
      xdotool key space
      tries=$((tries + 1))
      wait_for 30 music_plays && break
    done
    music_plays || echo "  no music on the null sink before Escape"
  else
    sleep "0.$((RANDOM % 10))"
  fi
  presses=0
  local escaped
  escaped=$(date +%s%N)
  while kill -0 "$pid" 2>/dev/null && [ "$presses" -lt 5 ]; do
    focus_demo
    xdotool key Escape
    presses=$((presses + 1))
    for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  done
  await_exit "$pid" 10 "$(basename "$1")" "$work/run.code"
  waited_ms=$((($(date +%s%N) - escaped) / 1000000))
}

status=0
for program in Morvane2002 Morvane2002CRT; do
  declare -A counts=()
  slowest=0
  repeated=0
  late=0
  scene_runs=0
  for i in $(seq 1 "$runs"); do
    scene=$((i % 4 == 0))
    scene_runs=$((scene_runs + scene))
    run_once "$anthology/15th_anniversary/$program.exe" "$scene"
    counts[$code]=$((${counts[$code]:-0} + 1))
    [ "$waited_ms" -gt "$slowest" ] && slowest=$waited_ms
    [ "$presses" -gt 1 ] && repeated=$((repeated + 1))
    grep -q 'not released' "$work/run.raw" && late=$((late + 1))
    [ "$code" = 0 ] || echo "  run $i ($([ "$scene" = 1 ] && echo scene || echo title)): exit code $code"
  done
  summary=""
  for c in "${!counts[@]}"; do summary="$summary $c: ${counts[$c]},"; done
  echo "$program.exe: $runs runs ($scene_runs in the scene), exit codes${summary%,}; slowest end ${slowest} ms after the first Escape; $repeated runs needed the Escape again; in $late the sound device did not let go in time"
  [ "${counts[0]:-0}" -eq "$runs" ] || status=1
  unset counts
done
"$server" -k 2>/dev/null
exit $status
EOF

export here runs
xvfb-run -a -s "-screen 0 640x480x24" bash "$work/loop.sh"
result=$?
echo "Escape loop under Wine ($arch) took $(($(date +%s) - start)) s"
exit $result
