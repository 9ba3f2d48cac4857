#!/usr/bin/env bash
# Builds and runs every benchmark program; each prints its own ratios against a baseline
# measured in the same run. Pass a name filter to run only some (e.g. scanner).
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$TESK_ROOT/scripts/build.sh"
tesk_start_wine
TESK_FORCE_XVFB=1 tesk_start_xvfb
trap 'tesk_stop_wine; tesk_stop_xvfb' EXIT
shopt -s nullglob
for exe in "$TESK_WIN_BUILD"/bench/*.exe; do
  name=$(basename "$exe" .exe)
  [[ -n "${1:-}" && "$name" != *"$1"* ]] && continue
  echo "== $name"
  (cd "$(dirname "$exe")" && timeout 1800 wine "$exe")
done
