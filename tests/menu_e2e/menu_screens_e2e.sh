#!/usr/bin/env bash
# The menu program's own screens end to end, in CRT and in plain mode, in a
# private 640 x 480 Xvfb screen, from a temporary install tree in which a
# stand-in program plays Steem and the two Plinkur builds of each language
# (it records its arguments and working folder):
#   intro -> main menu; entry 0 twice -> not-dead-yet screen -> Space -> main
#   menu; entry 8 -> More screen; walking left to the hexfall item, steered
#   by the item text on screen -> Space -> hexfall player -> Escape -> More
#   screen -> Escape -> main menu; entry 10 -> language screen -> arrows ->
#   Space -> the chosen Plinkur build starts from its folder -> main menu;
#   then all of it again after Tab, in plain mode; Escape ends the menu with
#   exit code 0. A wrong pick in the More screen would start the stand-in as
#   Steem, so its log must hold the two Plinkur starts and nothing else.
# Arguments: the build's anthology folder, the stand-in program, a folder for
# the screenshots. Exit 77 (skipped) when a tool is missing.
set -uo pipefail
MENU_E2E_DIR="$(cd "$(dirname "$0")" && pwd)"
source "$MENU_E2E_DIR/e2e_lib.sh"
e2e_tools_present "menu screens end to end" xvfb-run xdotool import convert md5sum realpath || exit 77
source_tree=$(cd "$1" 2>/dev/null && pwd) || { echo "no folder $1"; exit 1; }
standin=$(realpath "$2")
shots=$3
[ -x "$source_tree/menu" ] || { echo "no menu program in $source_tree"; exit 1; }
for file in notdeadyet.png more/back.png hexfall/hexfall.anm hexfall/hexfall.ogg plinkur/plinkur_lang.png; do
  [ -f "$source_tree/data/$file" ] || { echo "no data/$file in $source_tree: the content is not built"; exit 1; }
done

e2e_install_menu "$source_tree" menu-screens-e2e
mkdir -p "$shots" "$tree/steem" "$tree/plinkur_eng" "$tree/plinkur_swe"
# "steem\SteemCRT.exe" runs as steem/SteemCRT, and so on: every program the
# screens can hand over is there, so a wrong pick shows up in the log.
for program in steem/SteemCRT steem/Steem32D3D plinkur_eng/PlinkurCRT plinkur_eng/Plinkur \
               plinkur_swe/PlinkurCRT plinkur_swe/Plinkur; do
  cp "$standin" "$tree/$program"
done
export MORVANE_STANDIN_LOG="$work/standin.log" MENU_E2E_DIR tree shots work

cat >"$work/session.sh" <<'SESSION'
set -uo pipefail
source "$MENU_E2E_DIR/e2e_lib.sh"
log="$work/menu.log"
frame="$work/frame.png"
started=0 # "Application started" lines seen so far: one per screen
standin_line() { sed -n "${1}p" "$MORVANE_STANDIN_LOG" 2>/dev/null; }
step() { echo "[$(($(date +%s) - session_start)) s] $*"; }
# The end of the session: the menu's and the stand-in's logs, and the verdict.
finish() {
  kill -0 "$menu" 2>/dev/null && kill "$menu"
  echo "--- menu output"; cat "$log"
  echo "--- stand-in log"; cat "$MORVANE_STANDIN_LOG" 2>/dev/null
  exit $((e2e_failures > 0))
}
# A screen that did not come, or did not go: nothing after it can work.
give_up() { fail "$*"; finish; }

# The main menu after a screen or a program: up and reading keys.
menu_back() { moving_screen_up || give_up "the main menu comes back after $1"; }

# ---- Not-dead-yet screen: a still picture, so no frames to wait for ----------
# Enter twice on entry 0 (the first only arms it); the picture is up when the
# screen is brighter than the black between two windows.
not_dead_yet() { # mode
  keys Return
  xdotool key Return
  next_screen || give_up "the not-dead-yet screen starts ($1)"
  wait_level above 20 60 || give_up "the not-dead-yet picture shows ($1)"
  sleep 1
  shot "$shots/notdeadyet_$1.png"
  xdotool key space
  menu_back "the not-dead-yet screen ($1)"
}

# ---- Language screen ------------------------------------------------------------
# Which picture it shows, with the grey levels of the two flags: the chosen
# language's flag is bright, the other dim; the choice picture shows both
# dim. The boxes lie inside both flags in both modes.
language_picture() {
  import -window root "$frame" 2>/dev/null
  local left right name=choice
  left=$(box_level "$frame" 100x60+180+235)
  right=$(box_level "$frame" 100x60+360+235)
  if [ "${right:-0}" -gt $((${left:-0} + 40)) ]; then name=english
  elif [ "${left:-0}" -gt $((${right:-0} + 25)) ]; then name=swedish; fi
  echo "$name (flags at grey levels ${left:-?} and ${right:-?})"
}
wait_language() { # english|swedish
  local limit=$(( $(date +%s) + 60 )) picture
  while picture=$(language_picture); [ "${picture%% *}" != "$1" ]; do
    [ "$(date +%s)" -ge "$limit" ] && { echo "no $1 picture after 60 s: $picture"; return 1; }
    sleep 0.2
  done
  echo "language screen: $picture"
}
# An arrow counts only once the language's picture shows (before, a countdown
# runs and the screen ignores arrows).
language() { # mode, then the arrows and the language each one leads to
  local mode=$1; shift
  next_screen || give_up "the language screen starts ($mode)"
  wait_language english || give_up "the language screen starts with English ($mode)"
  shot "$shots/language_$mode.png"
  while [ $# -gt 0 ]; do
    xdotool key "$1"
    wait_language "$2" || give_up "$1 chooses $2 ($mode)"
    shot "$shots/language_${2}_$mode.png"
    shift 2
  done
  xdotool key space
  menu_back "the Plinkur build ($mode)"
}

# ---- More screen and hexfall ---------------------------------------------------
# The first text line under the landscape (scene row 167, centred at scene
# column 160, 8 pixels per character) as the screen shows it: in plain mode
# the scene sits unscaled at (164, 137); through the CRT emulator it is
# magnified about 1.435 times around screen column 321 and the line lies in
# rows 342-354 (measured). Positions below are in scene columns.
text_box() { # mode: the line's band on screen
  if [ "$1" = plain ]; then echo 320x16+164+300; else echo 440x20+100+338; fi
}
scene_column() { # mode screen_column -> scene column
  if [ "$1" = plain ]; then echo $(($2 - 164)); else echo $(( ($2 - 321) * 1000 / 1435 + 160 )); fi
}
hexfall_line=14 # characters of "HEXFALL (1994)"; no other item's first line has 14
hexfall_left=$((160 - 4 * hexfall_line))
hexfall_right=$((160 + 4 * hexfall_line - 1))
near() { [ "$1" -ge $(($2 - 6)) ] && [ "$1" -le $(($2 + 6)) ]; }
# The line's lit (any colour) or white columns, as scene columns.
text_span() { # mode max|min level
  import -window root "$frame" 2>/dev/null
  local span
  span=$(lit_columns "$frame" "$(text_box "$1")" "$2" "$3")
  [ -n "$span" ] && echo "$(scene_column "$1" "${span% *}") $(scene_column "$1" "${span#* }")"
}
# A line that fades in grows from its left end and one that fades out shrinks
# toward its right end; a span that stays inside hexfall's place and touches
# one of its ends can only be hexfall's line.
hexfall_text_seen() { # mode
  local span first last
  span=$(text_span "$1" max 60) || return 1
  first=${span% *}; last=${span#* }
  [ "$first" -ge $((hexfall_left - 6)) ] && [ "$last" -le $((hexfall_right + 6)) ] &&
    { near "$first" "$hexfall_left" || near "$last" "$hexfall_right"; }
}
# All of hexfall's line white, from end to end: the character stands at it.
hexfall_text_shown() { # mode
  local span
  span=$(text_span "$1" min 200) || return 1
  echo "line in white: scene columns $span"
  near "${span% *}" "$hexfall_left" && near "${span#* }" "$hexfall_right"
}

# Waits until hexfall's line is white from end to end, for at most about
# `frames` frames (a line fades in within 20 frames of the character's arrival).
hexfall_text_settles() { # mode frames
  local waited=0
  until hexfall_text_shown "$1"; do
    [ "$waited" -ge "$2" ] && return 1
    wait_frames 5 120 || return 1
    waited=$((waited + 5))
  done
}

# The character starts right of the hexfall item on the lower floor and walks
# one pixel per frame while Left is held: walk until hexfall's line appears,
# stand, let it fade in, and step back right in short taps if the walk went
# past the item (a tap is a few pixels, the item's place 48).
walk_to_hexfall() { # mode
  local limit=$(( $(date +%s) + 300 )) taps=0
  xdotool keydown Left
  until hexfall_text_seen "$1"; do
    if [ "$(date +%s)" -ge "$limit" ]; then
      xdotool keyup Left
      echo "no hexfall text after 300 s of walking left"; return 1
    fi
    sleep 0.1 # the walk needs the processor more than the look
  done
  xdotool keyup Left
  limit=$(( $(date +%s) + 180 ))
  until hexfall_text_settles "$1" 30; do
    if [ "$(date +%s)" -ge "$limit" ]; then echo "hexfall's line not shown after $taps steps back"; return 1; fi
    xdotool keydown Right; sleep 0.1; xdotool keyup Right
    taps=$((taps + 1))
  done
  echo "at the hexfall item after $taps steps back"
}

# The hexfall show fills the presented buffer: plain, unscaled at (110, 99);
# through the CRT emulator, the whole tube. Its title types itself in after
# two thirds of a second; hexagons rain down after six seconds and pile up
# from the bottom. Where each shot waits for, as a box of the screen and the
# level it reaches: in CRT mode, whose frames cost the most, the title; in
# plain mode the pile's third row from the bottom.
hexfall_sight() { # mode
  if [ "$1" = plain ]; then echo "240x8+200+317 40"; else echo "160x20+240+198 60"; fi
}

more_and_hexfall() { # mode
  local mode=$1
  moving_screen_up || give_up "the More screen starts ($mode)"
  walk_to_hexfall "$mode" || give_up "walking to the hexfall item ($mode)"
  # The second and third lines fade in after the first.
  wait_frames 30 120
  shot "$shots/more_$mode.png"
  xdotool key space
  moving_screen_up || give_up "the hexfall player starts ($mode)"
  local sight
  sight=$(hexfall_sight "$mode")
  wait_level above "${sight#* }" 300 "${sight% *}" || give_up "the hexfall show plays ($mode)"
  wait_frames 10 120
  shot "$shots/hexfall_$mode.png"
  xdotool key Escape
  moving_screen_up || give_up "the More screen comes back after hexfall ($mode)"
  hexfall_text_settles "$mode" 60
  check "the More screen comes back with the character at hexfall ($mode)" $?
  shot "$shots/more_back_$mode.png"
  xdotool key Escape
  menu_back "the More screen ($mode)"
}

session_start=$(date +%s)
cd "$tree"
(cd "$work" && exec "$tree/menu") >"$log" 2>&1 &
menu=$!

# CRT mode, as every run starts.
moving_screen_up || give_up "the menu's first screen"
wait_level above 20 60 || give_up "the intro comes up"
wait_frames 60
shot "$shots/intro_crt.png"
keys space
wait_level below 12 60 || give_up "the intro fades out"
wait_level above 20 60 || give_up "the main menu comes up"
wait_frames 20
shot "$shots/menu_crt.png"
step "main menu (CRT)"

not_dead_yet crt
step "not-dead-yet screen (CRT)"

keys Right Right Right Right Right Right Right Right
xdotool key Return
more_and_hexfall crt
step "More screen and hexfall (CRT)"

# English is chosen at the start: Left, then Right back to it.
keys Right Right
xdotool key Return
language crt Left swedish Right english
check "Plinkur in CRT mode: the English CRT build from plinkur_eng/" \
  "$([ "$(standin_line 1)" = "cwd=$tree/plinkur_eng	args=" ]; echo $?)"
wait_frames 20
shot "$shots/menu_crt_plinkur.png"
step "language screen (CRT)"

keys Tab
wait_frames 20
shot "$shots/menu_plain.png"
xdotool key Return
language plain Left swedish
check "Plinkur in plain mode: the Swedish plain build from plinkur_swe/" \
  "$([ "$(standin_line 2)" = "cwd=$tree/plinkur_swe	args=" ]; echo $?)"
step "language screen (plain)"

keys Left Left
xdotool key Return
more_and_hexfall plain
step "More screen and hexfall (plain)"

keys Left Left Left Left Left Left Left Left
not_dead_yet plain
step "not-dead-yet screen (plain)"

echo "the menu has used $(ps -o cputime= -p "$menu") of processor time"
escape_ends_menu "$menu"
check "two stand-in starts (the Plinkur builds), no Steem from a wrong pick" \
  "$([ "$(wc -l <"$MORVANE_STANDIN_LOG" 2>/dev/null || echo 0)" -eq 2 ]; echo $?)"
check "no program failed to start" "$([ "$(count_lines "Could not start")" -eq 0 ]; echo $?)"
finish
SESSION

e2e_run_session "menu screens end to end" "$work/session.sh"
result=$?
echo "screenshots in $shots"
exit $result
