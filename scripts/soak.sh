#!/usr/bin/env bash
# Soak run: the launcher `menu` and the two demo builds, one after the other,
# each for a long while under AddressSanitizer in a private 640 x 480 Xvfb
# screen, driven by random key presses of the screen it shows. A random press
# never ends a program: the script ends each one itself (Escape in the main
# menu or the demo) and expects exit code 0. Reported per program:
#   - crashes: a sanitizer report, "FATAL ERROR", a nonzero exit code, the
#     program gone before its end, a screen that stopped moving;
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
# <name>.keys (every key sent). Runs unattended, e.g.
#   SOAK_SECONDS=3600 nohup scripts/soak.sh >/tmp/soak.out 2>&1 &
# Exits 0 when every program passed, 1 otherwise, 77 when xvfb-run, xdotool
# or ImageMagick's import is missing.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
e2e_lib=$root/tests/menu_e2e/e2e_lib.sh

# ---- Inside the Xvfb screen: one program ---------------------------------------
# Called as: soak.sh --session <program> <result file>; the settings come
# through the environment from the outer run below.
if [ "${1:-}" = --session ]; then
  program=$2
  result_file=$3
  # shellcheck source=../tests/menu_e2e/e2e_lib.sh
  source "$e2e_lib"
  log=$SOAK_OUT/$program.log
  rss_file=$SOAK_OUT/$program.rss
  keys_file=$SOAK_OUT/$program.keys
  state_file=$SOAK_WORK/$program.state
  : >"$log"; : >"$rss_file"; : >"$keys_file"
  RANDOM=$SOAK_SEED
  seconds=$SOAK_SECONDS
  problems=()
  problem() { problems+=("$*"); echo "[$(elapsed) s] problem: $*" >>"$keys_file"; }
  # Something the driver corrected on its own; kept in the key log.
  rehomes=0
  note() { echo "[$(elapsed) s] note: $*" >>"$keys_file"; }
  elapsed() { echo $(($(date +%s) - start)); }
  pick() { local -a choices=("$@"); echo "${choices[RANDOM % ${#choices[@]}]}"; }
  random_sleep() { # min max, in tenths of a second
    local tenths=$(($1 + RANDOM % ($2 - $1 + 1)))
    sleep "$((tenths / 10)).$((tenths % 10))"
  }
  alive() { kill -0 "$pid" 2>/dev/null; }
  screen_is() { echo "$1" >"$state_file"; screen=$1; }
  declare -A sent=() visits=()
  send() { # key [down|up]
    alive || return 1
    echo "[$(elapsed) s] $screen ${2:-press} $1" >>"$keys_file"
    case ${2:-press} in
      press) xdotool key "$1" ;;
      down) xdotool keydown "$1" ;;
      up) xdotool keyup "$1" ;;
    esac
    [ "${2:-press}" = up ] || sent[$1]=$((${sent[$1]:-0} + 1))
  }

  # VmRSS of the program every 10 s, with the screen the driver believes it
  # shows, until the driver stops it.
  sample_rss() {
    local next=0 kb
    while alive; do
      kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
      [ -n "$kb" ] && echo "$(elapsed) $kb $(cat "$state_file" 2>/dev/null)" >>"$rss_file"
      next=$((next + 10))
      while alive && [ "$(elapsed)" -lt "$next" ]; do sleep 0.5; done
    done
  }

  # The end of the session: the verdict of this program into the result file.
  finish() {
    local code=$1 asan late fills
    [ -n "${sampler:-}" ] && kill "$sampler" 2>/dev/null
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
      echo "rehomes=$rehomes"
      echo "fills=$fills"
      echo "keys=$(for k in "${!sent[@]}"; do printf '%s:%s ' "$k" "${sent[$k]}"; done)"
      echo "screens=$(for s in "${!visits[@]}"; do printf '%s:%s ' "$s" "${visits[$s]}"; done)"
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
    [ "$seconds" -ge 120 ] || rss_judged="no (shorter than 120 s)"
    if [ "$rss_judged" = yes ]; then
      if [ -z "${rss_growth:-}" ]; then
        problem "no memory samples to compare"
      elif [ "$rss_growth" -ge "$SOAK_RSS_GROWTH_MAX_KB" ]; then
        problem "resident memory grew by $rss_growth kB (from $rss_60 kB at 60 s to $rss_end kB)"
      fi
    fi
  }
  end_sample() {
    local kb
    kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
    [ -n "$kb" ] && echo "$(elapsed) $kb $screen end" >>"$rss_file"
  }
  # Ends the program with Escape and waits for it; returns its exit code.
  end_program() {
    local code
    end_sample
    [ -n "${sampler:-}" ] && kill "$sampler" 2>/dev/null
    sampler=
    send Escape
    for _ in $(seq 1 300); do alive || break; sleep 0.1; done
    if alive; then
      problem "still running 30 s after Escape"
      kill "$pid"
    fi
    wait "$pid"
    code=$?
    [ "$code" -eq 0 ] || problem "exit code $code"
    finish "$code"
  }
  # The program ended on its own: a crash, whatever the code.
  gone() {
    local code
    wait "$pid"
    code=$?
    problem "the program ended by itself after $(elapsed) s (exit code $code) on the $screen screen"
    finish "$code"
  }

  # ---- The demo builds --------------------------------------------------------
  # The demo reads two keys: Space and Escape. Space in the title starts the
  # effects early; in the effects it ends the demo, so it is pressed at most
  # once, within the title's first three seconds (the title lasts 360 frames,
  # at least 5.5 s). Every other key goes through the host's queue unread.
  soak_demo() {
    rss_screen=
    screen_is title
    start=$(date +%s)
    (cd "$SOAK_TREE/15th_anniversary" && exec "./$program") >"$log" 2>&1 </dev/null &
    pid=$!
    sample_rss &
    sampler=$!
    wait_line "Application started" 1 120 >/dev/null || { alive || gone; problem "no start line"; }
    for _ in $(seq 1 300); do focus_name "Morvane 15th Anniversary" && break; alive || gone; sleep 0.1; done
    visits[title]=1
    if [ $((RANDOM % 4)) -ne 0 ]; then
      random_sleep 2 25
      send space
    fi
    sleep 5
    screen_is effects
    visits[effects]=1
    wait_frames 3 60 >/dev/null || { alive || gone; problem "the demo's screen stands still"; }
    local deadline=$((start + seconds)) key
    while [ "$(date +%s)" -lt "$deadline" ]; do
      alive || gone
      key=$(pick Left Right Up Down Return Tab Prior Next l o a)
      send "$key"
      random_sleep 2 15
    done
    alive || gone
    wait_frames 3 60 >/dev/null || problem "the demo's screen stands still at the end"
    end_program
  }

  # ---- The menu --------------------------------------------------------------------
  # The driver follows the screen the menu shows from the keys it sent and
  # the menu's output: every screen is a window of its own, framed by the
  # lines "Application started" and "Application terminated"; a production
  # whose program is missing prints "Could not start ..."; the stand-in that
  # plays the demo builds writes a line to its own log. Escape is only sent
  # where it leads back (More, hexfall, language, not-dead-yet screens),
  # never in the main menu, where it ends the program.
  started=0
  terminated() { count_lines "Application terminated"; }
  missing() { count_lines "Could not start"; }
  standins() { if [ -f "$MORVANE_STANDIN_LOG" ]; then wc -l <"$MORVANE_STANDIN_LOG"; else echo 0; fi; }

  # The next screen's window is up and has the keyboard.
  next_screen() { # screen
    started=$((started + 1))
    local limit=$(( $(date +%s) + 180 ))
    while [ "$(count_lines "Application started")" -lt "$started" ]; do
      alive || gone
      [ "$(date +%s)" -ge "$limit" ] && { problem "no screen start #$started after 180 s"; stuck; }
      sleep 0.2
    done
    for _ in $(seq 1 100); do focus_class menu && break; sleep 0.1; done
    says_screen "$1"
    screen_is "$1"
    visits[$1]=$((${visits[$1]:-0} + 1))
    case $1 in
      # Still pictures, or a countdown before one: nothing moves to wait for.
      notdeadyet|language) sleep 2 ;;
      *) wait_frames 3 180 >/dev/null || { alive || gone; problem "the $1 screen stands still"; stuck; } ;;
    esac
    seen_terminated=$(terminated)
  }
  # The menu names every screen it starts ("Screen: <name>"): the driver's
  # belief has to agree with the last name, or the driver has lost track
  # (the menu's routing changed under it). The intro follows the main menu's
  # line in the same window, so a name can take a while to come.
  declare -A screen_names=([main]="Main menu" [intro]=Intro [more]="More screen" [hexfall]="Hexfall player"
                           [language]="Plinkur language selection" [notdeadyet]="Not-dead-yet screen")
  says_screen() { # screen
    local expected=${screen_names[$1]} said limit=$(( $(date +%s) + 120 ))
    while :; do
      said=$(grep -a '^Screen: ' "$log" | tail -n 1)
      [ "$said" = "Screen: $expected" ] && return 0
      alive || gone
      if [ "$(date +%s)" -ge "$limit" ]; then
        problem "the menu says \"${said:-no screen line}\" where the driver expected the $1 screen"
        stuck
      fi
      sleep 0.2
    done
  }
  # Lost: the program is ended by a signal so that no key can do harm.
  stuck() {
    problem "the driver lost track of the menu's screen; ended it with SIGTERM"
    end_sample
    kill "$pid" 2>/dev/null
    wait "$pid"
    finish "$?"
  }

  # Sends a key that may end the screen, then waits for the outcome:
  # "stayed" once the screen has shown 10 more frames (a screen that leaves
  # stops drawing at once) or, on a still one, after 15 s (these screens
  # leave in the frame that reads the key); otherwise the screen left, and
  # the outcome names the new lines: "missing" (Could not start), "standin"
  # or "none".
  outcome=
  press_to_leave() { # key
    local before_missing before_standin frames=0 last now limit
    before_missing=$(missing)
    before_standin=$(standins)
    last=$(screen_sum)
    send "$1"
    # Memory samples taken from now until the outcome belong to no screen.
    echo "$screen-leaving" >"$state_file"
    limit=$(( $(date +%s) + 15 ))
    while :; do
      alive || gone
      if [ "$(terminated)" -gt "$seen_terminated" ]; then
        # The next screen's start line follows the program's line, if any.
        while [ "$(count_lines "Application started")" -le "$started" ]; do alive || gone; sleep 0.2; done
        if [ "$(missing)" -gt "$before_missing" ]; then outcome=missing
        elif [ "$(standins)" -gt "$before_standin" ]; then outcome=standin
        else outcome=none; fi
        return 0
      fi
      case $screen in
        notdeadyet|language)
          if [ "$(date +%s)" -ge "$limit" ]; then outcome=stayed; screen_is "$screen"; return 0; fi
          sleep 0.2 ;;
        *)
          now=$(screen_sum)
          [ "$now" != "$last" ] && { frames=$((frames + 1)); last=$now; }
          if [ "$frames" -ge 10 ]; then outcome=stayed; screen_is "$screen"; return 0; fi
          # A screen that neither draws nor leaves for a minute hangs.
          [ "$(date +%s)" -ge $((limit + 45)) ] && { problem "the $screen screen stands still after $1"; stuck; } ;;
      esac
    done
  }
  # Keys that never end a screen. Tab makes the main menu skip the keys
  # that came in the same frame behind it, so the next key waits until a
  # frame has read it (two changes of the screen).
  press() { # key
    send "$1"
    case $screen:$1 in
      main:Tab) wait_frames 2 60 >/dev/null || { alive || gone; problem "the main screen stands still after Tab"; stuck; } ;;
      *) sleep 0.2 ;;
    esac
  }
  # An outcome that does not fit the screen the driver believed in.
  lost() { problem "after $1 on the $screen screen: $outcome"; stuck; }

  # The main menu sits without keys until a memory sample has been taken
  # in the pause (the sampler labels it main-idle).
  plain=0
  idle_plain=
  pause_main() {
    sleep 5
    screen_is main-idle
    sleep 11
    screen_is main
  }

  # The main menu: Enter and Space start the selected entry. Entry 0 needs
  # two presses in a run of the main menu (the first only arms it); 1-7 and
  # 9 are missing emulators; 8, 10 and 0 are the menu's own screens; 11 is
  # the stand-in.
  selection=0
  # Walks to entry 0, where Left stops: the selection is known again.
  rehome() { # why
    note "$1; back to entry 0"
    rehomes=$((rehomes + 1))
    for _ in $(seq 1 11); do press Left; done
    selection=0
  }
  launch() { # key
    local entry=$selection
    press_to_leave "$1"
    case $entry:$outcome in
      0:stayed) ;; # the first press of this run on entry 0 only armed it
      *:stayed) rehome "$1 on entry $entry started nothing" ;;
      [1-7]:missing|9:missing|11:standin) next_screen main ;;
      *:missing|*:standin) next_screen main; rehome "$1 on entry $entry started a program ($outcome)" ;;
      0:none) next_screen notdeadyet ;;
      8:none) next_screen more ;;
      10:none) next_screen language ;;
      *) lost "$1 on entry $entry" ;;
    esac
  }
  main_key() {
    local key
    key=$(pick Left Left Left Right Right Right Prior Next l o Tab Return space)
    case $key in
      Left) press Left; [ "$selection" -gt 0 ] && selection=$((selection - 1)) ;;
      Right) press Right; [ "$selection" -lt 11 ] && selection=$((selection + 1)) ;;
      Return|space) launch "$key" ;;
      Tab) press Tab; plain=$((1 - plain)) ;;
      *) press "$key" ;;
    esac
  }
  # The More screen: the character walks while an arrow is held; Up and
  # Down climb at the stairs; Space and Return pick the item it stands at
  # (a missing Steem: the screen comes back; hexfall: the player starts).
  more_key() {
    local key
    key=$(pick Left Left Left Right Right Right Up Down space Return Escape)
    case $key in
      Left|Right)
        send "$key" down
        random_sleep 1 30
        send "$key" up ;;
      Up|Down) press "$key" ;;
      space|Return)
        press_to_leave "$key"
        case $outcome in
          stayed) ;;
          missing) next_screen more ;;
          none) next_screen hexfall ;;
          *) lost "$key" ;;
        esac ;;
      Escape)
        press_to_leave Escape
        case $outcome in
          stayed) ;;
          none) next_screen main ;;
          *) lost Escape ;;
        esac ;;
    esac
  }
  # The hexfall player reads Escape only; the show lasts over a minute, so
  # it never ends by itself within the 3 to 20 s the driver stays.
  hexfall_key() {
    random_sleep 30 200
    press_to_leave Escape
    case $outcome in
      stayed) ;;
      none) next_screen more ;;
      *) lost Escape ;;
    esac
  }
  # The language screen: arrows choose; Space and Return start that
  # language's build (missing: back to the main menu); Escape leads back.
  language_key() {
    local key
    key=$(pick Left Right Left Right space Return Escape)
    case $key in
      Left|Right) press "$key" ;;
      *)
        press_to_leave "$key"
        case $key:$outcome in
          *:stayed) ;; # the countdown before the picture reads no keys
          Escape:none|space:missing|Return:missing) next_screen main ;;
          *) lost "$key" ;;
        esac ;;
    esac
  }
  # The not-dead-yet screen: Escape, Space and Return lead back.
  notdeadyet_key() {
    random_sleep 5 40
    local key
    key=$(pick Escape space Return)
    press_to_leave "$key"
    case $outcome in
      stayed) ;;
      none) next_screen main ;;
      *) lost "$key" ;;
    esac
  }

  soak_menu() {
    rss_screen=main-idle
    screen_is intro
    work=$SOAK_WORK/menu-tree
    tree=$work/anthology
    rm -rf "$work"
    mkdir -p "$tree/15th_anniversary"
    cp "$SOAK_TREE/menu" "$tree/"
    ln -s "$SOAK_TREE/data" "$tree/data"
    # The anniversary entry starts a stand-in, which ends at once; the
    # emulators and the Plinkur builds are missing.
    cp "$SOAK_STANDIN" "$tree/15th_anniversary/Morvane2002CRT"
    cp "$SOAK_STANDIN" "$tree/15th_anniversary/Morvane2002"
    export MORVANE_STANDIN_LOG=$work/standin.log
    start=$(date +%s)
    (cd "$work" && exec "$tree/menu") >"$log" 2>&1 </dev/null &
    pid=$!
    sample_rss &
    sampler=$!

    # The intro: Space fades it out, then the main menu comes up.
    next_screen intro
    wait_level above 20 60 >/dev/null || { alive || gone; problem "the intro does not come up"; }
    random_sleep 5 30
    send space
    wait_level below 12 60 >/dev/null || { alive || gone; problem "the intro does not fade out"; }
    wait_level above 20 60 >/dev/null || { alive || gone; problem "the main menu does not come up"; }
    wait_frames 10 60 >/dev/null
    screen_is main
    visits[main]=1

    local deadline=$(($(date +%s) + seconds))
    while [ "$(date +%s)" -lt "$deadline" ]; do
      alive || gone
      # A screen that changed without a key of the driver's is not followed.
      [ "$(terminated)" -eq "$seen_terminated" ] || { outcome="left by itself"; lost "no key"; }
      if [ "$screen" = main ] && [ -z "$idle_plain" ] && [ "$(elapsed)" -ge 60 ]; then
        pause_main
        idle_plain=$plain
        continue
      fi
      "${screen}_key"
      [ "$screen" = main ] && random_sleep 1 8
    done
    # Back to the main menu by the screens' own ways, for the last sample
    # and the Escape that ends the program.
    local tries=0
    while [ "$screen" != main ]; do
      alive || gone
      tries=$((tries + 1))
      [ "$tries" -gt 20 ] && { problem "cannot get back to the main menu"; stuck; }
      case $screen in
        hexfall) press_to_leave Escape; [ "$outcome" = none ] && next_screen more ;;
        more|notdeadyet) press_to_leave Escape; [ "$outcome" = none ] && next_screen main ;;
        language) press_to_leave Escape; [ "$outcome" = none ] && next_screen main ;;
      esac
      [ "$outcome" = stayed ] || [ "$outcome" = none ] || lost Escape
    done
    # The same mode as in the first pause.
    if [ -n "$idle_plain" ] && [ "$plain" != "$idle_plain" ]; then
      press Tab
      plain=$((1 - plain))
    fi
    wait_frames 30 60 >/dev/null
    pause_main
    screen_is main-idle
    end_program
  }

  case $program in
    menu) soak_menu ;;
    *) soak_demo ;;
  esac
fi

# ---- Outside: build, one Xvfb session per program, summary ----------------------
seconds=${SOAK_SECONDS:-600}
build=${SOAK_BUILD:-$root/build/soak}
out=${SOAK_OUT:-$build/soak}
programs=${SOAK_PROGRAMS:-menu Morvane2002 Morvane2002CRT}
seed=${SOAK_SEED:-$(( $(date +%s) % 32768 ))}

for tool in xvfb-run xdotool import md5sum; do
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
    [ "$(value rehomes)" = 0 ] || echo "    the driver walked back to entry 0 $(value rehomes) times (see $program.keys)"
    for p in "${found[@]}"; do echo "    problem: $p"; done
  } | tee -a "$summary"
done
if [ "$failed" -eq 0 ]; then echo "soak: passed" | tee -a "$summary"; else echo "soak: FAILED" | tee -a "$summary"; fi
echo "logs in $out"
exit "$failed"
