# Sourced by the other scripts: where things are built and how Wine is set up.
TESK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TESK_WIN_BUILD="${TESK_WIN_BUILD:-$TESK_ROOT/out/win}"
TESK_HOST_BUILD="${TESK_HOST_BUILD:-$TESK_ROOT/out/host}"
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-tesk}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
# Never offer to install Mono or Gecko when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

tesk_jobs() { nproc 2>/dev/null || echo 2; }

tesk_configure_win() {
  cmake -S "$TESK_ROOT" -B "$TESK_WIN_BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TESK_ROOT/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE="${TESK_BUILD_TYPE:-RelWithDebInfo}" \
    -DTESK_WERROR="${TESK_WERROR:-OFF}" >/dev/null
}

tesk_configure_host() {
  CC=clang-14 CXX=clang++-14 cmake -S "$TESK_ROOT" -B "$TESK_HOST_BUILD" -G Ninja \
    -DTESK_HOST=ON -DCMAKE_BUILD_TYPE=Debug \
    -DTESK_FUZZ_SECONDS="${TESK_FUZZ_SECONDS:-60}" \
    -DTESK_FUZZ_SCALE="${TESK_FUZZ_SCALE:-1}" \
    -DTESK_WERROR="${TESK_WERROR:-OFF}" >/dev/null
}

# A Wine prefix and a persistent wineserver, so each Windows process starts fast.
tesk_start_wine() {
  # A server that is already running for this prefix makes this one exit at once.
  wineserver -p >/dev/null 2>&1 &
  sleep 0.5
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX (once)..."
    timeout 300 wineboot --init >/dev/null 2>&1 || true
  fi
}

# The first processes of a new server start its services and desktop. A bounded warm-up run,
# retried on a fresh server, keeps a stall there from reaching the tests.
tesk_warm_wine() {
  local exe="$1" try
  for try in 1 2 3; do
    if timeout 90 wine "$exe" --gtest_list_tests </dev/null >/dev/null 2>&1; then
      return 0
    fi
    echo "Wine warm-up run $try did not finish; starting a fresh Wine server. Wine processes:" >&2
    ps -eo pid,stat,etime,args | grep -iE 'wine|\.exe' | grep -v grep >&2 || true
    tesk_stop_wine
    sleep 1
    tesk_start_wine
  done
  return 1
}

# Stops the Wine server of the prefix and every process still tied to the prefix: a run that
# was killed can leave Wine processes behind whose server is gone, and they disturb the next
# run's processes.
tesk_stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  local env pid
  for env in /proc/[0-9]*/environ; do
    pid=${env#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] && continue
    if { tr '\0' '\n' <"$env"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      case "$(cat "/proc/$pid/comm" 2>/dev/null)" in
        *wine*|*.exe) kill -9 "$pid" 2>/dev/null || true ;;
      esac
    fi
  done
}

# A virtual X server when there is no display (or when asked for one).
TESK_XVFB_PID=""
tesk_start_xvfb() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${TESK_FORCE_XVFB:-}" ]; then
    return
  fi
  local n
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      TESK_XVFB_PID=$!
      export DISPLAY=":$n"
      for _ in $(seq 1 50); do
        xdpyinfo >/dev/null 2>&1 && return
        sleep 0.1
      done
      return
    fi
  done
  echo "No free X display number for Xvfb" >&2
  return 1
}

tesk_stop_xvfb() {
  if [ -n "$TESK_XVFB_PID" ]; then
    kill "$TESK_XVFB_PID" 2>/dev/null || true
    wait "$TESK_XVFB_PID" 2>/dev/null || true
    TESK_XVFB_PID=""
  fi
}
