#!/usr/bin/env bash
# Builds the Windows program, its controls and tests (out/win) and, with --host, the host
# build of the OS-free modules (out/host). With --run-only, only what running needs.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$TESK_ROOT/scripts/setup.sh"
# The same configuration as the test command, so neither rebuilds what the other built.
export TESK_WERROR="${TESK_WERROR:-ON}"
tesk_configure_win
if [ "${1:-}" = "--run-only" ]; then
  cmake --build "$TESK_WIN_BUILD" -j "$(tesk_jobs)" --target tesk_run
  exit 0
fi
cmake --build "$TESK_WIN_BUILD" -j "$(tesk_jobs)"
if [ "${1:-}" = "--host" ]; then
  tesk_configure_host
  cmake --build "$TESK_HOST_BUILD" -j "$(tesk_jobs)"
fi
