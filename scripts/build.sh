#!/usr/bin/env bash
# Builds the Windows program, its controls and tests (out/win) and, with --host, the host
# build of the OS-free modules (out/host).
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$TESK_ROOT/scripts/setup.sh"
tesk_configure_win
cmake --build "$TESK_WIN_BUILD" -j "$(tesk_jobs)"
if [ "${1:-}" = "--host" ]; then
  tesk_configure_host
  cmake --build "$TESK_HOST_BUILD" -j "$(tesk_jobs)"
fi
