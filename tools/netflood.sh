#!/usr/bin/env bash
# Measures how a flood of datagrams from another local program slows a
# two-machine game: host and client (the test build's session peer) play the
# same number of steps on 127.0.0.1 once calm and once while this machine
# sends the host's port empty and 60 KB datagrams at 2,000 a second, and the
# step rates of both are printed. A timing, so run by hand, not in the tests.
#
#   tools/netflood.sh [BUILD] [STEPS]     BUILD: the test build (default build/), STEPS: 600
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
build=$(realpath "${1:-$root/build}")
steps=${2:-600}
peer=$build/tests/sessionpeer/sessionpeer
[ -x "$peer" ] || { echo "netflood.sh: no session peer in $build (build the tests first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p Renderers config
ln -s "$build/game/data" data
cp "$build/game/Renderers/RendererNull.so" Renderers/
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n' >config/system.ini
export TARNWICK_HEADLESS=1 ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 TARNWICK_DISCOVERY_ADDRESS=127.0.0.1

# One game; prints its steps per second.
play() {
  local flood=$1
  local port=$((24000 + RANDOM % 20000))
  export TARNWICK_NET_PORT=$port TARNWICK_PEER_SESSION=netflood-$RANDOM
  local start end flooder=""
  start=$(date +%s.%N)
  "$peer" host "$steps" 1 >host.log 2>&1 &
  local host=$!
  "$peer" join "$steps" client >client.log 2>&1 &
  local client=$!
  if [ "$flood" = 1 ]; then
    python3 - "$port" <<'PY' &
import socket, sys, time
port = int(sys.argv[1])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
big = b"\xa5" * 60 * 1024
start = time.monotonic()
i = 0
while True:
    try:
        s.sendto(b"" if i % 2 == 0 else big, ("127.0.0.1", port))
    except OSError:
        pass
    i += 1
    delay = start + i / 2000.0 - time.monotonic()
    if delay > 0:
        time.sleep(delay)
PY
    flooder=$!
  fi
  local code=0
  wait $host || code=$?
  wait $client || code=$?
  end=$(date +%s.%N)
  [ -n "$flooder" ] && kill $flooder 2>/dev/null
  [ $code -eq 0 ] || { echo "netflood.sh: a machine failed (status $code)" >&2; tail -n 5 host.log client.log >&2; exit 1; }
  echo "$steps / ($end - $start)" | bc -l
}

calm=$(play 0)
flooded=$(play 1)
printf 'calm:    %.1f steps/s\nflooded: %.1f steps/s (%.0f%% of calm)\n' "$calm" "$flooded" "$(echo "100 * $flooded / $calm" | bc -l)"
