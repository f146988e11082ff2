#!/usr/bin/env bash
# Plinkur end to end, in a private 640 x 480 Xvfb screen, from a temporary
# install tree holding the real launcher and the four Plinkur programs:
#   intro -> main menu -> entry 10 -> language screen -> Space (English) ->
#   plinkur_eng/PlinkurCRT: its title through the television, Space starts a
#   round, Space drops a ball, Escape ends it with exit code 0 -> the main
#   menu on entry 10 (Return opens the language screen again) -> Tab (plain)
#   -> Return -> Left (Swedish) -> Space -> plinkur_swe/Plinkur: its Swedish
#   title, plainly presented, three balls land and score, Escape, code 0 ->
#   main menu -> Escape ends the menu with code 0.
# Each program is started through a small wrapper in its place that runs the
# real one beside it and notes its exit code. The game's log lines reach the
# menu's output: the launcher's children inherit it.
# Arguments: the build's anthology folder, a folder for the screenshots.
# Exit 77 (skipped) when a tool is missing.
set -uo pipefail
PLINKUR_E2E_DIR="$(cd "$(dirname "$0")" && pwd)"
MENU_E2E_DIR="$PLINKUR_E2E_DIR/../menu_e2e"
source "$MENU_E2E_DIR/e2e_lib.sh"
e2e_tools_present "Plinkur end to end" xvfb-run xdotool import convert md5sum || exit 77
source_tree=$(cd "$1" 2>/dev/null && pwd) || { echo "no folder $1"; exit 1; }
shots=$2
[ -x "$source_tree/menu" ] || { echo "no menu program in $source_tree"; exit 1; }
[ -f "$source_tree/data/plinkur/plinkur_lang.png" ] || { echo "no data/plinkur in $source_tree"; exit 1; }

e2e_install_menu "$source_tree" plinkur-e2e
mkdir -p "$shots"
codes="$work/exit_codes"
for program in plinkur_eng/PlinkurCRT plinkur_eng/Plinkur plinkur_swe/PlinkurCRT plinkur_swe/Plinkur; do
  [ -x "$source_tree/$program" ] || { echo "no $program in $source_tree"; exit 1; }
  mkdir -p "$tree/$(dirname "$program")"
  cp "$source_tree/$program" "$tree/$program.real"
  cat >"$tree/$program" <<WRAPPER
#!/bin/sh
"\$(dirname "\$0")/$(basename "$program").real"
code=\$?
echo "$program \$code \$(pwd)" >>"$codes"
exit \$code
WRAPPER
  chmod +x "$tree/$program"
done
export PLINKUR_E2E_DIR MENU_E2E_DIR tree shots work codes

cat >"$work/session.sh" <<'SESSION'
set -uo pipefail
source "$MENU_E2E_DIR/e2e_lib.sh"
log="$work/menu.log"
frame="$work/frame.png"
started=0
step() { echo "[$(($(date +%s) - session_start)) s] $*"; }
finish() {
  kill -0 "$menu" 2>/dev/null && kill "$menu"
  echo "--- menu output (with the games')"; cat "$log"
  echo "--- exit codes"; cat "$codes" 2>/dev/null
  exit $((e2e_failures > 0))
}
give_up() { fail "$*"; finish; }

menu_back() { moving_screen_up || give_up "the main menu comes back after $1"; }

# The language screen: the chosen flag bright, the other dim (boxes inside
# both flags in both modes, as the menu's own screen test measures them).
language_is() { # english|swedish
  import -window root "$frame" 2>/dev/null
  local left right
  left=$(box_level "$frame" 100x60+180+235)
  right=$(box_level "$frame" 100x60+360+235)
  if [ "$1" = english ]; then [ "${right:-0}" -gt $((${left:-0} + 40)) ]; else [ "${left:-0}" -gt $((${right:-0} + 25)) ]; fi
}
wait_language() { # english|swedish
  local limit=$(( $(date +%s) + 60 ))
  until language_is "$1"; do
    [ "$(date +%s)" -ge "$limit" ] && return 1
    sleep 0.2
  done
}

# The game: its own window, titled "Plinkur", takes the keyboard.
game_up() { # language line, e.g. "Plinkur (English)"
  started=$((started + 1))
  wait_line "Application started" "$started" 120 || return 1
  wait_line "$1" 1 60 || return 1
  for _ in $(seq 1 100); do focus_name '^Plinkur$' && break; sleep 0.1; done
  wait_frames 5 120
}
# What presents the game: the television frame reaches the top of the screen;
# the plain presenter leaves black bands above and below 640 x 400.
presented_by() {
  local band
  band=$(box_level "$frame" 640x30+0+0)
  if [ "${band:-0}" -gt 3 ]; then echo crt; else echo plain; fi
}
# The score after ball n, from the game's log line.
score_after() { # ball
  grep "Plinkur: ball $1 in slot" "$log" | tail -1 | sed 's/.*score //'
}
# In the second game: Space starts a round; then each ball: a few steps of
# the dropper, Space, and its landing line.
play_balls() { # language, then the arrow keys before each ball ("-" for none)
  local language=$1 ball=0 arrow
  shift
  xdotool key space
  wait_line "Plinkur: round started" 2 10 || return 1
  for arrow in "$@"; do
    ball=$((ball + 1))
    if [ "$arrow" != - ]; then xdotool keydown "$arrow"; sleep 0.3; xdotool keyup "$arrow"; fi
    xdotool key space
    [ "$ball" = 1 ] && { sleep 1; shot "$shots/game_${language}_play.png"; }
    wait_line "Plinkur: ball $ball in slot" 1 20 || return 1
  done
}
# Escape: the game ends with 0 (its wrapper notes the code) and the menu
# comes back on entry 10, whose Return opens the language screen.
escape_game() { # program, line number in the codes file
  xdotool key Escape
  local limit=$(( $(date +%s) + 20 ))
  until [ "$(wc -l <"$codes" 2>/dev/null || echo 0)" -ge "$2" ]; do
    [ "$(date +%s)" -ge "$limit" ] && { fail "$1 still runs 20 s after Escape"; return 1; }
    sleep 0.1
  done
  local line
  line=$(sed -n "${2}p" "$codes")
  check "$1 ended with exit code 0 in its own folder (got: $line)" \
    "$([ "$line" = "$1 0 $tree/$(dirname "$1")" ]; echo $?)"
}

session_start=$(date +%s)
cd "$tree"
(cd "$work" && exec "$tree/menu") >"$log" 2>&1 &
menu=$!

moving_screen_up || give_up "the menu's first screen"
wait_level above 20 60 || give_up "the intro comes up"
keys space
wait_level below 12 60 || give_up "the intro fades out"
wait_level above 20 60 || give_up "the main menu comes up"
wait_frames 20
step "main menu (CRT)"

# ---- English, CRT -----------------------------------------------------------------
keys Right Right Right Right Right Right Right Right Right Right
xdotool key Return
next_screen || give_up "the language screen starts (CRT)"
wait_language english || give_up "the language screen shows English (CRT)"
xdotool key space
game_up "Plinkur (English)" || give_up "the English CRT build starts"
shot "$frame"
cp "$frame" "$shots/game_english_title.png"
check "the English game through the television" "$([ "$(presented_by)" = crt ]; echo $?)"
step "English CRT build up"
# The software renderer draws the television a frame or two a second here:
# a fall of some 200 frames would take minutes, so one ball is dropped and
# seen leaving the dropper; the plain build below plays balls to the end.
xdotool key space
wait_line "Plinkur: round started" 1 30 || give_up "Space starts a round (English)"
xdotool key space
wait_line "Plinkur: ball 1 dropped at" 1 30 || give_up "Space drops a ball (English)"
wait_frames 2 30
shot "$shots/game_english_play.png"
escape_game plinkur_eng/PlinkurCRT 1
menu_back "the English game"
step "English game done"

# Entry 10 still chosen: Return opens the language screen again; Tab first
# makes everything plain.
keys Tab
wait_frames 10
xdotool key Return
next_screen || give_up "the language screen starts again (plain): the menu came back on entry 10"
wait_language english || give_up "the language screen shows English (plain)"
xdotool key Left
wait_language swedish || give_up "Left chooses Swedish"
xdotool key space
game_up "Plinkur (Svenska)" || give_up "the Swedish plain build starts"
shot "$frame"
cp "$frame" "$shots/game_swedish_title.png"
check "the Swedish game presented plainly" "$([ "$(presented_by)" = plain ]; echo $?)"
# The controls line, always on the title (scene row 110, twice as large at
# (0, 40)): "PILARNA FLYTTAR, MELLANSLAG SL\xC4PPER" is 35 characters, 560
# pixels on screen; the English line would be 31, 496.
span=$(lit_columns "$frame" 584x16+28+260 max 120) # inside the title box's rim
width=$(( ${span#* } - ${span% *} + 1 ))
check "the Swedish controls line on the title ($width pixels wide)" \
  "$([ -n "$span" ] && [ "$width" -ge 556 ] && [ "$width" -le 566 ]; echo $?)"
play_balls swedish Right Left Right || give_up "three balls fall in the Swedish game"
first=$(score_after 1) third=$(score_after 3)
check "the score rises with the balls (${first:-?} after the first, ${third:-?} after the third)" \
  "$([ "${first:-0}" -gt 0 ] && [ "${third:-0}" -gt "${first:-0}" ]; echo $?)"
escape_game plinkur_swe/Plinkur 2
menu_back "the Swedish game"
step "Swedish game done"

escape_ends_menu "$menu"
check "two games played, no program failed to start" \
  "$([ "$(wc -l <"$codes")" -eq 2 ] && [ "$(count_lines "Could not start")" -eq 0 ]; echo $?)"
finish
SESSION

e2e_run_session "Plinkur end to end" "$work/session.sh"
result=$?
echo "screenshots in $shots"
exit $result
