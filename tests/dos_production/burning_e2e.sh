#!/usr/bin/env bash
# Burning Bytes end to end in Debian's DOSBox, as the launcher starts it:
# from the tree's dosbox/ folder with each of the two configurations, in a
# private Xvfb screen. The fire must be on the screen and moving, the music
# must be in DOSBox's sound output (SDL's disk driver writes it to a file),
# Escape must end the program and DOSBox with code 0 within a few seconds,
# and DOSBox must leave the user's home alone.
#   burning_e2e.sh TREE OUT_FOLDER
# Exit 77: dosbox, xvfb-run, xdotool or ImageMagick is missing.
set -u
tree=$1
out=$2

for tool in dosbox xvfb-run xdotool import convert od awk; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing"
    exit 77
  fi
done
if [ -z "${BURNING_E2E_SCREEN:-}" ]; then
  mkdir -p "$out"
  rm -rf "${out:?}"/*
  export BURNING_E2E_SCREEN=1
  exec xvfb-run -a -s "-screen 0 640x480x24 -noreset" "$0" "$@"
fi

failures=0
check() { # name, condition result
  if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
program=$tree/dosbox/burning/BURNING.COM
[ -f "$program" ]
check "the program is in the tree ($program)" $?

# Root mean square of 16-bit samples (DOSBox mixes signed 16-bit stereo).
sound_rms() { # file
  od -An -v -t d2 "$1" | awk '{ for (i = 1; i <= NF; i++) { s += $i * $i; n++ } }
    END { if (n == 0) print 0; else printf "%d\n", sqrt(s / n) }'
}

run_conf() { # configuration file, short name
  local conf=$1 name=$2 home=$out/home_$2 pid window start rc=0 waited=0
  mkdir -p "$home"
  echo "-- $conf"
  start=$(date +%s%N)
  (cd "$tree/dosbox" && HOME=$home SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$out/$name.raw \
    SDL_DISKAUDIODELAY=23 exec dosbox -noconsole -conf "$conf") >"$out/$name.log" 2>&1 &
  pid=$!
  window=
  for _ in $(seq 50); do
    window=$(xdotool search --onlyvisible --class dosbox 2>/dev/null | tail -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ]
  check "$name: DOSBox opens its window" $?
  # The flames need a second to climb; the music starts with the program.
  sleep 2.5
  import -window "$window" "$out/${name}_1.png" 2>/dev/null
  sleep 0.3
  import -window "$window" "$out/${name}_2.png" 2>/dev/null
  kill -0 "$pid" 2>/dev/null
  check "$name: DOSBox is still running before Escape" $?

  local colours red blue
  colours=$(convert "$out/${name}_1.png" -format '%k' info: 2>/dev/null)
  read -r red blue < <(convert "$out/${name}_1.png" -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.b)]' info: 2>/dev/null)
  echo "$name: $colours colours, mean red $red, mean blue $blue"
  [ "${colours:-0}" -ge 64 ]
  check "$name: many colours on the screen (not a DOS prompt)" $?
  [ "${red:-0}" -ge 60 ] && [ "${red:-0}" -ge $((3 * ${blue:-0})) ]
  check "$name: the picture is warm (fire, not black)" $?
  ! cmp -s <(convert "$out/${name}_1.png" rgb:- 2>/dev/null) <(convert "$out/${name}_2.png" rgb:- 2>/dev/null)
  check "$name: the picture moves" $?

  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Escape
  local escaped
  escaped=$(date +%s%N)
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 50 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    check "$name: Escape ends DOSBox within 5 s" 1
    kill "$pid"
  fi
  wait "$pid" || rc=$?
  echo "$name: ended $(( ($(date +%s%N) - escaped) / 1000000 )) ms after Escape," \
    "$(( ($(date +%s%N) - start) / 1000000 )) ms in all"
  check "$name: DOSBox exits with code 0 (got $rc)" "$rc"
  ! grep -q "Exit to error" "$out/$name.log"
  check "$name: DOSBox reports no error" $?

  local rms
  rms=$(sound_rms "$out/$name.raw")
  echo "$name: sound RMS $rms over $(stat -c %s "$out/$name.raw") bytes"
  [ "${rms:-0}" -ge 300 ]
  check "$name: the music is in the sound output" $?
  [ -z "$(ls -A "$home")" ]
  check "$name: nothing written to the home folder" $?
}

run_conf dosbox-crt.conf crt
run_conf dosbox.conf plain
echo "$failures failures"
[ "$failures" -eq 0 ]
