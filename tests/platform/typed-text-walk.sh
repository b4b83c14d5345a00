#!/usr/bin/env bash
# Text typed through a real X server arrives as the desktop typed it: the
# console opened with the key left of 1, a line with letters beyond ASCII and
# an at sign typed with xdotool under a German keyboard layout, and Return.
# The console log, which is UTF-8, must hold the line as it was typed.
# (xdotool types a character its keyboard map lacks on a spare key it maps
# for the moment; capitals and the sharp s typed that way reach no program as
# text, so the line keeps to what it types faithfully.)
#
#   typed-text-walk.sh <built game folder> <scratch folder>
#
# Run by hand, not by CTest: xdotool's spare-key typing loses characters
# when it types fast, and the X server here keeps its US map whatever
# setxkbmap asks. Exit code 77 (skipped) without Xvfb, xdotool or setxkbmap.
set -u
GAME=$(cd "$1" && pwd)
WORK=$2
DISPLAY_NAME=${WALK_DISPLAY:-:89}
for tool in Xvfb xdotool xdpyinfo setxkbmap; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done

rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1
WORK=$(pwd)
ln -s "$GAME/data" data
cp -r "$GAME/Renderers" Renderers
cp -r "$GAME/config" config
cp -r "$GAME/profiles" profiles 2>/dev/null
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererOGL.so\n[System]\nExitedProperly=1\n' >config/system.ini
printf '[UI]\nDev=1\n' >config/rk.ini
mkdir -p lock

Xvfb "$DISPLAY_NAME" -screen 0 1280x1024x24 >xvfb.log 2>&1 &
XVFB=$!
for _ in $(seq 1 50); do DISPLAY=$DISPLAY_NAME xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$DISPLAY_NAME
setxkbmap de || { echo "FAIL: setxkbmap de"; kill "$XVFB"; exit 1; }
TARNWICK_PROGRAM_DIR=$WORK TARNWICK_LOCK_DIR=$WORK/lock TARNWICK_DISCOVERY_ADDRESS=127.0.0.1 \
  ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 "$GAME/tarnwick" >run.log 2>&1 &
GAME_PID=$!
cleanup() { kill "$GAME_PID" 2>/dev/null; wait "$GAME_PID" 2>/dev/null; kill "$XVFB" 2>/dev/null; }
trap cleanup EXIT
for _ in $(seq 1 1200); do grep -q "the menus are open" console.log 2>/dev/null && break; sleep 0.1; done
grep -q "the menus are open" console.log 2>/dev/null || { echo "FAIL: the menus never finished opening"; exit 1; }

# The console key is the one left of 1 wherever the layout puts its
# character (X keycode 49; a dead circumflex on this layout).
xdotool key 49; sleep 0.5
xdotool type --delay 80 "console.echo typed: "; xdotool type --delay 250 "Käse @ öl é"
sleep 0.3
xdotool key Return
for _ in $(seq 1 100); do grep -q "^typed: " console.log 2>/dev/null && break; sleep 0.1; done
line=$(grep -a "^typed: " console.log | tail -1)
want="typed: Käse @ öl é"
if [ "$line" != "$want" ]; then
  echo "FAIL: the console echoed [$line], not [$want]"
  printf '%s' "$line" | od -c | head -5
  exit 1
fi
echo "typed under the German layout: $line"
