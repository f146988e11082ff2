#!/usr/bin/env bash
# Entry 9 end to end with Debian's DOSBox, in a private 640 x 480 Xvfb
# screen, from a temporary install tree with the build's programs.conf,
# dosbox/ folder (Burning Bytes and its two configurations) and menu:
#   main menu (CRT) -> entry 9: DOSBox runs with dosbox-crt.conf in dosbox/,
#   the fire is on its screen, its sound is not silent, Escape ends it with
#   exit code 0 and the menu comes back; Tab, Return: the same entry starts
#   DOSBox with dosbox.conf; then with dosbox gone from the PATH, Return gives
#   the one "not installed" line and the menu comes back; Escape ends it.
# The menu's PATH holds one folder of ours whose "dosbox" records how it was
# started, points SDL's disk sound driver at a file of its own, and runs the
# real DOSBox.
# Arguments: the build's anthology folder, a folder for the screenshots.
# Exit 77 (skipped) when a tool is missing.
set -uo pipefail
source_tree=$1
shots=$2
MENU_E2E_DIR="$(cd "$(dirname "$0")" && pwd)"
source "$MENU_E2E_DIR/e2e_lib.sh"

e2e_tools_present "menu with DOSBox end to end" xvfb-run xdotool import convert md5sum dosbox od awk || exit 77
[ -x "$source_tree/menu" ] && [ -f "$source_tree/dosbox/burning/BURNING.COM" ] ||
  { echo "no menu or Burning Bytes in $source_tree"; exit 1; }

e2e_install_menu "$source_tree" menu-dosbox-e2e
cp -R "$source_tree/dosbox" "$tree/dosbox"
cp "$source_tree/programs.conf" "$tree/"
mkdir -p "$shots" "$work/bin" "$work/home"
cat >"$work/bin/dosbox" <<WRAPPER
#!/bin/sh
echo "cwd=\$(pwd) args=\$*" >>"$work/dosbox.record"
SDL_DISKAUDIOFILE="$work/dosbox.raw" SDL_DISKAUDIODELAY=23 exec "$(command -v dosbox)" "\$@"
WRAPPER
chmod +x "$work/bin/dosbox"
export tree shots work MENU_E2E_DIR

cat >"$work/session.sh" <<'SESSION'
set -uo pipefail
source "$MENU_E2E_DIR/e2e_lib.sh"
log="$work/menu.log"

# One run of Burning Bytes started by the menu: its window, picture and sound,
# then Escape and the menu's line on how DOSBox ended.
production_runs() { # mode name, configuration, n-th start
  local name=$1 conf=$2 n=$3 window="" colours red blue rms
  wait_line "Application terminated" "$n" 60 || fail "$name: the menu closes for entry 9"
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --class dosbox 2>/dev/null | tail -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { fail "$name: DOSBox opens no window"; return; }
  check "$name: DOSBox started in dosbox/ with $conf" \
    "$(sed -n "${n}p" "$work/dosbox.record" | grep -qx "cwd=$tree/dosbox args=.*-conf $conf.*"; echo $?)"
  # The flames need a moment to climb.
  sleep 3
  import -window "$window" "$shots/dosbox_$name.png" 2>/dev/null
  shot "$shots/screen_$name.png"
  colours=$(convert "$shots/dosbox_$name.png" -format '%k' info: 2>/dev/null)
  read -r red blue < <(convert "$shots/dosbox_$name.png" -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.b)]' info:)
  echo "$name: $colours colours, mean red $red, blue $blue"
  check "$name: the fire burns (many warm colours)" \
    "$([ "${colours:-0}" -ge 64 ] && [ "${red:-0}" -ge 60 ] && [ "${red:-0}" -ge $((3 * ${blue:-0})) ]; echo $?)"
  rms=$(sound_rms "$work/dosbox.raw")
  echo "$name: sound RMS $rms"
  check "$name: the music is in DOSBox's sound output" "$([ "${rms:-0}" -ge 300 ]; echo $?)"
  xdotool windowfocus --sync "$window" key Escape 2>/dev/null
  wait_line "dosbox\\\\dosbox.*\\.exe ended with exit code 0" "$n" 30 || fail "$name: DOSBox ends with exit code 0"
}

cd "$tree"
PATH="$work/bin" HOME="$work/home" "$tree/menu" >"$log" 2>&1 &
menu=$!

past_the_intro

keys Right Right Right Right Right Right Right Right Right Return
production_runs crt dosbox-crt.conf 1
screen_up 2 || fail "the menu comes back after Burning Bytes"
shot "$shots/menu_after_crt.png"

# The same entry is still chosen: Return starts it again, now plain.
keys Tab
wait_frames 10
keys Return
production_runs plain dosbox.conf 2
screen_up 3 || fail "the menu comes back after the plain Burning Bytes"

rm "$work/bin/dosbox"
keys Return
wait_line "Could not start dosbox\\\\dosbox.exe: dosbox is not installed (Debian package dosbox)" 1 60 ||
  fail "without dosbox on the PATH the one line appears"
screen_up 4 || fail "the menu comes back without DOSBox"
check "one line, not more" "$([ "$(count_lines "Could not start")" -eq 1 ]; echo $?)"

escape_ends_menu "$menu"
echo "--- menu output"; cat "$log"
echo "--- dosbox starts"; cat "$work/dosbox.record"
exit $((e2e_failures > 0))
SESSION

e2e_run_session "menu with DOSBox end to end" "$work/session.sh"
