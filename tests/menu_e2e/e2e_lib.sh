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
# Mean grey level of the screen, 0-255.
screen_level() { import -window root -colorspace gray -format '%[fx:int(255*mean)]' info: 2>/dev/null; }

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

# Waits until the screen's mean level is below (or above) a value.
wait_level() { # below|above value seconds
  local limit=$(( $(date +%s) + $3 )) level
  while :; do
    level=$(screen_level)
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
