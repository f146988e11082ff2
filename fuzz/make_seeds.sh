#!/usr/bin/env bash
# Seed corpora for the fuzzers, one folder each: our generated content and
# test fixtures, cut to sizes a fuzzer mutates quickly, and a few tiny
# hand-made files for the forms the content does not use.
#   make_seeds.sh CONTENT_BUILD SOURCE_ROOT OUTPUT
set -euo pipefail
content=$1 root=$2 out=$3
data=$content/anthology/data
res=$content/demo_resources
fixtures=$root/tests/ym/fixtures

rm -rf "$out"
mkdir -p "$out"
# seed FUZZER FILE [BYTES]: the file, or its first BYTES bytes; missing
# files are passed over (a build without generated content still fuzzes).
seed() {
  [ -f "$2" ] || return 0
  mkdir -p "$out/$1"
  if [ -n "${3:-}" ]; then head -c "$3" "$2" >"$out/$1/$(basename "$2")"; else cp "$2" "$out/$1/"; fi
}
# made FUZZER NAME PRINTF-FORMAT: a hand-made seed.
made() {
  mkdir -p "$out/$1"
  printf "$3" >"$out/$1/$2"
}

for f in "$fixtures"/*.lzh "$res/217.lzh"; do
  seed fuzz_lh5 "$f"
  seed fuzz_ym "$f"
done
seed fuzz_ym "$fixtures/tune.ym"
made fuzz_lh5 bare_stream '\x10\x00\x00\x01\x02\x03\x04\x05'

# Animations: the first records of each; the open harness reads a frame
# size (210 x 141 here) from two bytes in front.
for f in "$data"/*.anm "$data"/hexfall/*.anm; do
  [ -f "$f" ] || continue
  seed fuzz_anim_record "$f" 4096
  mkdir -p "$out/fuzz_anim_open"
  { printf '\xd2\x8d'; head -c 4096 "$f"; } >"$out/fuzz_anim_open/$(basename "$f")"
done
made fuzz_anim_record one_value '\x02\x00\x05\x01\xff\x01'

# The frame image: split byte, then grey and alpha streams (count, unused
# word, (run, value) pairs).
made fuzz_frame_runs two_streams '\x80\x04\x00\x00\x00\x00\x00\x00\x00\xff\x40\x02\x10\x02\x00\x00\x00\x00\x00\x00\x00\x03\xff'

# Ogg Vorbis: the headers (about 4 KB) and the first pages of sound.
for f in "$data/track01.ogg" "$data/intro.ogg" "$data/more/more.ogg"; do
  seed fuzz_vorbis_stream "$f" 6144
  seed fuzz_vorbis_whole "$f" 6144
done

# Pictures: the small PNG and TGA files of the menu and the demo, and TGA
# forms the content does not write (raw, run-length, colour-mapped).
for f in "$data"/*.png "$data"/more/*.png "$data"/plinkur/*.png "$data"/logos/a*.png "$res"/*.png; do
  [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 65536 ] || continue
  seed fuzz_image "$f"
  [ "$(stat -c %s "$f")" -le 16384 ] && seed fuzz_menu_pictures "$f"
done
for fuzzer in fuzz_image fuzz_menu_pictures; do
  made $fuzzer raw.tga '\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x01\x00\x18\x20\x01\x02\x03\x04\x05\x06'
  made $fuzzer rle.tga '\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03\x00\x01\x00\x20\x20\x82\x01\x02\x03\xff'
  made $fuzzer mapped.tga '\x00\x01\x01\x00\x00\x02\x00\x18\x00\x00\x00\x00\x02\x00\x01\x00\x08\x20\xff\x00\x00\x00\xff\x00\x00\x01'
done
for f in "$res/127.png" "$res/198.png" "$res/220.png"; do
  seed fuzz_demo_image "$f"
done

seed fuzz_scroll_text "$data/scroll_text.txt"
seed fuzz_scroll_text "$res/181.txt"
made fuzz_scroll_text crlf 'AB\r\nC\r\r\n\xc5\xc4\xd6'

# The demo's font sheet as the glyph harness reads it: width 320, then one
# byte per pixel, 0xFF for magenta.
if [ -f "$res/183.png" ] && command -v convert >/dev/null; then
  mkdir -p "$out/fuzz_demo_glyphs"
  { printf '\x40\x01'; convert "$res/183.png" -fx 'r==1 && g==0 && b==1 ? 1 : 0.5 * intensity' -depth 8 gray:-; } \
    >"$out/fuzz_demo_glyphs/183"
fi
made fuzz_demo_glyphs two_cells '\x05\x00\x01\x01\xff\x02\xff\x01\x01\xff\x02\xff\xff\xff\xff\xff\xff'

# Floppy images: a tiny hand-made disk (128-byte sectors, 16 of them: boot
# sector, FAT, root, then \AUTO\ and a 40-byte DEMO.PRG in clusters 2 and 3),
# and the start of 720 KB disks (system sectors, AUTO and the program's first
# clusters; the harness pads a short input to its declared size).
mkdir -p "$out/fuzz_floppy"
tiny=$out/fuzz_floppy/tiny.st
head -c 2048 /dev/zero >"$tiny"
# put OFFSET BYTES: writes printf-escaped bytes at an offset of the tiny disk.
put() { printf %b "$2" | dd of="$tiny" bs=1 seek="$1" conv=notrunc status=none; }
put 0 '\x60\x1c\x4e\x4e\x4e\x4e\x4e\x4e\x01\x02\x03\x80\x00\x01\x01\x00\x01\x04\x00\x10\x00\xf9\x01\x00\x09\x00\x01\x00'
put 128 '\xf9\xff\xff\xff\xff\xff'
put 256 'AUTO       \x10'
put 282 '\x02\x00'
put 384 '.          \x10'
put 410 '\x02\x00'
put 416 '..         \x10'
put 448 'DEMO    PRG\x00'
put 474 '\x03\x00\x28\x00\x00\x00'
put 512 '\x60\x1a\x00\x00\x00\x0c'
writer=$content/bin/st_disk_write
if [ -x "$writer" ]; then
  scratch=$(mktemp -d)
  head -c 3000 /dev/zero | tr '\0' '\141' >"$scratch/demo.prg"
  printf '\x60\x1a' | dd of="$scratch/demo.prg" conv=notrunc status=none
  "$writer" "$scratch/demo.st" AUTO/DEMO.PRG="$scratch/demo.prg" DATA/TUNE.DAT="$scratch/demo.prg"
  seed fuzz_floppy "$scratch/demo.st" 16384
  rm -rf "$scratch"
fi
for f in "$content"/anthology/prods/*.st "$content"/anthology/material/*.st; do
  seed fuzz_floppy "$f" 16384
done
