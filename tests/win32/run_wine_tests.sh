#!/usr/bin/env bash
# Cross-builds the Windows host programs and runs them under Wine in a
# private Xvfb, a throw-away Wine prefix and a private PulseAudio null sink:
#   - the host's test programs (.exe), GoogleTest;
#   - the host sample: log lines, a screenshot of its window, the level of its
#     sound on the null sink's monitor, Escape through xdotool and exit code 0;
#   - the demo's plain build: its title from "DATA" resources, Escape, code 0;
#   - the sample without opengl32.dll: the failure line and exit code 1;
#   - the sample on GL 1.4: the fatal line, the message box, exit code 255;
#   - a still picture from this build and from the Linux build (second
#     argument, optional): the two screenshots must match pixel for pixel.
# The 32-bit programs run where Wine can execute 32-bit code; elsewhere the
# same sources are built and run as 64-bit programs.
# Exit 77 (skipped) when mingw-w64, Wine, Xvfb or PulseAudio is missing.
set -uo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
linux_still="${2:-}"

skip() { echo "win32 tests skipped: $*"; exit 77; }
for tool in xvfb-run xdotool import convert compare pulseaudio pactl parec od; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done

wine32=/usr/lib/wine/wine
wine64=/usr/lib/wine/wine64
if [ -x "$wine32" ] && "$wine32" --version >/dev/null 2>&1 && command -v i686-w64-mingw32-g++-posix >/dev/null; then
  arch=i686 wine=$wine32 server=/usr/lib/wine/wineserver32 winearch=win32
elif [ -x "$wine64" ] && command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  arch=x86_64 wine=$wine64 server=/usr/lib/wine/wineserver64 winearch=win64
else
  skip "no usable Wine loader with its mingw-w64 compiler"
fi
[ -x "$server" ] || server=$(command -v wineserver)

start=$(date +%s)
echo "== cross-building ($arch)"
if ! MORVANE_WINDOWS_ARCH=$arch "$root/scripts/build-windows.sh" host_sample win32_tests Morvane2002 \
    >/tmp/win32_build.$$.log 2>&1; then
  tail -40 /tmp/win32_build.$$.log
  rm -f /tmp/win32_build.$$.log
  exit 1
fi
rm -f /tmp/win32_build.$$.log
case "$arch" in
  i686) bin="$root/build/windows/bin" ;;
  x86_64) bin="$root/build/windows-x86_64/bin" ;;
esac
demo="$bin/../anthology/15th_anniversary/Morvane2002.exe"

work=$(mktemp -d /tmp/morvane-wine.XXXXXX)
export WINEPREFIX="$work/prefix" WINEARCH=$winearch WINEDEBUG=-all
export MESA_SHADER_CACHE_DISABLE=true
export XDG_RUNTIME_DIR="$work/runtime" PULSE_SERVER="unix:$work/runtime/pulse/native"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A null sink without rewinds plays at real time, so DirectSound's
# notifications come at the pace of a sound card.
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
  --load="module-null-sink sink_name=morvane rate=44100 norewinds=1" \
  --load="module-native-protocol-unix" --log-target=file:"$work/pulse.log" 2>/dev/null
cleanup() {
  [ -n "${MORVANE_WINE_KEEP:-}" ] && cp "$work"/*.png "$MORVANE_WINE_KEEP"/ 2>/dev/null
  WINEPREFIX="$work/prefix" "$server" -k 2>/dev/null
  XDG_RUNTIME_DIR="$work/runtime" pulseaudio --kill 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/session.sh" <<'EOF'
set -uo pipefail
failures=0
check() { # name, condition result
  if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
# No Mono or Gecko for the new prefix: their installers would ask on screen.
WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$server" -w

for t in host_core_tests host_timing_tests host_sound_tests host_win32_tests; do
  echo "== $t.exe"
  "$wine" "$bin/$t.exe" --gtest_brief=1 2>&1 | grep -v '^ALSA\|^Running main'
  check "$t.exe" "${PIPESTATUS[0]}"
done

echo "== host_sample.exe: window, sound, Escape"
("$wine" "$bin/host_sample.exe" >"$work/sample.raw" 2>/dev/null; echo $? >"$work/sample.code") &
sample=$!
for _ in $(seq 1 150); do grep -q '^Application started' "$work/sample.raw" && break; sleep 0.2; done
sleep 3
parec -d morvane.monitor --raw --format=s16le --rate=44100 --channels=2 >"$work/sound.raw" 2>/dev/null &
recorder=$!
import -window root "$work/sample.png"
sleep 2
kill "$recorder" 2>/dev/null; wait "$recorder" 2>/dev/null
# Without a window manager nothing has the keyboard focus: give it to the
# program's window (Wine names its X window class after the program).
window=$(xdotool search --class host_sample.exe 2>/dev/null | tail -1)
[ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
escape_sent=$(date +%s)
xdotool key Escape
for _ in $(seq 1 100); do kill -0 "$sample" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$sample" 2>/dev/null; then
  echo "host_sample.exe still runs 10 s after Escape"
  "$server" -k
  echo killed >"$work/sample.code"
fi
wait "$sample"
code=$(cat "$work/sample.code" 2>/dev/null || echo none)
# The programs write text-mode lines (CR LF); the checks read them without CR.
tr -d '\r' <"$work/sample.raw" >"$work/sample.out"
echo "ended $(($(date +%s) - escape_sent)) s after Escape"
cat "$work/sample.out"
check "exit code 0 after Escape (got $code)" "$([ "$code" = 0 ]; echo $?)"
grep -q '^Application started [0-9:]\{8\} [0-9-]\{10\}\.$' "$work/sample.out"
check "Application started line" $?
grep -q '^Application terminated [0-9:]\{8\} [0-9-]\{10\}\.$' "$work/sample.out"
check "Application terminated line" $?
! grep -q "Sound disabled\|Failed to create sound buffer" "$work/sample.out"
check "DirectSound opened" $?
# The sample's picture is 420 x 300 in integer scale: three times, centred on
# the 1920 x 1080 monitor, at (330, 90) to (1590, 990), the presenter's rule
# on every platform. No pixel of it is black; everything around it is.
level() { convert "$work/sample.png" -crop "$1" -format "%[fx:int(255*$2)]" info:; }
inside_min=$(level 1260x900+330+90 minima)
outside_max=$(( $(level 330x1080+0+0 maxima) + $(level 330x1080+1590+0 maxima) + $(level 1260x90+330+0 maxima) + $(level 1260x90+330+990 maxima) ))
middle=$(level 600x400+660+340 mean)
echo "picture: inside minimum $inside_min, outside maximum sum $outside_max, middle mean $middle"
check "picture at (330, 90) to (1590, 990), nothing around it" \
  "$([ "$inside_min" -ge 1 ] && [ "$outside_max" -eq 0 ] && [ "$middle" -ge 20 ]; echo $?)"
peak=$(od -An -v -td2 -w2 "$work/sound.raw" | awk '{v=$1<0?-$1:$1; if(v>m)m=v; n++} END{print m+0, n+0}')
echo "sound: peak and sample count on the null sink: $peak"
check "sound on the null sink (peak above 1000)" "$([ "${peak% *}" -ge 1000 ]; echo $?)"

echo "== Morvane2002.exe: resources, title picture, Escape"
# The demo reads its pictures from "DATA" resources; its title (white
# lettering on black) shows once it has faded in, and Escape ends it with 0.
("$wine" "$demo" >"$work/demo.raw" 2>/dev/null; echo $? >"$work/demo.code") &
demo_pid=$!
for _ in $(seq 1 150); do grep -q '^Application started' "$work/demo.raw" && break; sleep 0.2; done
sleep 3
import -window root "$work/demo.png"
window=$(xdotool search --name 'Morvane 15th Anniversary' 2>/dev/null | tail -1)
[ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key Escape
for _ in $(seq 1 100); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$demo_pid" 2>/dev/null; then
  echo "Morvane2002.exe still runs 10 s after Escape"
  "$server" -k
  echo killed >"$work/demo.code"
fi
wait "$demo_pid"
code=$(cat "$work/demo.code" 2>/dev/null || echo none)
check "demo exit code 0 after Escape (got $code)" "$([ "$code" = 0 ]; echo $?)"
# 320 x 200 at scale 5 fills 1600 x 1000 at (160, 40); the lettering is bright.
lit=$(convert "$work/demo.png" -crop 1600x1000+160+40 -format '%[fx:int(255*maxima)]' info:)
check "demo title drawn from its resources (brightest $lit)" "$([ "$lit" -ge 128 ]; echo $?)"

echo "== host_sample.exe without opengl32.dll"
WINEDLLOVERRIDES="opengl32=d" "$wine" "$bin/host_sample.exe" 2>/dev/null | tr -d '\r' >"$work/nogl.out"
code=${PIPESTATUS[0]}
cat "$work/nogl.out"
check "exit code 1 without GL (got $code)" "$([ "$code" -eq 1 ]; echo $?)"
grep -q '^Failed to load opengl32.dll$' "$work/nogl.out"
check "Failed to load opengl32.dll line" $?
grep -q '^Application terminated' "$work/nogl.out"
check "terminated line after the failure" $?

echo "== host_sample.exe on GL 1.4: the fatal path"
# Wine's wglGetProcAddress refuses entry points above the context's version.
# The message box is part of what is checked here, so it is not switched off.
(MESA_GL_VERSION_OVERRIDE=1.4 env -u MORVANE_NO_MESSAGE_BOX "$wine" "$bin/host_sample.exe" >"$work/fatal.raw" 2>/dev/null
 echo $? >"$work/fatal.code") &
fatal=$!
for _ in $(seq 1 150); do grep -q '^FATAL ERROR' "$work/fatal.raw" && break; sleep 0.2; done
sleep 1
import -window root "$work/fatal.png"
box=$(xdotool search --name 'Fatal Error!' 2>/dev/null | tail -1)
[ -n "$box" ] && xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return # the message box's OK
for _ in $(seq 1 100); do kill -0 "$fatal" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$fatal" 2>/dev/null; then
  echo "host_sample.exe still runs 10 s after the message box was answered"
  "$server" -k
  echo killed >"$work/fatal.code"
fi
wait "$fatal"
code=$(cat "$work/fatal.code" 2>/dev/null || echo none)
tr -d '\r' <"$work/fatal.raw" >"$work/fatal.out"
cat "$work/fatal.out"
check "exit code 255 on the fatal path (got $code)" "$([ "$code" = 255 ]; echo $?)"
grep -q '^FATAL ERROR: Could not find function CreateShader\.$' "$work/fatal.out"
check "FATAL ERROR line" $?
! grep -q '^Application terminated' "$work/fatal.out"
check "no terminated line after the fatal error" $?
box=$(convert "$work/fatal.png" -crop 300x100+810+480 -format '%[fx:int(255*mean)]' info:)
check "message box on screen (mean $box)" "$([ "$box" -ge 60 ]; echo $?)"

echo "== host_sample.exe on GL 1.4, unattended"
MESA_GL_VERSION_OVERRIDE=1.4 MORVANE_NO_MESSAGE_BOX=1 timeout 60 "$wine" "$bin/host_sample.exe" 2>/dev/null |
  tr -d '\r' >"$work/unattended.out"
code=${PIPESTATUS[0]}
check "exit code 255 without a message box (got $code)" "$([ "$code" = 255 ]; echo $?)"

# Starts a program showing the still picture, waits for its line, takes a
# screenshot, ends it with Escape. Arguments: screenshot file, window class,
# command...
still_shot() {
  local shot=$1 class=$2
  shift 2
  "$@" >"$work/still.out" 2>/dev/null &
  local pid=$!
  for _ in $(seq 1 150); do grep -q 'Still picture shown' "$work/still.out" && break; sleep 0.2; done
  import -window root "$shot"
  local window
  window=$(xdotool search --class "$class" 2>/dev/null | tail -1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Escape
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && kill "$pid"
  wait "$pid" 2>/dev/null
}
if [ -n "$linux_still" ] && [ -x "$linux_still" ]; then
  echo "== still picture: Linux build and Windows build"
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" still_shot "$work/still_linux.png" host_still "$linux_still"
  still_shot "$work/still_windows.png" host_still.exe "$wine" "$bin/host_still.exe"
  "$server" -w
  differing=$(compare -metric AE "$work/still_linux.png" "$work/still_windows.png" null: 2>&1)
  lit=$(convert "$work/still_windows.png" -format '%[fx:int(255*mean)]' info:)
  echo "still picture: $differing differing pixels, mean level $lit"
  check "the same screen on Linux and Windows" "$([ "$differing" = 0 ] && [ "$lit" -ge 10 ]; echo $?)"
fi

"$server" -k 2>/dev/null
exit $((failures > 0))
EOF

export wine server bin demo work linux_still
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/session.sh"
result=$?
echo "win32 tests under Wine ($arch) took $(($(date +%s) - start)) s"
exit $result
