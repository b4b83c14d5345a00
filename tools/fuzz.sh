#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs them.
#   tools/fuzz.sh                    lists the targets
#   tools/fuzz.sh TARGET [SECONDS]   runs one target (60 seconds unless given)
#   tools/fuzz.sh all [SECONDS]      runs every target in turn, each that long
#   tools/fuzz.sh seeds TARGET       only makes the target's seeds (and says how many)
# Each target starts from a few seeds made from the game folder the build lays
# out (our shipped content and what our tools write), with an input limit that
# covers those files. Corpora grow in build-fuzz/corpus/TARGET and crash inputs
# land in build-fuzz/crashes/TARGET/, whatever folder the script is started from.
# TARNWICK_FUZZ_BUILD names another build folder; TARNWICK_FUZZ_NO_BUILD=1 runs
# what that folder holds without configuring or building it (several runs side
# by side after one build, or a build of the targets made another way).
# TARNWICK_FUZZ_TIMEOUT sets the seconds after which one input counts as a hang
# (10 unless given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
build=$(realpath -m "${TARNWICK_FUZZ_BUILD:-$root/build-fuzz}")

if [ "${TARNWICK_FUZZ_NO_BUILD:-0}" != 1 ]; then
  (cd "$root" && TARNWICK_WITH_FUZZ=1 ./tools/install-deps.sh)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTARNWICK_FUZZ=ON -DTARNWICK_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)"
fi

# What the libraries we link keep for themselves is not ours to report.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}

targets() { ls "$build/fuzz" | grep '^fuzz_' | grep -v '\.' || true; }

game=$build/game/data
# Prints the input limit of a target (above its largest seed) and then its
# seeds, files relative to the game's data folder: "+model" a model with its
# clone file, "~animation" an animation with the figure's clone file, "!model"
# a model and its clone file packed into archives, "=x:file" the file after the
# byte x (which picks the reader), "@target" what the seed maker writes for
# the target (formats the game makes only while it runs).
spec() {
  case $1 in
    fuzz_vxf) echo 270000 fonts/ansi/Arial/14.vxf fonts/ansi/Impact/19.vxf fonts/ansi/Impact/29.vxf ;;
    fuzz_tilemap) echo 131072 maps/samplecity/samplecity.rkm ;;
    fuzz_scm) echo 65536 maps/samplecity/samplecity.scm ;;
    fuzz_vis) echo 131072 maps/samplecity/samplecity.vis ;;
    fuzz_rmp) echo 8192 maps/samplecity/samplecity.rmp ;;
    fuzz_costmap) echo 4096 maps/buildings/shopfront_2x2_corner_building.cst \
      maps/buildings/noaccess_2x2_standard_building.cst ;;
    fuzz_floorplan) echo 4096 maps/buildings/shopfront_2x2_corner_walk.wmap \
      maps/buildings/shopback_2x2_standard_walk.wmap ;;
    fuzz_dds) echo 800000 user_interface/menu/bg.dds ;;
    fuzz_png) echo 65536 user_interface/DefaultWindow-Left2.png user_interface/preplay/bg-blue.png \
      user_interface/startup/tarnwick_logo/logo_11.png ;;
    fuzz_sample) echo 65536 sound/voice/gunman_yes1.ogg sound/ui/highlight.wav ;;
    fuzz_vxo) echo 16384 +models/figure +models/shop_front +models/crate ;;
    fuzz_vxanim) echo 16384 ~models/figure_walk ~models/figure_idle ;;
    fuzz_mapsettings) echo 8192 text/tileengine/daylight.ini text/icmsimulator/multiplayer.ini ;;
    fuzz_ini) echo 8192 user_interface/fonts.ini maps/singleplayer.ini locale/settings.ini \
      maps/tileobjects/editor/editor_helperobjects.ini ;;
    fuzz_lfm) echo 65536 !models/crate !models/street ;;
    fuzz_locale) echo 16384 locale/english.lcl ;;
    fuzz_textdata) echo 8192 =h:maps/tileobjects/editor/editor_helperobjects.ini \
      =h:maps/tileobjects/editor/editor_helperlayers.ini =t:maps/tileobjects/buildings.ini \
      =t:maps/tileobjects/ground_general.ini =f:user_interface/fonts.ini \
      =p:text/speech/01.ini =p:text/speech/02.ini ;;
    fuzz_console) echo 8192 ../startup.vxscript ;;
    fuzz_script) echo 32768 lua/mapsetup/stdsetup.lua @fuzz_script ;;
    fuzz_custommaps) echo 8192 maps/samplecity/samplecity.ini maps/eightcity/twinwards.ini ;;
    fuzz_characterini) echo 8192 characters/gunman/character.ini characters/streetcop/character.ini \
      characters/newspaperboy/character.ini ;;
    *) echo 16384 "@$1" ;;
  esac
}

# A model or an animation travels with its clone file: three bytes of the
# first file's length, then both files (an animation first names the figure
# size it is applied to).
pair() {
  local first=$1 clone=$2 out=$3 head=${4:-}
  local n
  n=$(stat -c %s "$first")
  {
    [ -n "$head" ] && printf "\\x$(printf %02x "$head")"
    printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $(((n >> 8) & 255)))\\x$(printf %02x $(((n >> 16) & 255)))"
    cat "$first" "$clone"
  } >"$out"
}

# An archive of a model and its clone file, packed by our archive packer, plain
# and scrambled.
lfm() {
  local files=$1 out=$2
  local folder
  folder=$(mktemp -d)
  cp "$files.vxo" "$files.clone" "$folder/"
  "$build/tools/lfmpack/lfmpack" "$folder" "$out.lfm" >/dev/null
  "$build/tools/lfmpack/lfmpack" "$folder" "$out-scrambled.lfm" --scramble >/dev/null
  rm -rf "$folder"
}

make_seeds() {
  local target=$1 dir=$2
  rm -rf "$dir"
  mkdir -p "$dir"
  local item base
  for item in $(spec "$target" | cut -d' ' -f2-); do
    base=$(basename "$item")
    case $item in
      @*) if [ -x "$build/fuzz/seedmaker" ]; then "$build/fuzz/seedmaker" "${item#@}" "$dir"; fi ;;
      +*) pair "$game/${item#+}.vxo" "$game/${item#+}.clone" "$dir/$base" ;;
      ~*) pair "$game/${item#\~}.vta" "$game/models/figure.clone" "$dir/$base" 40 ;;
      !*) lfm "$game/${item#!}" "$dir/$base" ;;
      =*) { printf '%s' "${item:1:1}"; cat "$game/${item:3}"; } >"$dir/${item:1:1}_$base" ;;
      *) cp "$game/$item" "$dir/$base" ;;
    esac
  done
}

run() {
  local target=$1 seconds=$2
  local binary=$build/fuzz/$target
  [ -x "$binary" ] || { echo "fuzz.sh: no target $target in $build/fuzz" >&2; return 1; }
  local corpus=$build/corpus/$target seeds=$build/seeds/$target crashes=$build/crashes/$target
  mkdir -p "$corpus" "$crashes"
  make_seeds "$target" "$seeds"
  local max
  max=$(spec "$target" | cut -d' ' -f1)
  # Started in its own scratch folder: a target that writes beside itself
  # leaves nothing in the caller's folder.
  mkdir -p "$build/scratch/$target"
  (cd "$build/scratch/$target" &&
    "$binary" -max_total_time="$seconds" -max_len="$max" -timeout="$timeout" -artifact_prefix="$crashes/" \
      -print_final_stats=1 "$corpus" "$seeds")
}

if [ $# -lt 1 ]; then
  targets
  exit 0
fi
if [ "$1" = seeds ]; then
  [ $# -eq 2 ] || { echo "usage: fuzz.sh seeds TARGET" >&2; exit 2; }
  make_seeds "$2" "$build/seeds/$2"
  count=$(find "$build/seeds/$2" -type f | wc -l)
  echo "fuzz.sh: $count seeds for $2"
  [ "$count" -gt 0 ]
  exit
fi
seconds=${2:-60}
# An input that takes longer than this is a hang, and is kept as a crash input.
timeout=${TARNWICK_FUZZ_TIMEOUT:-10}
if [ "$1" = all ]; then
  failed=0
  for target in $(targets); do
    echo "== $target"
    run "$target" "$seconds" || failed=1
  done
  exit $failed
fi
run "$1" "$seconds"
