#!/usr/bin/env bash
# Builds what running needs (TESK.exe, TESKc.exe, the editor controls, the home folder; no test
# programs) and starts TESK under Wine on the bundled example project. Without a display it
# runs in a virtual X server (Xvfb); pass arguments to open something else instead.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$TESK_ROOT/scripts/build.sh" --run-only
tesk_start_xvfb
trap 'tesk_stop_xvfb' EXIT
cd "$TESK_WIN_BUILD/TESK"
if [ $# -eq 0 ]; then
  set -- 'Projects\demo\demo.hpr'
fi
echo "Starting TESK on display $DISPLAY: $*"
wine TESK.exe "$@"
