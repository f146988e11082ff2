#!/usr/bin/env bash
# The menu program end to end in a private 640 x 480 Xvfb screen, from a
# temporary install tree in which a stand-in program plays the emulators
# (it records its arguments and working folder) and the real demo builds
# are the anniversary entry:
#   intro -> Space -> main menu (CRT); entry 1 starts Steem's CRT build with
#   its disk image, from the steem folder; entry 9 starts DOSBox's CRT build
#   with its configuration; Tab, then entry 9 starts the plain DOSBox; entry
#   11 starts the real demo, Escape ends it, the menu comes back on entry 11;
#   entry 1 in plain mode (no plain Steem installed) prints one line and the
#   menu comes back; Escape ends the menu with exit code 0.
# Arguments: the build's anthology folder, the stand-in program, a folder for
# the screenshots. Exit 77 (skipped) when a tool is missing.
set -uo pipefail
source_tree=$1
standin=$2
shots=$3

for tool in xvfb-run xdotool import convert md5sum; do
  command -v "$tool" >/dev/null || { echo "menu end to end skipped: $tool is missing"; exit 77; }
done
[ -x "$source_tree/menu" ] || { echo "no menu program in $source_tree"; exit 1; }

work=$(mktemp -d /tmp/menu-e2e.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"
tree="$work/anthology"
mkdir -p "$tree/15th_anniversary" "$tree/steem" "$tree/dosbox"
cp "$source_tree/menu" "$tree/"
ln -s "$source_tree/data" "$tree/data"
cp "$source_tree"/15th_anniversary/Morvane2002* "$tree/15th_anniversary/"
# "steem\SteemCRT.exe" runs as steem/SteemCRT; no plain Steem is installed.
cp "$standin" "$tree/steem/SteemCRT"
cp "$standin" "$tree/dosbox/dosbox-crt"
cp "$standin" "$tree/dosbox/dosbox"

MENU_E2E_DIR=$(cd "$(dirname "$0")" && pwd)
export MORVANE_STANDIN_LOG="$work/standin.log" MENU_E2E_DIR
export tree shots work
export MESA_SHADER_CACHE_DISABLE=true MORVANE_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

cat >"$work/session.sh" <<'SESSION'
set -uo pipefail
source "$MENU_E2E_DIR/e2e_lib.sh"
log="$work/menu.log"
standin_line() { sed -n "${1}p" "$MORVANE_STANDIN_LOG" 2>/dev/null; }

cd "$tree"
# Started from another folder: the menu finds "data/" beside itself.
(cd "$work" && exec "$tree/menu") >"$log" 2>&1 &
menu=$!

screen_up 1 || fail "the menu's first screen"
wait_level above 20 60 || fail "the intro comes up"
shot "$shots/intro_crt.png"
keys space
# The intro fades to black, then the main menu comes up.
wait_level below 12 60 || fail "the intro fades out"
wait_level above 20 60 || fail "the main menu comes up"
wait_frames 20
shot "$shots/menu_crt.png"

keys Right Return
wait_line "Application terminated" 1 60 || fail "the menu closes for entry 1"
screen_up 2 || fail "the menu comes back after entry 1"
check "entry 1 started Steem's CRT build with its disk image from steem/" \
  "$([ "$(standin_line 1)" = "cwd=$tree/steem	args=NONOTIFYINIT|../prods/copper.st" ]; echo $?)"

keys Right Right Right Right Right Right Right Right Return
screen_up 3 || fail "the menu comes back after entry 9"
check "entry 9 in CRT mode: DOSBox's CRT build with its configuration" \
  "$([ "$(standin_line 2)" = "cwd=$tree/dosbox	args=-noconsole|-conf|dosbox-crt.conf" ]; echo $?)"

keys Tab
wait_frames 10
shot "$shots/menu_plain.png"
keys Return
screen_up 4 || fail "the menu comes back after entry 9 in plain mode"
check "entry 9 in plain mode: the plain DOSBox" \
  "$([ "$(standin_line 3)" = "cwd=$tree/dosbox	args=-noconsole" ]; echo $?)"

keys Right Right Return
wait_line "Application started" 5 120 || fail "the demo starts"
for _ in $(seq 1 200); do focus_name "Morvane 15th Anniversary" && break; sleep 0.1; done
sleep 3
shot "$shots/demo_child.png"
xdotool key Escape
screen_up 6 || fail "the menu comes back after the demo"
wait_frames 10
shot "$shots/menu_entry11.png"
check "the demo ran as a child and the menu came back" "$([ "$(count_lines "Application started")" -ge 6 ]; echo $?)"

keys Left Left Left Left Left Left Left Left Left Left Return
wait_line "Could not start steem\\\\Steem32D3D.exe: no such program" 1 60
check "a missing program prints one line" $?
screen_up 7 || fail "the menu comes back after a missing program"

xdotool key Escape
for _ in $(seq 1 300); do kill -0 "$menu" 2>/dev/null || break; sleep 0.1; done
kill -0 "$menu" 2>/dev/null && { fail "the menu still runs 30 s after Escape"; kill "$menu"; }
wait "$menu"
code=$?
check "exit code 0 after Escape (got $code)" "$([ "$code" -eq 0 ]; echo $?)"
check "three stand-in starts, nothing else" "$([ "$(wc -l <"$MORVANE_STANDIN_LOG")" -eq 3 ]; echo $?)"
echo "--- menu output"; cat "$log"
echo "--- stand-in log"; cat "$MORVANE_STANDIN_LOG"
exit $((e2e_failures > 0))
SESSION

start=$(date +%s)
xvfb-run -a -s "-screen 0 640x480x24 -noreset" bash "$work/session.sh"
result=$?
echo "menu end to end took $(($(date +%s) - start)) s; screenshots in $shots"
exit $result
