#!/usr/bin/env bash
# Soak run: the launcher `menu` and the two demo builds, one after the other,
# each for a long while under AddressSanitizer in a private 640 x 480 Xvfb
# screen, driven by random key presses of the screen it shows: the menu
# names every screen it starts in its log, and scripts/soak_keys.py holds
# the keys of each (see there). A random press never ends a program: the
# driver ends each one itself (Escape in the main menu or the demo) and the
# script expects exit code 0. Reported per program:
#   - crashes: a sanitizer report, "FATAL ERROR", a nonzero exit code, the
#     program gone before its end, a screen that stopped moving, a screen
#     the driver has no keys for or lost track of;
#   - resident memory: VmRSS of the program's own process, every 10 s. Its
#     growth from the sample at 60 s to the last one must stay under 1 MB.
#     Runs shorter than 120 s per program (the short CTest run) only report
#     it: the sanitizer's quarantine and the GL driver's caches are still
#     filling then. The menu's memory follows its screen (the More screen's
#     music, the hexfall show) and swings by tens of MB while keys rebuild
#     things (Tab remakes the CRT emulator), so for the menu the two samples
#     compared are taken in the main menu, in the same mode, after it has sat
#     without keys for 5 s: the first such pause at 60 s or later, and one
#     after the script has walked back to it at the end. The menu's growth
#     is reported, not judged (SOAK_JUDGE_MENU_RSS=1 judges it): every
#     screen is a new window with a new GL context, and what each one leaves
#     outside the menu's own heap grows the process for a long while. Under
#     AddressSanitizer its records (the stack of every allocation) grow by
#     0.5-1 MB per screen. Without it, the first visits raise the C
#     library's heap by up to 12 MB, and every screen after them by about
#     12 kB: the GL vendor library keeps a little per context, and the heap
#     cannot shrink below it. The menu's own heap stays the same from screen
#     to screen. The figures without the sanitizer come from a build
#     without it, e.g.
#       SOAK_BUILD=build/release SOAK_STANDIN=build/soak/bin/process_standin
#       SOAK_PROGRAMS=menu scripts/soak.sh
#   - sound underruns: the "Sound: N late fills of M" lines the host writes
#     whenever a sound device closes (the menu closes one per screen).
# Settings (environment):
#   SOAK_SECONDS   seconds of keys per program (600; an hour by hand: 3600);
#                  the menu's count from its main menu on (its start and
#                  intro take 10-40 s under the sanitizer)
#   SOAK_BUILD     a build folder with AddressSanitizer (build/soak); its
#                  missing programs are built here (a new folder is
#                  configured with MORVANE_SANITIZE=ON first)
#   SOAK_STANDIN   the stand-in program for the anniversary entry
#                  (SOAK_BUILD/bin/process_standin)
#   SOAK_OUT       logs and summary (SOAK_BUILD/soak)
#   SOAK_PROGRAMS  the programs, separated by blanks (menu Morvane2002 Morvane2002CRT)
#   SOAK_SEED      seed of the random keys (taken from the clock; the summary
#                  names it, so a run's key choices can be repeated)
#   SOAK_RSS_GROWTH_MAX_KB  the allowed growth of resident memory (1024)
#   SOAK_JUDGE_MENU_RSS  1 judges the menu's growth too (0)
#   SOAK_LATE_FILLS_MAX  fail a program with more late fills than this
#                  (unset: underruns are reported, not judged)
# Writes SOAK_OUT/summary.txt (one line per program and the verdict) and per
# program <name>.log (its output), <name>.rss (seconds, kB, screen) and
# <name>.keys (every key sent, every screen reached). Runs unattended, e.g.
#   SOAK_SECONDS=3600 nohup scripts/soak.sh >/tmp/soak.out 2>&1 &
# Exits 0 when every program passed, 1 otherwise, 77 when xvfb-run, xdotool,
# ImageMagick's import or python3 is missing.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# ---- Inside the Xvfb screen: one program ---------------------------------------
# Called as: soak.sh --session <program> <result file>; the settings come
# through the environment from the outer run below. The program runs here;
# scripts/soak_keys.py sends its keys, follows its screens, samples its
# memory and sends the Escape that ends it. This part judges what is left:
# the exit code, the log, the memory samples.
if [ "${1:-}" = --session ]; then
  program=$2
  result_file=$3
  log=$SOAK_OUT/$program.log
  rss_file=$SOAK_OUT/$program.rss
  keys_file=$SOAK_OUT/$program.keys
  driver_file=$SOAK_WORK/$program.driver
  : >"$log"; : >"$rss_file"; : >"$keys_file"; : >"$driver_file"
  problems=()
  problem() { problems+=("$*"); echo "[$(elapsed) s] problem: $*" >>"$keys_file"; }
  elapsed() { echo $(($(date +%s) - start)); }
  alive() { kill -0 "$pid" 2>/dev/null; }
  driver_value() { sed -n "s/^$1=//p" "$driver_file" | tail -1; }
  # SDL turns SIGTERM into a request to close the window, which the menu
  # reads as the end of its screen only; what still runs 10 s later gets
  # SIGKILL.
  end_by_signal() {
    kill "$pid" 2>/dev/null
    for _ in $(seq 1 100); do alive || return 0; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  }

  # The end of the session: the verdict of this program into the result file.
  finish() {
    local code=$1 asan late fills
    asan=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|^SUMMARY: (Address|UndefinedBehavior)Sanitizer' "$log")
    [ "$asan" -gt 0 ] && problem "sanitizer report ($(grep -m1 -E 'ERROR: |runtime error:' "$log"))"
    grep -q "FATAL ERROR" "$log" && problem "$(grep -m1 "FATAL ERROR" "$log")"
    read -r late fills < <(awk '/^Sound: [0-9]+ late fills of [0-9]+$/ { l += $2; f += $6 } END { print l + 0, f + 0 }' "$log")
    if [ -n "${SOAK_LATE_FILLS_MAX:-}" ] && [ "$late" -gt "$SOAK_LATE_FILLS_MAX" ]; then
      problem "$late late sound fills, more than $SOAK_LATE_FILLS_MAX"
    fi
    judge_rss
    {
      echo "exit=$code"
      echo "seconds=$(elapsed)"
      echo "rss_60=${rss_60:-?}"
      echo "rss_end=${rss_end:-?}"
      echo "rss_growth=${rss_growth:-?}"
      echo "rss_judged=$rss_judged"
      echo "late_fills=$late"
      echo "fills=$fills"
      grep -E '^(keys|screens|problem)=' "$driver_file"
      for p in "${problems[@]}"; do echo "problem=$p"; done
    } >"$result_file"
    exit 0
  }

  # Growth from the reference sample (the first at 60 s or later; for the
  # menu the first in a pause of the main menu) to the last one, which the
  # driver took just before it ended the program.
  judge_rss() {
    if [ "$program" = menu ] && [ "${SOAK_JUDGE_MENU_RSS:-0}" != 1 ]; then
      rss_judged="no (each screen is a new GL window; see soak.sh)"
    else
      rss_judged=yes
    fi
    rss_60=$(awk -v s="$rss_screen" '$1 >= 60 && (s == "" || $3 == s) { print $2; exit }' "$rss_file")
    rss_end=$(awk -v s="$rss_screen" '(s == "" || $3 == s) { last = $2 } END { print last }' "$rss_file")
    [ -n "$rss_60" ] && [ -n "$rss_end" ] && rss_growth=$((rss_end - rss_60))
    [ "$SOAK_SECONDS" -ge 120 ] || rss_judged="no (shorter than 120 s)"
    if [ "$rss_judged" = yes ]; then
      if [ -z "${rss_growth:-}" ]; then
        problem "no memory samples to compare"
      elif [ "$rss_growth" -ge "$SOAK_RSS_GROWTH_MAX_KB" ]; then
        problem "resident memory grew by $rss_growth kB (from $rss_60 kB at 60 s to $rss_end kB)"
      fi
    fi
  }

  # The program's start: the demo builds from their folder; the menu from a
  # tree of its own, where the anniversary entry starts a stand-in that ends
  # at once and the emulators and the Plinkur builds are missing. The
  # menu's samples are compared in its main menu's pauses (main-idle).
  start=$(date +%s)
  if [ "$program" = menu ]; then
    rss_screen=main-idle
    work=$SOAK_WORK/menu-tree
    tree=$work/anthology
    rm -rf "$work"
    mkdir -p "$tree/15th_anniversary"
    cp "$SOAK_TREE/menu" "$tree/"
    ln -s "$SOAK_TREE/data" "$tree/data"
    cp "$SOAK_STANDIN" "$tree/15th_anniversary/Morvane2002CRT"
    cp "$SOAK_STANDIN" "$tree/15th_anniversary/Morvane2002"
    export MORVANE_STANDIN_LOG=$work/standin.log
    (cd "$work" && exec "$tree/menu") >"$log" 2>&1 </dev/null &
  else
    rss_screen=
    (cd "$SOAK_TREE/15th_anniversary" && exec "./$program") >"$log" 2>&1 </dev/null &
  fi
  pid=$!
  kind=demo
  [ "$program" = menu ] && kind=menu
  python3 "$root/scripts/soak_keys.py" "$kind" \
    --pid "$pid" --start "$start" --seconds "$SOAK_SECONDS" --seed "$SOAK_SEED" \
    --log "$log" --keys "$keys_file" --rss "$rss_file" --result "$driver_file"
  driver=$?
  case $driver in
    0) # The driver sent the Escape that ends the program.
      for _ in $(seq 1 300); do alive || break; sleep 0.1; done
      if alive; then
        problem "still running 30 s after Escape"
        end_by_signal
      fi
      wait "$pid"
      code=$?
      [ "$code" -eq 0 ] || problem "exit code $code"
      ;;
    2) # A crash, whatever the code.
      wait "$pid"
      code=$?
      problem "the program ended by itself after $(elapsed) s (exit code $code) on the $(driver_value screen) screen"
      ;;
    *) # Lost (3) or failed itself: a signal ends the program, so that no key can do harm.
      [ "$driver" -eq 3 ] || problem "soak_keys.py failed with exit code $driver"
      end_by_signal
      wait "$pid"
      code=$?
      ;;
  esac
  finish "$code"
fi

# ---- Outside: build, one Xvfb session per program, summary ----------------------
seconds=${SOAK_SECONDS:-600}
# Absolute: the sessions link to the tree and start programs from other folders.
build=$(realpath -m "${SOAK_BUILD:-$root/build/soak}")
out=${SOAK_OUT:-$build/soak}
programs=${SOAK_PROGRAMS:-menu Morvane2002 Morvane2002CRT}
seed=${SOAK_SEED:-$(( $(date +%s) % 32768 ))}

for tool in xvfb-run xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "soak.sh: $tool is missing (scripts/install-deps.sh installs it)"; exit 77; }
done

tree=$build/anthology
standin=${SOAK_STANDIN:-$build/bin/process_standin}
if [ ! -x "$tree/menu" ] || [ ! -x "$tree/15th_anniversary/Morvane2002" ] ||
   [ ! -x "$tree/15th_anniversary/Morvane2002CRT" ] || [ ! -x "$standin" ]; then
  echo "soak.sh: building the programs in $build"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_SANITIZE=ON >/dev/null || exit 1
  fi
  cmake --build "$build" --target menu Morvane2002 Morvane2002CRT process_standin content anim_content music \
    -j2 >"$build/soak-build.log" 2>&1 || { echo "soak.sh: the build failed (see $build/soak-build.log)"; exit 1; }
fi

mkdir -p "$out"
work=$(mktemp -d /tmp/soak.XXXXXX)
trap 'rm -rf "$work"' EXIT
summary=$out/summary.txt
# Leak checking stays off, whatever the caller asks (the test run asks for
# it everywhere): the programs open and close GL windows, Mesa unloads its
# driver with the last one, and the driver's leftovers at exit then show as
# leaks in an "<unknown module>" that no suppression can name (as for the GL
# tests). The quarantine of freed blocks is 16 MB, not 256: it still catches
# a use of a recently freed block, and the demos, which free a lot every
# frame, fill it within their first minute, so it does not show as growth of
# their resident memory. The caller's other settings win.
export ASAN_OPTIONS="quarantine_size_mb=16:${ASAN_OPTIONS:-}:detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
export MESA_SHADER_CACHE_DISABLE=true MORVANE_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
export SOAK_RSS_GROWTH_MAX_KB=${SOAK_RSS_GROWTH_MAX_KB:-1024}
export SOAK_SECONDS=$seconds SOAK_OUT=$out SOAK_WORK=$work SOAK_TREE=$tree SOAK_STANDIN=$standin SOAK_SEED=$seed

{
  echo "Soak run $(date '+%Y-%m-%d %H:%M:%S'): $seconds s per program, seed $seed, build $build"
  echo "ASAN_OPTIONS=$ASAN_OPTIONS"
} >"$summary"
cat "$summary"
value() { sed -n "s/^$1=//p" "$result" | head -1; }
failed=0
for program in $programs; do
  result=$work/$program.result
  : >"$result"
  xvfb-run -a -s "-screen 0 640x480x24 -noreset" bash "$root/scripts/soak.sh" --session "$program" "$result" </dev/null
  mapfile -t found < <(sed -n 's/^problem=//p' "$result")
  if [ ! -s "$result" ]; then
    found=("the session script did not finish")
  fi
  verdict=ok
  [ "${#found[@]}" -eq 0 ] || { verdict=FAILED; failed=1; }
  line=$(printf '%-15s %-6s exit %s after %s s; RSS at 60 s %s kB, at the end %s kB, growth %s kB; late sound fills %s of %s' \
    "$program" "$verdict" "$(value exit)" "$(value seconds)" "$(value rss_60)" "$(value rss_end)" \
    "$(value rss_growth)" "$(value late_fills)" "$(value fills)")
  {
    echo "$line"
    echo "    memory growth judged: $(value rss_judged)"
    echo "    keys: $(value keys)"
    echo "    screens: $(value screens)"
    for p in "${found[@]}"; do echo "    problem: $p"; done
  } | tee -a "$summary"
done
if [ "$failed" -eq 0 ]; then echo "soak: passed" | tee -a "$summary"; else echo "soak: FAILED" | tee -a "$summary"; fi
echo "logs in $out"
exit "$failed"
