#!/usr/bin/env bash
# Formats every C and C++ file of the project with .clang-format.
#   scripts/format.sh          rewrites the files in place
#   scripts/format.sh --check  changes nothing; lists the files that do not
#                              follow the style and exits 1 when there are any
# Uses clang-format 14 (Debian's clang-format-14; scripts/install-deps.sh
# installs it): another version may lay out the same code differently.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "format.sh: clang-format-14 is missing (scripts/install-deps.sh installs it)"
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print)
fi
if [ "${1:-}" != --check ]; then
  "$format" -i --style=file "${files[@]}"
  exit 0
fi
bad=0
for file in "${files[@]}"; do
  if ! "$format" --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (scripts/format.sh formats it)"
    bad=1
  fi
done
exit $bad
