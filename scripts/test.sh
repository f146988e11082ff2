#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan and runs all tests.
# GL tests need a display: without one, the whole run happens inside Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

export MESA_SHADER_CACHE_DISABLE=true MORVANE_NO_MESSAGE_BOX=1
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1

run_ctest=(ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600)
if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  "${run_ctest[@]}"
else
  # -noreset: an X server resets when its last client leaves, and a test
  # program that opens one window after another could knock on the door
  # during that reset and find no display.
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "${run_ctest[@]}"
fi
