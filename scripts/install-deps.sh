#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the programs need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libstb-dev libvorbis-dev
  # The launcher's backdrop window talks to X11 itself (Xlib, Xinerama).
  libx11-dev libxinerama-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libgl1-mesa-dri xvfb xauth x11-utils
  imagemagick xdotool lhasa
  # The fuzzers (scripts/fuzz.sh): clang with its libFuzzer runtime.
  clang libclang-rt-14-dev
  # The style check (scripts/format.sh): one fixed version of clang-format.
  clang-format-14
  # Windows builds (mingw-w64) and their tests under Wine with a PulseAudio
  # null sink. wine64 only: 32-bit Linux code (wine32:i386) cannot run on
  # every machine we use; the tests then run the 64-bit builds.
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  wine64 pulseaudio pulseaudio-utils
  # The productions: Debian's emulators that run them, the assemblers that
  # build them from source, mtools to read our floppy images independently,
  # shellcheck for the scripts.
  dosbox hatari nasm binutils-m68k-linux-gnu gcc-12-m68k-linux-gnu mtools shellcheck
  # The soak run's key chooser.
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
