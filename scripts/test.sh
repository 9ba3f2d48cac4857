#!/usr/bin/env bash
# Builds everything and runs every test: the host tests under ASan/UBSan, the fuzz targets for
# a bounded time, and the Windows tests under Wine (GUI tests in a virtual X server).
set -uo pipefail
source "$(dirname "$0")/env.sh"
set -e
"$TESK_ROOT/scripts/setup.sh"
export TESK_WERROR="${TESK_WERROR:-ON}"
tesk_configure_host
cmake --build "$TESK_HOST_BUILD" -j "$(tesk_jobs)"
tesk_configure_win
cmake --build "$TESK_WIN_BUILD" -j "$(tesk_jobs)"
set +e

status=0
(cd "$TESK_HOST_BUILD" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(tesk_jobs)" </dev/null) || status=1

trap 'tesk_stop_wine; tesk_stop_xvfb' EXIT
TESK_FORCE_XVFB=1 tesk_start_xvfb
# A Wine server left from an earlier run may still be tied to a display that is gone, and its
# processes then never finish: the tests get a server of their own.
tesk_stop_wine
tesk_start_wine
tesk_warm_wine "$TESK_WIN_BUILD/tests/store_tests.exe" || true
# Under Wine, many test processes started at once now and then hang in process start-up or
# crash the Wine loader (seen with 15 at a time, never with 2): at most 4 run together. A test
# is run a second time only when its first run fails; a fault of ours fails both runs.
wine_jobs=$(tesk_jobs)
[ "$wine_jobs" -gt 4 ] && wine_jobs=4
(cd "$TESK_WIN_BUILD" && ctest --output-on-failure -j "$wine_jobs" --repeat until-pass:2 </dev/null) || status=1
exit $status
