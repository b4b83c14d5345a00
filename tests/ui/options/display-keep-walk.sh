#!/usr/bin/env bash
# The display options' question whether to keep a new resolution, as a person
# meets it through a real X server: the pointer moved and the buttons pressed
# with xdotool, the window's size read from the X server.
#
#   display-keep-walk.sh <built game folder> <scratch folder>
#
# From the main menu to OPTIONS / DISPLAY; the resolution one step down to
# 800 X 600 and APPLY: the window becomes 800 x 600 in the middle of the
# desktop, the question stands in its middle and is still there after four
# seconds; YES keeps the mode past the question's time. One step up and APPLY:
# unanswered, the question goes after its seven seconds and the window is
# 800 x 600 again. Once more, and Escape (NO) brings 800 x 600 back at once.
# Run by hand, not by CTest (about a minute and a half). Exit code 77
# (skipped) without Xvfb, xdotool or ImageMagick. Screenshots stay in the
# scratch folder.
set -u
GAME=$(cd "$1" && pwd)
WORK=$2
DISPLAY_NAME=${WALK_DISPLAY:-:97}
for tool in Xvfb xdotool xdpyinfo xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done

rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1
WORK=$(pwd)
ln -s "$GAME/data" data
cp -r "$GAME/Renderers" Renderers
cp -r "$GAME/config" config
cp -r "$GAME/profiles" profiles 2>/dev/null
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererOGL.so\n[System]\nExitedProperly=1\n' >config/system.ini
mkdir -p lock

FAILED=0
fail() { echo "FAIL: $*"; FAILED=1; }

Xvfb "$DISPLAY_NAME" -screen 0 1280x1024x24 >xvfb.log 2>&1 &
XVFB=$!
for _ in $(seq 1 50); do DISPLAY=$DISPLAY_NAME xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$DISPLAY_NAME xset m 1/1 1 2>/dev/null
export DISPLAY=$DISPLAY_NAME
TARNWICK_PROGRAM_DIR=$WORK TARNWICK_LOCK_DIR=$WORK/lock TARNWICK_DISCOVERY_ADDRESS=127.0.0.1 \
  ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 "$GAME/tarnwick" >run.log 2>&1 &
GAME_PID=$!
cleanup() { kill "$GAME_PID" 2>/dev/null; sleep 1; kill "$XVFB" 2>/dev/null; }
trap cleanup EXIT
# The menus take presses once their opening has ended, which the game logs.
for _ in $(seq 1 1200); do grep -q "the menus are open" console.log 2>/dev/null && break; sleep 0.1; done
grep -q "the menus are open" console.log 2>/dev/null || { echo "FAIL: the menus never finished opening"; exit 1; }

# The pointer is tracked in window pixels: the game reads relative motion.
X=0 Y=0
key() { xdotool key "$@"; sleep 0.3; }
home() { for _ in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative -- -400 -400; sleep 0.03; done; X=0; Y=0; sleep 0.2; }
to() {
  local dx=$(( $1 - X )) dy=$(( $2 - Y ))
  local n=$(( (${dx#-} > ${dy#-} ? ${dx#-} : ${dy#-}) / 40 + 1 )) i sx=0 sy=0 tx ty
  for i in $(seq 1 "$n"); do
    tx=$(( dx * i / n )); ty=$(( dy * i / n ))
    xdotool mousemove_relative -- $((tx - sx)) $((ty - sy)); sx=$tx; sy=$ty; sleep 0.02
  done
  X=$1; Y=$2; sleep 0.3
}
click() { to "$1" "$2"; xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.5; }
# The game window's size and place on the desktop: "W H X Y".
window() {
  xwininfo -root -tree | awk '/"Tarnwick"/ { split($0, a, ") +"); split(a[2], g, /[x+ ]+/); print g[1], g[2], g[3], g[4]; exit }'
}
shot() { # name: the window's picture
  read -r w h x y <<<"$(window)"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$WORK/$1.png"
}
# Whether the question's dark box lies over the point: the COLOR DEPTH row's
# bar, full and bright green (0, 255, 0) while nothing covers it.
covered() { # name x y
  local p; p=$(convert "$WORK/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)]" info:)
  read -r r g <<<"$p"
  [ "$g" -lt 200 ] || [ "$r" -gt 60 ]
}
expect_window() { # w h label
  read -r w h x y <<<"$(window)"
  [ "$w" = "$1" ] && [ "$h" = "$2" ] || fail "$3: the window is ${w}x${h}, not $1x$2"
}
# Waits for the window to take the size (up to $4 seconds, 30 by default: a
# deadline, not a pace), then checks it.
await_window() { # w h label [seconds]
  local w h x y
  for _ in $(seq 1 $((${4:-30} * 10))); do
    read -r w h x y <<<"$(window)"
    [ "$w" = "$1" ] && [ "$h" = "$2" ] && break
    sleep 0.1
  done
  expect_window "$1" "$2" "$3"
}

key Escape; key Escape
key grave; xdotool type --delay 60 "sys.sensitivity 1"; key Return; key grave
home
expect_window 1024 768 "at the start"

# OPTIONS, DISPLAY; the resolution's slider is clicked left of its knob: one
# step down, from 1024 X 768 to 800 X 600.
click 707 21; click 707 54; sleep 2
shot display
click 370 302
click 821 428
await_window 800 600 "after APPLY at 800 X 600"
read -r w h x y <<<"$(window)"
[ "$x" = 240 ] && [ "$y" = 212 ] || fail "the 800 x 600 window stands at $x,$y, not in the middle of the desktop"
shot question
# YES, in the middle of the 800 x 600 window.
home
click 369 369
# Longer than the question's seven seconds: a kept size must outlast them.
sleep 8
expect_window 800 600 "after YES"
shot kept

# The 800 x 600 menu: the slider one step up (right of its knob) and APPLY;
# the question is left unanswered.
home
click 465 218
click 709 344
await_window 1024 768 "after APPLY at 1024 X 768"
shot unanswered
# Still asked some seconds on, within its seven.
sleep 3
shot unanswered-later
await_window 800 600 "after the unanswered question's time"

# Once more, and NO from the keyboard.
home
click 465 218
click 709 344
await_window 1024 768 "after the third APPLY"
key Escape
# Before the question's own seven seconds could have undone it.
await_window 800 600 "after NO" 5
shot refused

covered display 475 267 && fail "the COLOR DEPTH bar is not bright green without the question"
covered question 360 183 || fail "no question over the middle of the 800 x 600 window"
covered kept 360 183 && fail "the question stays after YES"
covered unanswered 475 267 || fail "no question in the 1024 x 768 window"
covered unanswered-later 475 267 || fail "the question went before its time"
covered refused 360 183 && fail "the question stays after NO"

[ "$FAILED" = 0 ] && echo "display keep walk: passed" || echo "display keep walk: FAILED (pictures in $WORK)"
exit "$FAILED"
