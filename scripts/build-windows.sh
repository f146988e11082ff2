#!/usr/bin/env bash
# Cross-builds the Windows programs (32-bit x86, mingw-w64, static runtime)
# into build/windows. The programs land in the install tree
# build/windows/anthology (menu.exe, its data/ folder, the demo builds under
# 15th_anniversary/, the Plinkur builds under plinkur_eng/ and plinkur_swe/),
# the host sample and test programs in build/windows/bin;
# no DLL travels with them. Extra arguments name the targets to build
# (default: the programs and the Windows test programs).
# MORVANE_WINDOWS_ARCH=x86_64 builds the same sources as 64-bit programs into
# build/windows-x86_64 (for Wine on machines that cannot run 32-bit code).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch="${MORVANE_WINDOWS_ARCH:-i686}"
case "$arch" in
  i686) default_build="$root/build/windows" ;;
  x86_64) default_build="$root/build/windows-x86_64" ;;
  *) echo "unknown MORVANE_WINDOWS_ARCH: $arch (i686 or x86_64)" >&2; exit 1 ;;
esac
build="${MORVANE_WINDOWS_BUILD:-$default_build}"

if ! command -v "$arch-w64-mingw32-g++-posix" >/dev/null; then
  echo "mingw-w64 for $arch is not installed; run scripts/install-deps.sh" >&2
  exit 1
fi

# The content (pictures, animations, music, television frames) is made by
# build-machine programs: a native build makes it, the cross build compiles
# the demo's part in and the menu reads the rest from data/ beside it.
native="$root/build/native-content"
cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_TESTS=OFF >/dev/null
cmake --build "$native" --target content music anim_content productions -j"$(nproc)"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" -DMORVANE_TESTS=OFF \
  -DMORVANE_DEMO_RESOURCES="$native/demo_resources" \
  -DCRTSIM_FRAME_RLE_PICTURE="$native/content/tvframe_menu.png" \
  -DCRTSIM_FRAME_RAW_PICTURE="$native/content/tvframe_fixed.png" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(host_sample win32_tests menu Morvane2002 Morvane2002CRT plinkur_programs plinkur_tests)
fi
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)"

# menu.exe reads its data/ folder beside itself, and the productions sit in
# the folders the outside programs expect (dosbox/, prods/, material/): fresh
# copies of the native build's, so that files the generators no longer make
# do not linger.
tree="$build/anthology"
mkdir -p "$tree"
for folder in data dosbox prods material; do
  [ -d "$native/anthology/$folder" ] || continue
  rm -rf "$tree/$folder.new"
  cp -R "$native/anthology/$folder" "$tree/$folder.new"
  rm -rf "${tree:?}/$folder"
  mv "$tree/$folder.new" "$tree/$folder"
done
echo "Windows programs in $tree, test programs in $build/bin"
