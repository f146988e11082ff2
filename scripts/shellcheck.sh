#!/usr/bin/env bash
# Checks every shell script of the project with shellcheck (warnings and
# errors; sourced helpers are followed from the script's own folder).
# Exits 1 when it finds something, 77 when shellcheck is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v shellcheck >/dev/null; then
  echo "shellcheck.sh: shellcheck is missing (scripts/install-deps.sh installs it)"
  exit 77
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.sh')
else
  mapfile -t files < <(find . -path ./build -prune -o -type f -name '*.sh' -print)
fi
shellcheck --external-sources --source-path=SCRIPTDIR --severity=warning "${files[@]}"
