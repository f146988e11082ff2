# shellcheck shell=bash
# $root is the sourcing script's; code and waited_ms are results for it.
# shellcheck disable=SC2154,SC2034
# Shared by the scripts that run the Windows programs under Wine; sourced,
# not run. It picks the Wine loader, makes a private session (a throw-away
# Wine prefix, a private PulseAudio with a null sink, all under one work
# folder removed on exit) and offers the helpers the sessions report with.
# The session scripts run in a fresh bash under xvfb-run and source this file
# again for the helpers; everything they need is exported.

# Exit 77 (skipped) with a reason.
wine_skip() { echo "win32 tests skipped: $*"; exit 77; }

wine_require_tools() { # tool...
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || wine_skip "$tool is missing"
  done
}

# Sets arch, wine, server and winearch. With an argument (i686 or x86_64)
# only that architecture is accepted; without one, 32-bit programs where
# Wine can run them, 64-bit ones elsewhere.
wine_pick_arch() { # [arch]
  local want="${1:-}" wine32=/usr/lib/wine/wine wine64=/usr/lib/wine/wine64
  if [ "$want" != x86_64 ] && [ -x "$wine32" ] && "$wine32" --version >/dev/null 2>&1 &&
    command -v i686-w64-mingw32-g++-posix >/dev/null; then
    arch=i686 wine=$wine32 server=/usr/lib/wine/wineserver32 winearch=win32
  elif [ "$want" != i686 ] && [ -x "$wine64" ] && command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    arch=x86_64 wine=$wine64 server=/usr/lib/wine/wineserver64 winearch=win64
  else
    wine_skip "no usable Wine loader${want:+ for $want} with its mingw-w64 compiler"
  fi
  [ -x "$server" ] || server=$(command -v wineserver)
  case "$arch" in
    i686) bin="$root/build/windows/bin" ;;
    x86_64) bin="$root/build/windows-x86_64/bin" ;;
  esac
  anthology="$bin/../anthology"
  export arch wine server winearch bin anthology
}

# Cross-builds the named targets for $arch; on failure shows the log's end.
wine_build() { # target...
  local log
  log=$(mktemp /tmp/win32_build.XXXXXX)
  if ! MORVANE_WINDOWS_ARCH=$arch "$root/scripts/build-windows.sh" "$@" >"$log" 2>&1; then
    tail -40 "$log"
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

# The work folder, the prefix and the sound server; removed again on exit.
wine_session_start() {
  work=$(mktemp -d /tmp/morvane-wine.XXXXXX)
  export work WINEPREFIX="$work/prefix" WINEARCH=$winearch WINEDEBUG=-all
  export MESA_SHADER_CACHE_DISABLE=true
  export XDG_RUNTIME_DIR="$work/runtime" PULSE_SERVER="unix:$work/runtime/pulse/native"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  # A null sink without rewinds plays at real time, so DirectSound's
  # notifications come at the pace of a sound card.
  pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
    --load="module-null-sink sink_name=morvane rate=44100 norewinds=1" \
    --load="module-native-protocol-unix" --log-target=file:"$work/pulse.log" 2>/dev/null
  trap wine_session_end EXIT
}

wine_session_end() {
  local pulse
  pulse=$(wine_pulse_pid)
  [ -n "${MORVANE_WINE_KEEP:-}" ] && cp "$work"/*.png "$MORVANE_WINE_KEEP"/ 2>/dev/null
  # A sound server left stopped by a check that was cut short cannot end.
  [ -n "$pulse" ] && kill -CONT "$pulse" 2>/dev/null
  WINEPREFIX="$work/prefix" "$server" -k 2>/dev/null
  XDG_RUNTIME_DIR="$work/runtime" pulseaudio --kill 2>/dev/null
  # The server removes its runtime files as it goes: removing the folder
  # under it leaves some behind.
  [ -n "$pulse" ] && for _ in $(seq 1 50); do kill -0 "$pulse" 2>/dev/null || break; sleep 0.1; done
  rm -rf "$work"
}

# The private sound server's process id, from its pid file.
wine_pulse_pid() {
  cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null | tr -dc 0-9
}

# Inside a session: a fresh prefix without Mono or Gecko (their installers
# would ask on screen) and without window management by the X driver.
wine_prefix_init() {
  WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i >/dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$server" -w
}

failures=0
check() { # name, condition result
  if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

# Waits for a program that was told to end: the background job `pid`, which
# writes its exit code to `code file`. One that still runs after `seconds`
# is ended with all of Wine's programs. Sets `code` (the exit code, "killed"
# or "none") and `waited_ms` (from the call to the program's end).
await_exit() { # pid, seconds, name, code file
  local pid=$1 seconds=$2 begin
  begin=$(date +%s%N)
  for _ in $(seq 1 $((seconds * 20))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  waited_ms=$((($(date +%s%N) - begin) / 1000000))
  if kill -0 "$pid" 2>/dev/null; then
    echo "$3 still runs $seconds s after it was told to end"
    "$server" -k
    echo killed >"$4"
  fi
  wait "$pid"
  code=$(cat "$4" 2>/dev/null || echo none)
}

# Gives a window of the program the keyboard focus: without a window manager
# nothing has it. Wine names its X window class after the program.
focus_window() { # xdotool search arguments...
  local window
  window=$(xdotool search "$@" 2>/dev/null | tail -1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
}

# Polls every 0.2 s until the command succeeds; false after `seconds`.
wait_for() { # seconds, command...
  local deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

# The loudest sample the null sink played during `seconds`.
sink_peak() { # seconds
  timeout "$1" parec -d morvane.monitor --raw --format=s16le --rate=44100 --channels=2 2>/dev/null |
    od -An -v -td2 -w2 | awk '{v=$1<0?-$1:$1; if(v>m)m=v} END{print m+0}'
}

# Escape while the sound server does not answer: the server is stopped just
# before the key and goes on a second later, so a program that releases its
# sound device on the way out has to wait for it (and may wait up to 2 s).
# Sets `code` and `waited_ms` as await_exit does.
stalled_escape() { # pid, name, code file, xdotool search arguments for the window...
  local pid=$1 name=$2 code_file=$3 pulse resume
  shift 3
  pulse=$(wine_pulse_pid)
  focus_window "$@"
  kill -STOP "$pulse"
  xdotool key Escape
  (sleep 1; kill -CONT "$pulse") &
  resume=$!
  await_exit "$pid" 10 "$name" "$code_file"
  wait "$resume"
}
