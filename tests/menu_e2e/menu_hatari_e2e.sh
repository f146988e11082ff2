#!/usr/bin/env bash
# The Atari ST productions started from the menu with Debian's Hatari, in a
# private 640 x 480 Xvfb screen, from a temporary install tree with the
# build's programs.conf, prods/ and material/ disk images and menu:
#   main menu (CRT) -> entry 1: Hatari runs COPPER CRUISE taken off its disk
#   image with the television look; its picture and sound are there; Escape
#   in the production ends Hatari with exit code 0 and the menu comes back on
#   entry 1 (Tab, Return starts the same entry plain); then entry 8 -> More
#   screen (plain) -> walk to RUST AND ROSES -> Space: Hatari runs it, Escape
#   brings the More screen back with the character at the same item.
# The menu's PATH holds one folder of ours whose "hatari" records how it was
# started, points SDL's disk sound driver at a file of its own, and runs the
# real Hatari. HOME is a scratch folder (the cache of programs taken off the
# disks, Hatari's own settings).
# Arguments: the build's anthology folder, a folder for the screenshots.
# Exit 77 (skipped) when a tool is missing.
set -uo pipefail
source_tree=$1
shots=$2
MENU_E2E_DIR="$(cd "$(dirname "$0")" && pwd)"
source "$MENU_E2E_DIR/e2e_lib.sh"

e2e_tools_present "menu with Hatari end to end" xvfb-run xdotool import convert md5sum hatari od awk || exit 77
[ -x "$source_tree/menu" ] && [ -f "$source_tree/prods/copper.st" ] && [ -f "$source_tree/material/rustroses.st" ] ||
  { echo "no menu or disk images in $source_tree"; exit 1; }

e2e_install_menu "$source_tree" menu-hatari-e2e
cp -R "$source_tree/prods" "$source_tree/material" "$tree/"
cp "$source_tree/programs.conf" "$tree/"
mkdir -p "$tree/steem" "$shots" "$work/bin" "$work/home"
cat >"$work/bin/hatari" <<WRAPPER
#!/bin/sh
echo "cwd=\$(pwd) args=\$*" >>"$work/hatari.record"
SDL_DISKAUDIOFILE="$work/hatari.raw" exec "$(command -v hatari)" "\$@"
WRAPPER
chmod +x "$work/bin/hatari"
export tree shots work MENU_E2E_DIR

cat >"$work/session.sh" <<'SESSION'
set -uo pipefail
source "$MENU_E2E_DIR/e2e_lib.sh"
log="$work/menu.log"
frame="$work/frame.png"

# One production run by Hatari from the menu: the start, picture and sound,
# then Escape and the menu's line on how Hatari ended.
production_runs() { # name, launcher as the menu names it, its n-th start, program on the disk, look, n-th start of all
  local name=$1 launcher=$2 starts=$3 program=$4 look=$5 n=$6 window="" colours rms
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --class hatari 2>/dev/null | tail -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { fail "$name: Hatari opens no window"; return; }
  check "$name: Hatari runs $program taken off its disk, $look" \
    "$(sed -n "${n}p" "$work/hatari.record" | grep -q -- "--monitor $look .*/st/.*/$program\$"; echo $?)"
  sleep 3
  import -window "$window" "$shots/hatari_$name.png" 2>/dev/null
  shot "$shots/screen_$name.png"
  colours=$(convert "$shots/hatari_$name.png" -format '%k' info: 2>/dev/null)
  echo "$name: $colours colours"
  check "$name: the production's picture is up (8 colours or more)" "$([ "${colours:-0}" -ge 8 ]; echo $?)"
  rms=$(sound_rms "$work/hatari.raw")
  echo "$name: sound RMS $rms"
  check "$name: the tune is in Hatari's sound output" "$([ "${rms:-0}" -ge 200 ]; echo $?)"
  xdotool windowfocus --sync "$window" key Escape 2>/dev/null
  wait_line "$launcher ended with exit code 0" "$starts" 30 || fail "$name: Escape ends Hatari with exit code 0"
}

# The More screen's first text line (scene row 167, centred at scene column
# 160, 8 pixels per character) as the plain screen shows it: the scene sits
# unscaled at (164, 137).
text_span() { # max|min level
  import -window root "$frame" 2>/dev/null
  local span
  span=$(lit_columns "$frame" 320x16+164+300 "$1" "$2")
  [ -n "$span" ] && echo "$((${span% *} - 164)) $((${span#* } - 164))"
}
near() { [ "$1" -ge $(($2 - 6)) ] && [ "$1" -le $(($2 + 6)) ]; }
# The item's first line, `length` characters, white from end to end.
item_text_shown() { # length
  local span
  span=$(text_span min 200) || return 1
  near "${span% *}" $((160 - 4 * $1)) && near "${span#* }" $((160 + 4 * $1 - 1))
}
# From the More screen's start (right of every item, lower floor), RUST AND
# ROSES (1990), 21 characters, is the first item on the way left; its place
# is 48 pixels wide. Short taps of Left (a few pixels each) with a look after
# each cannot walk past it unseen, however slowly the frames come.
walk_to_item() { # length
  local taps=0
  until text_span max 60 >/dev/null; do
    [ "$taps" -ge 120 ] && { echo "no item text after $taps taps"; return 1; }
    xdotool keydown Left; sleep 0.05; xdotool keyup Left
    wait_frames 2 60 || return 1
    taps=$((taps + 1))
  done
  echo "an item's text after $taps taps"
  for _ in $(seq 1 24); do
    item_text_shown "$1" && return 0
    wait_frames 5 120 || return 1
  done
  echo "the text is not the item's: $(text_span min 200)"
  return 1
}

cd "$tree"
PATH="$work/bin" HOME="$work/home" "$tree/menu" >"$log" 2>&1 &
menu=$!

past_the_intro

keys Right Return
production_runs copper_crt "steem\\\\SteemCRT.exe" 1 COPPER.PRG tv 1
screen_up 2 || fail "the menu comes back after COPPER CRUISE"
shot "$shots/menu_after_copper.png"

# The same entry is still chosen: Tab, Return starts it plain.
keys Tab
wait_frames 10
keys Return
production_runs copper_plain "steem\\\\Steem32D3D.exe" 1 COPPER.PRG rgb 2
screen_up 3 || fail "the menu comes back after the plain COPPER CRUISE"

keys Right Right Right Right Right Right Right Return
screen_up 4 || fail "the More screen starts"
wait_frames 120 120
walk_to_item 21 || { fail "walking to RUST AND ROSES"; shot "$shots/more_walk_failed.png"; }
shot "$shots/more_at_item.png"
xdotool key space
production_runs rustroses_plain "steem\\\\Steem32D3D.exe" 2 RUSTROSE.PRG rgb 3
screen_up 5 || fail "the More screen comes back after RUST AND ROSES"
until_shown=0
for _ in $(seq 1 24); do item_text_shown 21 && { until_shown=1; break; }; wait_frames 5 120; done
check "the More screen comes back with the character at RUST AND ROSES" "$([ $until_shown -eq 1 ]; echo $?)"
shot "$shots/more_back.png"
xdotool key Escape
screen_up 6 || fail "the main menu comes back from the More screen"
check "nothing failed to start" "$([ "$(count_lines "Could not start")" -eq 0 ]; echo $?)"

escape_ends_menu "$menu"
echo "--- menu output"; cat "$log"
echo "--- hatari starts"; cat "$work/hatari.record"
exit $((e2e_failures > 0))
SESSION

e2e_run_session "menu with Hatari end to end" "$work/session.sh"
