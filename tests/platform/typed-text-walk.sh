#!/usr/bin/env bash
# Text typed through a real X server arrives as the desktop typed it: the
# console opened with the key left of 1, the keys of a German keyboard's
# sharp s and umlauts pressed (one with Shift), an at sign, and Return. The
# console log, which is UTF-8, must hold the line as it was typed, and the
# console draws it (typed.png in the scratch folder).
#
#   typed-text-walk.sh <built game folder> <scratch folder>
#
# Exit code 77 (skipped) without Xvfb, xdotool, setxkbmap or xmodmap.
set -u
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
GAME=$(cd "$1" && pwd)
WORK=$2
for tool in Xvfb xdotool xdpyinfo setxkbmap xmodmap; do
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

# An X server of its own, the first free display from :170 on: a display
# somebody else's server holds would take the keys.
fail() { echo "FAIL: $*"; exit 1; }
. "$HERE/../support/x-walk-support.sh"
start_own_x 170
setxkbmap de
TARNWICK_PROGRAM_DIR=$WORK TARNWICK_LOCK_DIR=$WORK/lock TARNWICK_DISCOVERY_ADDRESS=127.0.0.1 \
  ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 "$GAME/tarnwick" >run.log 2>&1 &
GAME_PID=$!
cleanup() { kill "$GAME_PID" 2>/dev/null; wait "$GAME_PID" 2>/dev/null; kill "$XVFB" 2>/dev/null; }
trap cleanup EXIT
for _ in $(seq 1 1200); do grep -q "the menus are open" console.log 2>/dev/null && break; sleep 0.1; done
grep -q "the menus are open" console.log 2>/dev/null || { echo "FAIL: the menus never finished opening"; exit 1; }

# A virtual X server may keep its US map whatever setxkbmap asks; the keys
# the walk presses are given their German symbols by hand as well.
xmodmap -e "keycode 20 = ssharp question" -e "keycode 34 = udiaeresis Udiaeresis" \
        -e "keycode 48 = adiaeresis Adiaeresis" \
        -e "keycode 24 = q Q at at"
# Without a window manager the keyboard goes where the pointer is.
xdotool mousemove 640 512
win=$(xdotool search --name '^Tarnwick$' | head -1)
[ -n "$win" ] && xdotool windowfocus "$win"
sleep 1
# The console key is the one left of 1 wherever the layout puts its
# character (X keycode 49).
xdotool key 49
# The console takes keys once it is open, which a loaded machine draws late:
# a line it answers shows it is open (a first key lost while it opens makes
# that line an unknown command, and the line is typed again).
unknown() { grep -c "^Unknown command" console.log 2>/dev/null; }
ready=0
for _ in $(seq 1 30); do
  before=$(unknown)
  xdotool type --delay 80 "console.echo ready"; xdotool key Return
  for _ in $(seq 1 50); do
    grep -q "^ready$" console.log 2>/dev/null && { ready=1; break; }
    [ "$(unknown)" != "$before" ] && break
    sleep 0.1
  done
  [ "$ready" = 1 ] && break
done
[ "$ready" = 1 ] || fail "the console never answered a typed line"
xdotool type --delay 80 "console.echo typed: "
# The German keys a person presses: the sharp s right of 0, the umlauts
# right of P and L (with Shift for a capital), the at sign on Q's second
# group (AltGr+Q; the group key here is the server's own, keycode 203).
xdotool key --delay 120 20 34 shift+48 space
xdotool keydown 203; sleep 0.2; xdotool key 24; sleep 0.2; xdotool keyup 203; sleep 0.2
xdotool key space
xdotool type --delay 80 "ok"
sleep 0.3
import -window root typed.png 2>/dev/null
xdotool key Return
for _ in $(seq 1 100); do grep -q "^typed: " console.log 2>/dev/null && break; sleep 0.1; done
line=$(grep -a "^typed: " console.log | tail -1)
want="typed: ßüÄ @ ok"
if [ "$line" != "$want" ]; then
  echo "FAIL: the console echoed [$line], not [$want]"
  printf '%s' "$line" | od -c | head -5
  exit 1
fi
echo "typed under the German layout: $line"
