#!/usr/bin/env bash
# The ladder sweep: the hardest computer level against the lobby's default in
# the Sample City beside an idle player, one game per seed with the hard
# family in each of the two computer slots, each played by the session peer
# as a host alone. Prints one line a game:
#   <seed> <levels> <hard|default|neither|both> <step the game ended | ->
# (who kept his safehouse while the other lost his own) and the count of
# games each level won.
#
# tools/fairstart/ladder.sh <build dir> [first seed] [last seed] [jobs] [steps]
#   defaults: seeds 1 to 12, 2 games side by side, 9000 steps.
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
first=${2:-1}
last=${3:-12}
jobs=${4:-2}
steps=${5:-9000}
peer=$build/tests/sessionpeer/sessionpeer
game=$(cd "${FAIRSTART_GAME:-$build/game}" && pwd)
[ -x "$peer" ] || { echo "no session peer in $build" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=${FAIRSTART_WORK:-$(mktemp -d /tmp/ladder.XXXXXX)}
mkdir -p "$work"
cp "$peer" "$work/sessionpeer"
peer=$work/sessionpeer
export TARNWICK_HEADLESS=1 ALSOFT_DRIVERS=null TARNWICK_DISCOVERY_ADDRESS=127.0.0.1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

one() {
  local seed=$1 levels=$2
  local hard; if [ "$levels" = "4,3" ]; then hard=1; else hard=2; fi
  local dir=$work/$seed-${levels/,/-}
  rm -rf "$dir"; mkdir -p "$dir/Renderers" "$dir/config"
  ln -s "$game/data" "$dir/data"
  cp "$game/Renderers/RendererNull.so" "$dir/Renderers/"
  printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n' > "$dir/config/system.ini"
  { cat "$source_dir/config/rk.ini"; printf '\n[Server]\nRandomRandom=0\n'; } > "$dir/config/rk.ini"
  cp "$game/data/maps/samplecity/samplecity.ini" "$dir/city.ini"
  local port=$((27100 + (RANDOM % 800)))
  (cd "$dir" && TARNWICK_NET_PORT=$port TARNWICK_PEER_SESSION="ladder-$$-$seed-$hard" \
     timeout 3600 "$peer" host "$steps" 0 map=city.ini computers=2 ai people armed "seed=$seed" "levels=$levels" \
     > out.log 2>&1) || true
  # "AI <slot> <computer here> <pool> <bullets> <medkits> <money> <away> <has a safehouse>"
  local h d
  h=$(awk -v s="$hard" '$1=="AI" && $2==s {print $9}' "$dir/out.log" | tail -1)
  d=$(awk -v s="$((3 - hard))" '$1=="AI" && $2==s {print $9}' "$dir/out.log" | tail -1)
  local ended; ended=$(awk '$1=="ENDED" {print $2; exit}' "$dir/out.log")
  local who=neither
  if [ "$h" = 1 ] && [ "$d" = 0 ]; then who=hard
  elif [ "$h" = 0 ] && [ "$d" = 1 ]; then who=default
  elif [ "$h" = 1 ] && [ "$d" = 1 ]; then who=both
  fi
  echo "$seed $levels $who ${ended:--}"
}
export -f one
export work game peer source_dir steps

for seed in $(seq "$first" "$last"); do
  echo "$seed 4,3"; echo "$seed 3,4"
done | xargs -P "$jobs" -n 2 bash -c 'one "$0" "$1"' | tee "$work/results.txt"
echo "--- games won (of $(wc -l < "$work/results.txt")): hard $(grep -c ' hard ' "$work/results.txt" || true)," \
     "default $(grep -c ' default ' "$work/results.txt" || true)"
echo "games in $work"
