#!/usr/bin/env bash
# Plinkur's Windows build under Wine, in a private 640 x 480 Xvfb, a
# throw-away Wine prefix and a private PulseAudio null sink:
#   - plinkur_tests.exe: the rules, the best-score file and the recorded
#     game, whose score and ball path must be the figures the Linux build
#     reaches (the test holds them);
#   - plinkur_swe\Plinkur.exe from its folder: the tune on the null sink,
#     Space starts a round, a ball lands and scores, Escape ends it with 0;
#   - plinkur_eng\PlinkurCRT.exe: its title through the television, a ball
#     dropped, Escape, code 0.
# The 32-bit programs run where Wine can execute 32-bit code; elsewhere the
# same sources are built and run as 64-bit programs.
# Exit 77 (skipped) when mingw-w64, Wine, Xvfb or PulseAudio is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")/../win32" && pwd)
root=$(cd "${1:-$here/../..}" && pwd)
# shellcheck source=../win32/wine_session.sh
. "$here/wine_session.sh"

wine_require_tools xvfb-run xdotool import convert pulseaudio pactl parec od
wine_pick_arch

start=$(date +%s)
echo "== cross-building ($arch)"
wine_build plinkur_programs plinkur_tests || exit 1
wine_session_start
shots="${MORVANE_WINE_KEEP:-$work}"

cat >"$work/session.sh" <<'SESSION'
set -uo pipefail
. "$here/wine_session.sh"
wine_prefix_init

echo "== plinkur_tests.exe"
(cd "$work" && "$wine" "$bin/plinkur_tests.exe" --gtest_brief=1 2>&1) | tr -d '\r' | grep -v '^Running main'
check "plinkur_tests.exe (the replay's figures as on Linux)" "${PIPESTATUS[0]}"

# A screenshot, true once the screen is lit (mean level 10 of 255 or more).
shot_lit() { # file
  import -window root "$1" 2>/dev/null &&
    [ "$(convert "$1" -format '%[fx:int(255*mean)]' info: 2>/dev/null || echo 0)" -ge 10 ]
}

# Runs one program from its own folder until it logs `line`, after pressing
# the keys; screenshots on the way; Escape; the exit code. Arguments: the
# program relative to the tree, a name for the files, the line to wait for.
play() {
  local program=$1 name=$2 line=$3 folder pid
  folder="$anthology/$(dirname "$program")"
  : >"$work/$name.raw"
  ( cd "$folder" && "$wine" "$(basename "$program")" >"$work/$name.raw" 2>/dev/null; echo $? >"$work/$name.code" ) &
  pid=$!
  lines() { tr -d '\r' <"$work/$name.raw"; }
  has() { lines | grep -q "$1"; }
  wait_for 120 has '^Plinkur (' || { check "$program starts" 1; return; }
  # The first frames can take seconds through the television on a busy
  # machine: the title is shot once the screen is lit.
  wait_for 120 shot_lit "$shots/${name}_title.png" || check "$program shows its title" 1
  focus_window --onlyvisible --name '^Plinkur$'
  xdotool key space
  wait_for 30 has '^Plinkur: round started' || check "Space starts a round ($program)" 1
  xdotool key space
  wait_for 60 has "$line"
  check "$program: \"$line\"" $?
  import -window root "$shots/${name}_play.png"
  focus_window --onlyvisible --name '^Plinkur$'
  xdotool key Escape
  await_exit "$pid" 20 "$program" "$work/$name.code"
  lines
  check "$program ends with exit code 0 after Escape (got $code)" "$([ "$code" = 0 ]; echo $?)"
}

echo "== plinkur_swe\\Plinkur.exe"
parec -d morvane.monitor --raw --format=s16le --rate=44100 --channels=2 >"$work/sound.raw" 2>/dev/null &
recorder=$!
play plinkur_swe/Plinkur.exe swedish_plain '^Plinkur: ball 1 in slot [1-8] for [0-9]* points, score [1-9]'
kill "$recorder" 2>/dev/null; wait "$recorder" 2>/dev/null
peak=$(od -An -v -td2 -w2 "$work/sound.raw" | awk '{v=$1<0?-$1:$1; if(v>m)m=v} END{print m+0}')
check "the tune and the effects on the null sink (peak $peak)" "$([ "$peak" -ge 1000 ]; echo $?)"
# 320 x 200 at scale 2 fills 640 x 400 at (0, 40): black bands above and below.
# Looked at in the round, seconds after the first frame: the title is shot at
# the first lit frame, which can come before Wine has given the window its
# full-screen place.
band=$(convert "$shots/swedish_plain_play.png" -crop 640x40+0+0 -format '%[fx:int(255*maxima)]' info:)
lit=$(convert "$shots/swedish_plain_play.png" -crop 640x400+0+40 -format '%[fx:int(255*mean)]' info:)
check "the plain picture at (0, 40) (band $band, mean $lit)" "$([ "$band" -eq 0 ] && [ "$lit" -ge 20 ]; echo $?)"

echo "== plinkur_eng\\PlinkurCRT.exe"
play plinkur_eng/PlinkurCRT.exe english_crt '^Plinkur: ball 1 dropped at [0-9]*$'
band=$(convert "$shots/english_crt_title.png" -crop 640x30+0+0 -format '%[fx:int(255*mean)]' info:)
check "the television frame around the picture (top band $band)" "$([ "$band" -ge 3 ]; echo $?)"

"$server" -k 2>/dev/null
exit $((failures > 0))
SESSION

export here shots
xvfb-run -a -s "-screen 0 640x480x24" bash "$work/session.sh"
result=$?
echo "Plinkur under Wine ($arch) took $(($(date +%s) - start)) s"
exit $result
