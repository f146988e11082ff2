# shellcheck shell=bash
# $log is the sourcing script's: the program's output.
# shellcheck disable=SC2154
# Helpers for driving a program in an Xvfb screen: screenshots, waiting for
# frames, log lines and brightness, key presses to the focused window.
# Sourced by the end-to-end scripts; they set $log (the program's output).

e2e_failures=0
check() { # name, condition result
  if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAILED: $1"; e2e_failures=$((e2e_failures + 1)); fi
}
fail() { echo "FAILED: $*"; e2e_failures=$((e2e_failures + 1)); }

shot() { import -window root "$1" 2>/dev/null; }
screen_sum() { import -window root -depth 8 rgb:- 2>/dev/null | md5sum | cut -c1-32; }
# Mean grey level of the screen, or of a box of it (WxH+X+Y), 0-255.
screen_level() { # [box]
  import -window root ${1:+-crop "$1"} -colorspace gray -format '%[fx:int(255*mean)]' info: 2>/dev/null
}

# Every frame of a running screen changes the picture (scrollers, clouds,
# fires). Waiting for n changes after a key press means the frame that read
# the key is over, so the next key lands in a frame of its own.
wait_frames() { # n [seconds]
  local n=$1 limit=$(( $(date +%s) + ${2:-60} )) last now seen=0
  last=$(screen_sum)
  while [ "$seen" -lt "$n" ]; do
    now=$(screen_sum)
    if [ "$now" != "$last" ]; then seen=$((seen + 1)); last=$now; fi
    if [ "$(date +%s)" -ge "$limit" ]; then echo "the screen stood still for ${2:-60} s"; return 1; fi
  done
}

# Waits until the mean level of the screen (or of a box of it) is below (or
# above) a value.
wait_level() { # below|above value seconds [box WxH+X+Y]
  local limit=$(( $(date +%s) + $3 )) level
  while :; do
    level=$(screen_level "${4:-}")
    if [ "$1" = below ] && [ "${level:-999}" -lt "$2" ]; then return 0; fi
    if [ "$1" = above ] && [ "${level:-0}" -gt "$2" ]; then return 0; fi
    if [ "$(date +%s)" -ge "$limit" ]; then echo "screen level $level, not $1 $2 after $3 s"; return 1; fi
    sleep 0.2
  done
}

count_lines() { grep -c -- "$1" "$log" 2>/dev/null || true; }
# Waits until the log holds at least `count` lines with the text.
wait_line() { # text count seconds
  local limit=$(( $(date +%s) + $3 ))
  while [ "$(count_lines "$1")" -lt "$2" ]; do
    if [ "$(date +%s)" -ge "$limit" ]; then echo "no line \"$1\" (#$2) after $3 s"; return 1; fi
    sleep 0.2
  done
}

# The newest window of a class (each screen has a window of its own), with
# the keyboard focus: there is no window manager to give it.
focus_class() { # class
  local window
  window=$(xdotool search --onlyvisible --class "$1" 2>/dev/null | tail -1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
}
focus_name() { # title
  local window
  window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
}

# Presses keys one at a time, each in a frame of its own.
keys() { # key...
  local key
  for key in "$@"; do
    xdotool key "$key"
    wait_frames 2 || return 1
  done
}

# Mean grey level (0-255) of a box (WxH+X+Y) of a screenshot.
box_level() { # file box
  convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:int(255*mean)]' info: 2>/dev/null
}

# The first and last screen column, within a box (WxH+X+Y) of a screenshot,
# that holds a pixel whose weakest channel (white: min) or strongest channel
# (any light: max) is above a level (0-255). Prints nothing when none is.
lit_columns() { # file box min|max level
  local x0=${2#*+}
  convert "$1" -crop "$2" +repage -fx "$3(r,$3(g,b))" -threshold "$(($4 * 100 / 255))%" \
    -scale "${2%%x*}x1!" txt:- 2>/dev/null |
    awk -F'[,:]' -v x0="${x0%+*}" 'NR > 1 && !/#000000/ { if (first == "") first = $1; last = $1 }
                                  END { if (first != "") print first + x0, last + x0 }'
}

# Waits for the n-th start of a menu screen (each is a window of its own) and
# gives it the keyboard.
screen_up() { # n
  wait_line "Application started" "$1" 120 || return 1
  for _ in $(seq 1 100); do focus_class menu && break; sleep 0.1; done
  wait_frames 3
}

# Waits for the next screen's start (counted in $started, one per screen)
# and gives it the keyboard.
next_screen() {
  started=$((${started:-0} + 1))
  wait_line "Application started" "$started" 180 || return 1
  for _ in $(seq 1 100); do focus_class menu && break; sleep 0.1; done
}
# A screen that moves every frame: up once its frames run. The More screen
# loads and decodes its music behind 30 black frames first.
moving_screen_up() { next_screen && wait_frames 3 180; }

# From the menu's start to its main menu: the intro comes up, Space fades it
# out and the main menu comes up.
past_the_intro() {
  screen_up 1 || fail "the menu's first screen"
  wait_level above 20 60 || fail "the intro comes up"
  keys space
  wait_level below 12 60 || fail "the intro fades out"
  wait_level above 20 60 || fail "the main menu comes up"
  wait_frames 10
}

# Root mean square of a file of signed 16-bit samples (a sound capture).
sound_rms() { # file
  od -An -v -t d2 "$1" 2>/dev/null | awk '{ for (i = 1; i <= NF; i++) { s += $i * $i; n++ } }
    END { if (n == 0) print 0; else printf "%d\n", sqrt(s / n) }'
}

# ---- Setting up and ending a session -------------------------------------------

# Whether the tools a session needs are there; names the first one missing.
e2e_tools_present() { # test name, tool...
  local name=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$name skipped: $tool is missing"; return 1; }
  done
}

# A temporary install tree with the menu program and a link to its data (the
# caller adds the programs it starts). Sets $work, removed on exit, and $tree.
e2e_install_menu() { # anthology folder (absolute), name of the temporary folder
  work=$(mktemp -d "/tmp/$2.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  tree="$work/anthology"
  mkdir -p "$tree"
  cp "$1/menu" "$tree/"
  ln -s "$1/data" "$tree/data"
}

# Runs a session script in a private 640 x 480 Xvfb screen, with what GL
# programs need there: no shader cache, no message boxes, sound into nothing.
# Says how long it took and returns its result.
e2e_run_session() { # test name, script
  local start result
  start=$(date +%s)
  MESA_SHADER_CACHE_DISABLE=true MORVANE_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    xvfb-run -a -s "-screen 0 640x480x24 -noreset" bash "$2"
  result=$?
  echo "$1 took $(($(date +%s) - start)) s"
  return $result
}

# Escape in the main menu: the program ends within 30 s, with exit code 0.
escape_ends_menu() { # pid of the menu
  local code
  xdotool key Escape
  for _ in $(seq 1 300); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && { fail "the menu still runs 30 s after Escape"; kill "$1"; }
  wait "$1"
  code=$?
  check "exit code 0 after Escape (got $code)" "$([ "$code" -eq 0 ]; echo $?)"
}
