#!/usr/bin/env bash
# The fair-start sweep: on every shipped skirmish map, an idle human family
# shares the city with one computer family of each level, one game per seed,
# each played by the session peer as a host alone (no network traffic beyond
# this machine). Prints one line a game:
#   <map> <level> <seed> <steps played> <boss fell at step | alive> <game time in s>
#   [by <type of his last attacker> <its family>]
# and, per map and level, how many bosses stood to the level's bar.
#
# tools/fairstart/sweep.sh <build dir> [seeds] [jobs]
#   build dir: a test build (tests/sessionpeer/sessionpeer) whose game folder
#              (or build-run's) holds the data; seeds: count, default 10;
#   jobs: games side by side, default 2.
# FAIRSTART_MAPS, FAIRSTART_LEVELS narrow the sweep ("samplecity/samplecity
# quayside/quayside", "1 3").
#
# FAIRSTART_PLAYER=hints plays the human family instead by
# tests/programs/HintsPlayer.lua, a player who does what the hints say, for
# 30 minutes of game time, and each line tells whose boss fell first:
#   <map> <level> <seed> <steps> <won|lost|undecided> <step> <game time in s>
#   [by <type of the last to hit him> <its family>]
# with, per map and level, how many games the player won.
# FAIRSTART_HIRES=2 plays him as a new player who hires two men, then takes
# his first shop with them and his boss, and goes on as the hints say.
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
seeds=${2:-10}
jobs=${3:-2}
peer=$build/tests/sessionpeer/sessionpeer
game=$(cd "${FAIRSTART_GAME:-$build/game}" && pwd)
[ -x "$peer" ] || { echo "no session peer in $build" >&2; exit 2; }
[ -f "$game/data/maps/samplecity/samplecity.rkm" ] || { echo "no built game data in $game" >&2; exit 2; }
maps=${FAIRSTART_MAPS:-"samplecity/samplecity quayside/quayside eightcity/twinwards"}
levels=${FAIRSTART_LEVELS:-"1 3 4"}
work=${FAIRSTART_WORK:-$(mktemp -d /tmp/fairstart.XXXXXX)}
mkdir -p "$work"
# The games play a copy of the peer, so that a rebuild meanwhile leaves them be.
cp "$peer" "$work/sessionpeer"
peer=$work/sessionpeer
export TARNWICK_HEADLESS=1 ALSOFT_DRIVERS=null TARNWICK_DISCOVERY_ADDRESS=127.0.0.1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The bars: the minutes of game time an idle boss must stand at each level.
bar_minutes() {
  if [ "${FAIRSTART_PLAYER:-}" = hints ]; then echo 30; return; fi
  case $1 in 0|1) echo 15 ;; 2|3) echo 5 ;; *) echo 3 ;; esac
}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# Steps of 64 ms after the map's pre-simulation.
presim_of() { local p; p=$(grep -m1 '^SimulationSteps=' "$1" | cut -d= -f2 | tr -d '\r '); echo "${p:-300}"; }

one() {
  local map=$1 level=$2 seed=$3
  local name; name=$(basename "$map")
  local dir=$work/$name-$level-$seed
  rm -rf "$dir"; mkdir -p "$dir/Renderers" "$dir/config"
  ln -s "$game/data" "$dir/data"
  cp "$game/Renderers/RendererNull.so" "$dir/Renderers/"
  printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n' > "$dir/config/system.ini"
  { cat "$game/config/rk.ini"; printf '\n[Server]\nRandomRandom=0\n'; } > "$dir/config/rk.ini"
  cp "$game/data/maps/$map.ini" "$dir/city.ini"
  local presim; presim=$(presim_of "$dir/city.ini")
  local minutes; minutes=$(bar_minutes "$level")
  if [ "${FAIRSTART_PLAYER:-}" = hints ]; then
    cp "$source_dir/tests/programs/PlayerHelpers.lua" "$source_dir/tests/programs/HintsPlayer.lua" "$dir/"
    local style=""
    if [ -n "${FAIRSTART_HIRES:-}" ]; then
      style="hints_hires = ${FAIRSTART_HIRES}\n"
    fi
    printf "hints_presim = %s\n${style}vx.include(\"PlayerHelpers.lua\")\nvx.include(\"HintsPlayer.lua\")\nhintsplayer()\n" \
      "$presim" > "$dir/hints.lua"
    sed -i 's|^\[Logic\]|[Logic]\nWorldScript=hints.lua|' "$dir/city.ini"
  fi
  local steps=$((presim + minutes * 60000 / 64 + 1))
  # A port and session of the game's own, so that games side by side and
  # other runs on the machine never meet.
  local port=$((27100 + (RANDOM % 800)))
  (cd "$dir" && TARNWICK_NET_PORT=$port TARNWICK_PEER_SESSION="fairstart-$$-$name-$level-$seed" \
     timeout 1800 "$peer" host "$steps" 0 map=city.ini computers=1 "levels=$level" ai people armed "seed=$seed" idle \
     > out.log 2>&1) || true
  local line; line=$(grep -m1 '^BOSSFELL [0-9]* 0 ' "$dir/out.log" || true)
  local fell; fell=$(echo "$line" | cut -d' ' -f2)
  # A family that lost its safehouse has lost its game with its boss standing.
  local gone; gone=$(grep -m1 '^GAMELOST [0-9]* 0$' "$dir/out.log" | cut -d' ' -f2 || true)
  if [ -z "$fell" ] && [ -n "$gone" ]; then
    fell=$gone
    line="GAMELOST $gone 0 safehouse -1"
  fi
  local result
  if [ "${FAIRSTART_PLAYER:-}" = hints ]; then
    # The first boss to fall decides: the player's (slot 0) or the rival's.
    local first; first=$(grep -m1 '^BOSSFELL ' "$dir/out.log" || true)
    if grep -q 'SayMissingMapFiles\|did not load\|Lua runtime error' "$dir/out.log" || ! grep -q '^HINTS START' "$dir/out.log"; then
      result="broken"
    elif [ -n "$first" ]; then
      local at; at=$(echo "$first" | cut -d' ' -f2)
      local who; who=$(echo "$first" | cut -d' ' -f3)
      if [ "$who" = 0 ]; then result="lost"; else result="won"; fi
      result="$result $at $(( (at - presim) * 64 / 1000 )) by $(echo "$first" | cut -d' ' -f4-5)"
    else
      result="undecided $steps $(( (steps - presim) * 64 / 1000 ))"
    fi
    echo "$name $level $seed $steps $result"
    return
  fi
  # A game that missed its city's files, or that never ended, counts for nothing.
  if grep -q 'SayMissingMapFiles\|did not load' "$dir/out.log" || { ! grep -q '^FINAL ' "$dir/out.log" && [ -z "$fell" ]; }; then
    result="broken"
  elif [ -n "$fell" ]; then
    result="$fell $(( (fell - presim) * 64 / 1000 )) by $(echo "$line" | cut -d' ' -f4-5)"
  else
    result="alive $(( (steps - presim) * 64 / 1000 ))"
  fi
  echo "$name $level $seed $steps $result"
}
export -f one bar_minutes presim_of
export work game peer source_dir

for map in $maps; do
  for level in $levels; do
    for seed in $(seq 1 "$seeds"); do
      echo "$map $level $seed"
    done
  done
done | xargs -P "$jobs" -n 3 bash -c 'one "$0" "$1" "$2"' | tee "$work/results.txt"

if [ "${FAIRSTART_PLAYER:-}" = hints ]; then
  echo "--- games the hints player won (of games played)"
  awk '{k=$1" level "$2; n[k]++; if ($5=="won") a[k]++} END {for (k in n) printf "%s: %d of %d\n", k, a[k]+0, n[k]}' "$work/results.txt" | sort
else
  echo "--- idle bosses standing at the bar (of games played)"
  awk '{k=$1" level "$2; n[k]++; if ($5=="alive") a[k]++} END {for (k in n) printf "%s: %d of %d\n", k, a[k]+0, n[k]}' "$work/results.txt" | sort
fi
echo "games in $work"
