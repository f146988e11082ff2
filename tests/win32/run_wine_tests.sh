#!/usr/bin/env bash
# Cross-builds the Windows host programs and runs them under Wine in a
# private Xvfb, a throw-away Wine prefix and a private PulseAudio null sink:
#   - the host's test programs (.exe), GoogleTest;
#   - the host sample: log lines, a screenshot of its window, the level of its
#     sound on the null sink's monitor, Escape through xdotool and exit code 0;
#   - the demo's plain build: its title from "DATA" resources, Escape, code 0;
#   - the sample without opengl32.dll: the failure line and exit code 1;
#   - the sample on GL 1.4: the fatal line, the message box, exit code 255;
#   - a still picture from this build and from the Linux build (second
#     argument, optional): the two screenshots must match pixel for pixel;
#   - both demo builds and menu.exe left with Escape while the sound server
#     does not answer: each ends within 3 s with code 0;
#   - the launcher menu.exe in a small screen of its own, in a copy of the
#     anthology tree where a stand-in takes the place of one production's
#     program: the exact command line and working folder it is started with,
#     a missing program's line, the menu back after each, Escape and code 0.
# The 32-bit programs run where Wine can execute 32-bit code; elsewhere the
# same sources are built and run as 64-bit programs.
# Exit 77 (skipped) when mingw-w64, Wine, Xvfb or PulseAudio is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "${1:-$here/../..}" && pwd)
linux_still="${2:-}"
# shellcheck source=wine_session.sh
. "$here/wine_session.sh"

wine_require_tools xvfb-run xdotool import convert compare pulseaudio pactl parec od
wine_pick_arch

start=$(date +%s)
echo "== cross-building ($arch)"
wine_build host_sample win32_tests Morvane2002 Morvane2002CRT menu || exit 1
demo="$anthology/15th_anniversary/Morvane2002.exe"
wine_session_start

cat >"$work/session.sh" <<'EOF'
set -uo pipefail
. "$here/wine_session.sh"
wine_prefix_init

for t in host_core_tests host_timing_tests host_sound_tests host_win32_tests; do
  echo "== $t.exe"
  "$wine" "$bin/$t.exe" --gtest_brief=1 2>&1 | grep -v '^ALSA\|^Running main'
  check "$t.exe" "${PIPESTATUS[0]}"
done

echo "== host_sample.exe: window, sound, Escape"
("$wine" "$bin/host_sample.exe" >"$work/sample.raw" 2>/dev/null; echo $? >"$work/sample.code") &
sample=$!
for _ in $(seq 1 150); do grep -q '^Application started' "$work/sample.raw" && break; sleep 0.2; done
sleep 3
parec -d morvane.monitor --raw --format=s16le --rate=44100 --channels=2 >"$work/sound.raw" 2>/dev/null &
recorder=$!
import -window root "$work/sample.png"
sleep 2
kill "$recorder" 2>/dev/null; wait "$recorder" 2>/dev/null
# Without a window manager nothing has the keyboard focus: give it to the
# program's window (Wine names its X window class after the program).
window=$(xdotool search --class host_sample.exe 2>/dev/null | tail -1)
[ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
escape_sent=$(date +%s)
xdotool key Escape
await_exit "$sample" 10 host_sample.exe "$work/sample.code"
# The programs write text-mode lines (CR LF); the checks read them without CR.
tr -d '\r' <"$work/sample.raw" >"$work/sample.out"
echo "ended $(($(date +%s) - escape_sent)) s after Escape"
cat "$work/sample.out"
check "exit code 0 after Escape (got $code)" "$([ "$code" = 0 ]; echo $?)"
grep -q '^Application started [0-9:]\{8\} [0-9-]\{10\}\.$' "$work/sample.out"
check "Application started line" $?
grep -q '^Application terminated [0-9:]\{8\} [0-9-]\{10\}\.$' "$work/sample.out"
check "Application terminated line" $?
! grep -q "Sound disabled\|Failed to create sound buffer" "$work/sample.out"
check "DirectSound opened" $?
# The sample's picture is 420 x 300 in integer scale: three times, centred on
# the 1920 x 1080 monitor, at (330, 90) to (1590, 990), the presenter's rule
# on every platform. No pixel of it is black; everything around it is.
level() { convert "$work/sample.png" -crop "$1" -format "%[fx:int(255*$2)]" info:; }
inside_min=$(level 1260x900+330+90 minima)
outside_max=$(( $(level 330x1080+0+0 maxima) + $(level 330x1080+1590+0 maxima) + $(level 1260x90+330+0 maxima) + $(level 1260x90+330+990 maxima) ))
middle=$(level 600x400+660+340 mean)
echo "picture: inside minimum $inside_min, outside maximum sum $outside_max, middle mean $middle"
check "picture at (330, 90) to (1590, 990), nothing around it" \
  "$([ "$inside_min" -ge 1 ] && [ "$outside_max" -eq 0 ] && [ "$middle" -ge 20 ]; echo $?)"
peak=$(od -An -v -td2 -w2 "$work/sound.raw" | awk '{v=$1<0?-$1:$1; if(v>m)m=v; n++} END{print m+0, n+0}')
echo "sound: peak and sample count on the null sink: $peak"
check "sound on the null sink (peak above 1000)" "$([ "${peak% *}" -ge 1000 ]; echo $?)"

echo "== Morvane2002.exe: resources, title picture, Escape"
# The demo reads its pictures from "DATA" resources; its title (white
# lettering on black) shows once it has faded in, and Escape ends it with 0.
("$wine" "$demo" >"$work/demo.raw" 2>/dev/null; echo $? >"$work/demo.code") &
demo_pid=$!
for _ in $(seq 1 150); do grep -q '^Application started' "$work/demo.raw" && break; sleep 0.2; done
sleep 3
import -window root "$work/demo.png"
window=$(xdotool search --name 'Morvane 15th Anniversary' 2>/dev/null | tail -1)
[ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key Escape
await_exit "$demo_pid" 10 Morvane2002.exe "$work/demo.code"
check "demo exit code 0 after Escape (got $code)" "$([ "$code" = 0 ]; echo $?)"
# 320 x 200 at scale 5 fills 1600 x 1000 at (160, 40); the lettering is bright.
lit=$(convert "$work/demo.png" -crop 1600x1000+160+40 -format '%[fx:int(255*maxima)]' info:)
check "demo title drawn from its resources (brightest $lit)" "$([ "$lit" -ge 128 ]; echo $?)"

echo "== host_sample.exe without opengl32.dll"
WINEDLLOVERRIDES="opengl32=d" "$wine" "$bin/host_sample.exe" 2>/dev/null | tr -d '\r' >"$work/nogl.out"
code=${PIPESTATUS[0]}
cat "$work/nogl.out"
check "exit code 1 without GL (got $code)" "$([ "$code" -eq 1 ]; echo $?)"
grep -q '^Failed to load opengl32.dll$' "$work/nogl.out"
check "Failed to load opengl32.dll line" $?
grep -q '^Application terminated' "$work/nogl.out"
check "terminated line after the failure" $?

echo "== host_sample.exe on GL 1.4: the fatal path"
# Wine's wglGetProcAddress refuses entry points above the context's version.
# The message box is part of what is checked here, so it is not switched off.
(MESA_GL_VERSION_OVERRIDE=1.4 env -u MORVANE_NO_MESSAGE_BOX "$wine" "$bin/host_sample.exe" >"$work/fatal.raw" 2>/dev/null
 echo $? >"$work/fatal.code") &
fatal=$!
for _ in $(seq 1 150); do grep -q '^FATAL ERROR' "$work/fatal.raw" && break; sleep 0.2; done
sleep 1
import -window root "$work/fatal.png"
box=$(xdotool search --name 'Fatal Error!' 2>/dev/null | tail -1)
[ -n "$box" ] && xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return # the message box's OK
await_exit "$fatal" 10 host_sample.exe "$work/fatal.code"
tr -d '\r' <"$work/fatal.raw" >"$work/fatal.out"
cat "$work/fatal.out"
check "exit code 255 on the fatal path (got $code)" "$([ "$code" = 255 ]; echo $?)"
grep -q '^FATAL ERROR: Could not find function CreateShader\.$' "$work/fatal.out"
check "FATAL ERROR line" $?
! grep -q '^Application terminated' "$work/fatal.out"
check "no terminated line after the fatal error" $?
box=$(convert "$work/fatal.png" -crop 300x100+810+480 -format '%[fx:int(255*mean)]' info:)
check "message box on screen (mean $box)" "$([ "$box" -ge 60 ]; echo $?)"

echo "== host_sample.exe on GL 1.4, unattended"
MESA_GL_VERSION_OVERRIDE=1.4 MORVANE_NO_MESSAGE_BOX=1 timeout 60 "$wine" "$bin/host_sample.exe" 2>/dev/null |
  tr -d '\r' >"$work/unattended.out"
code=${PIPESTATUS[0]}
check "exit code 255 without a message box (got $code)" "$([ "$code" = 255 ]; echo $?)"

# Starts a program showing the still picture, waits for its line, takes a
# screenshot, ends it with Escape. Arguments: screenshot file, window class,
# command...
still_shot() {
  local shot=$1 class=$2
  shift 2
  "$@" >"$work/still.out" 2>/dev/null &
  local pid=$!
  for _ in $(seq 1 150); do grep -q 'Still picture shown' "$work/still.out" && break; sleep 0.2; done
  import -window root "$shot"
  local window
  window=$(xdotool search --class "$class" 2>/dev/null | tail -1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Escape
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && kill "$pid"
  wait "$pid" 2>/dev/null
}
if [ -n "$linux_still" ] && [ -x "$linux_still" ]; then
  echo "== still picture: Linux build and Windows build"
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" still_shot "$work/still_linux.png" host_still "$linux_still"
  still_shot "$work/still_windows.png" host_still.exe "$wine" "$bin/host_still.exe"
  "$server" -w
  differing=$(compare -metric AE "$work/still_linux.png" "$work/still_windows.png" null: 2>&1)
  lit=$(convert "$work/still_windows.png" -format '%[fx:int(255*mean)]' info:)
  echo "still picture: $differing differing pixels, mean level $lit"
  check "the same screen on Linux and Windows" "$([ "$differing" = 0 ] && [ "$lit" -ge 10 ]; echo $?)"
fi

"$server" -k 2>/dev/null
exit $((failures > 0))
EOF

# Leaving with Escape while the sound server is stalled, in a small screen
# where the CRT build draws fast enough: the process must still end at once
# and with 0. A program that ended with its sound device open would have the
# audio stack's threads killed while they wait for the server.
cat >"$work/stall_session.sh" <<'EOF'
set -uo pipefail
. "$here/wine_session.sh"
title_shown() { xdotool search --onlyvisible --name 'Morvane 15th Anniversary' >/dev/null 2>&1; }
for program in Morvane2002 Morvane2002CRT; do
  echo "== $program.exe: Escape with the sound server stalled"
  ("$wine" "$anthology/15th_anniversary/$program.exe" >"$work/stall.raw" 2>/dev/null; echo $? >"$work/stall.code") &
  pid=$!
  wait_for 120 grep -qs '^Application started' "$work/stall.raw"
  wait_for 60 title_shown
  sleep 2
  stalled_escape "$pid" "$program.exe" "$work/stall.code" --onlyvisible --name 'Morvane 15th Anniversary'
  [ "$code" = 0 ] && [ "$waited_ms" -le 3000 ]
  ok=$?
  [ "$ok" = 0 ] || tr -d '\r' <"$work/stall.raw"
  check "$program.exe ends with 0 within 3 s of Escape, sound server stalled (got $code after $waited_ms ms)" $ok
done
"$server" -k 2>/dev/null
exit $((failures > 0))
EOF

# The launcher in a 640 x 480 screen of its own: its every frame goes through
# the CRT emulator, which the software renderer draws far faster there than
# full HD. It runs in a throw-away copy of the anthology tree in which the
# stand-in takes the place of the CRT build of DOSBox (the production table's
# entry 9); Steem (entry 1) is not there at all.
cat >"$work/menu_session.sh" <<'EOF'
set -uo pipefail
. "$here/wine_session.sh"
tree="$work/anthology"
cp -R "$anthology" "$tree"
mkdir -p "$tree/dosbox" "$work/poll"
cp "$bin/process_standin.exe" "$tree/dosbox/dosbox-crt.exe"
# The stand-in records how it was started, after a pause that shows whether
# the menu waits for it.
export MORVANE_STANDIN_LOG="$work/standin.log" MORVANE_STANDIN_DELAY_MS=3000

# grep -c reads to the end: an early exit would fail the pipe now and then.
menu_lines() { tr -d '\r' <"$work/menu.raw"; }
count_lines() { menu_lines | grep -c "$1"; }
menu_has() { [ "$(count_lines "$1")" -gt 0 ]; }
started_at_least() { [ "$(count_lines '^Application started')" -ge "$1" ]; }
# The backdrop lies under every screen's window: the topmost visible window
# of the program is the screen's.
focus_menu() {
  local window
  window=$(xdotool search --onlyvisible --class menu.exe 2>/dev/null | tail -1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
}
# What the screen shows: "crt" while the television frame reaches the edge,
# "plain" for a picture in the middle with black all around it (the plain
# presenter puts 420 x 300 at (110, 90)), "none" otherwise (nothing drawn).
shown_mode() {
  local shot="$work/poll/screen.png"
  import -window root "$shot" 2>/dev/null || { echo none; return; }
  local edge centre
  edge=$(convert "$shot" -crop 110x480+0+0 -format '%[fx:int(255*maxima)]' info:)
  centre=$(convert "$shot" -crop 420x300+110+90 -format '%[fx:int(255*mean)]' info:)
  if [ "$edge" -gt 0 ]; then echo crt; elif [ "$centre" -ge 10 ]; then echo plain; else echo none; fi
}
mode_is() { [ "$(shown_mode)" = "$1" ]; }
# The intro's clouds fill the picture brightly; the main menu's middle is
# dark (about 40 of 255).
intro_shown() {
  import -window root "$work/poll/screen.png" 2>/dev/null &&
    [ "$(convert "$work/poll/screen.png" -crop 400x300+120+90 -format '%[fx:int(255*mean)]' info:)" -ge 75 ]
}
# Tab switches the main menu between CRT and plain presentation and does
# nothing anywhere else: presses Tab until the screen shows `mode`, twice and
# two seconds apart (a Tab that lands late would show it only in passing).
switch_to() { # crt or plain
  local deadline=$(($(date +%s) + 180))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    focus_menu
    xdotool key Tab
    wait_for 10 mode_is "$1" && sleep 2 && mode_is "$1" && return 0
  done
  return 1
}
# A picture that changes with Tab shows the main menu taking keys (keys sent
# before it runs, during the intro, are lost); back in CRT presentation, the
# mode the checks expect.
await_main_menu() { switch_to plain && switch_to crt; }
press() { # key, times
  for _ in $(seq 1 "$2"); do
    xdotool key "$1"
    sleep 0.4
  done
}

echo "== menu.exe: intro, a missing program, a stand-in, Escape"
menu_start=$(date +%s)
# Started from the work folder: the program finds data/ beside itself.
("$wine" "$tree/menu.exe" >"$work/menu.raw" 2>/dev/null; echo $? >"$work/menu.code") &
menu_pid=$!
wait_for 120 started_at_least 1
check "Application started line" $?
if wait_for 120 intro_shown; then
  focus_menu
  xdotool key Escape
fi
await_main_menu
ready=$?
check "main menu after the intro ($(($(date +%s) - menu_start)) s)" $ready

# Entry 1: Steem, which is not there.
press Right 1
press Return 1
wait_for 60 menu_has '^Could not start steem\\SteemCRT\.exe: no such program$'
check "the missing program's line" $?
wait_for 120 started_at_least 2
check "main menu back after the missing program" $?
await_main_menu
check "main menu takes keys again" $?

# Entry 9: DOSBox's CRT build, the stand-in.
press Right 8
press Return 1
wait_for 60 test -s "$work/standin.log"
check "stand-in started" $?
wait_for 120 started_at_least 3
check "main menu back after the stand-in" $?
await_main_menu
check "main menu takes keys after the stand-in" $?
import -window root "$work/menu.png"
# The last Escape comes while the sound server is stalled.
stalled_escape "$menu_pid" menu.exe "$work/menu.code" --onlyvisible --class menu.exe
menu_lines >"$work/menu.out"
cat "$work/menu.out"
echo "stand-in: $(cat "$work/standin.log" 2>/dev/null)"
check "menu exit code 0 after Escape (got $code)" "$([ "$code" = 0 ]; echo $?)"
check "menu ended within 3 s of Escape with the sound server stalled ($waited_ms ms)" \
  "$([ "$waited_ms" -le 3000 ]; echo $?)"
[ "$(count_lines '^Application terminated [0-9:]\{8\} [0-9-]\{10\}\.$')" -eq 3 ] &&
  tail -1 "$work/menu.out" | grep -q '^Application terminated'
check "three screens, each ended with its Application terminated line" $?
! grep -q 'data/' "$work/menu.out"
check "every data file read (no line names one)" $?
# CreateProcessA hands the tail over as the child's whole command line.
[ -s "$work/standin.log" ] && [ "$(wc -l <"$work/standin.log")" -eq 1 ] &&
  [ "$(cut -f2 "$work/standin.log")" = "args= -noconsole -conf dosbox-crt.conf" ]
check "stand-in's command line exactly \" -noconsole -conf dosbox-crt.conf\"" $?
grep -q '^cwd=.*\\anthology\\dosbox'$'\t' "$work/standin.log" 2>/dev/null
check "stand-in's working folder is its own (dosbox)" $?
# The menu's next screen starts once the stand-in has ended, 3 s after it
# started: the seconds between the second screen's end and the third's start.
seconds() { awk -F'[ :]' '{print $3 * 3600 + $4 * 60 + $5}'; }
ended=$(grep '^Application terminated' "$work/menu.out" | sed -n 2p | seconds)
restarted=$(grep '^Application started' "$work/menu.out" | sed -n 3p | seconds)
waited=$(((restarted - ended + 86400) % 86400))
check "menu waited for the stand-in ($waited s between the screens)" "$([ "$waited" -ge 3 ]; echo $?)"

"$server" -k 2>/dev/null
exit $((failures > 0))
EOF

export here demo linux_still
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/session.sh"
result=$?
xvfb-run -a -s "-screen 0 640x480x24" bash "$work/stall_session.sh"
result=$((result | $?))
xvfb-run -a -s "-screen 0 640x480x24" bash "$work/menu_session.sh"
result=$((result | $?))
echo "win32 tests under Wine ($arch) took $(($(date +%s) - start)) s"
exit $result
