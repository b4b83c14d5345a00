#!/usr/bin/env bash
# The resolution a player keeps is the one the next start opens with, walked
# as a person does it through a real X server: the pointer moved and the
# buttons pressed with xdotool, the window's size read from the X server.
#
# From the main menu to OPTIONS / DISPLAY; the resolution one step down to
# 800 X 600, APPLY and YES on the question whether to keep it. The program
# is quit from its console and started again: the window opens at 800 x 600
# and the menus work in it (OPTIONS / DISPLAY opens there).
#
#   display-restart-walk.sh <built game folder> <scratch folder>
#
# Exit code 77 (skipped) without Xvfb, xdotool, xdpyinfo, xwininfo or
# python3. Screenshots (with ImageMagick's import) stay in the scratch folder.
# Nothing is waited on for a set time: each step waits for the line the game
# logs, the window's new size, the kept settings in the renderer's file or a
# frame drawn after the input, each with a generous deadline.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../support/x-walk-support.sh"
begin_game_walk "$1" "$2"
# The menus, not a game: this walk starts no skirmish.
sed -i 's/^InstantStart=1/InstantStart=0/' "$G/config/user.ini"
SETTINGS=$G/Renderers/RendererOGL.ini

# The game window's size and place on the desktop: "W H X Y".
window() {
  xwininfo -root -tree | awk '/"Tarnwick"/ { split($0, a, ") +"); split(a[2], g, /[x+ ]+/); print g[1], g[2], g[3], g[4]; exit }'
}
# Waits for the window to take the size (a deadline, not a pace), then
# takes its place as the pointer's frame.
await_window() { # w h what
  local w= h= x= y=
  for _ in $(seq 1 600); do
    read -r w h x y <<<"$(window)"
    [ "$w" = "$1" ] && [ "$h" = "$2" ] && break
    sleep 0.1
  done
  [ "$w" = "$1" ] && [ "$h" = "$2" ] || fail "$3: the window is ${w}x${h}, not $1x$2"
  WIN_X=$x WIN_Y=$y
}
shot() { command -v import >/dev/null || return 0; read -r w h x y <<<"$(window)"; import -window root -crop "${w}x${h}+${x}+${y}" +repage "$WORK/$1.png" 2>/dev/null; }
# A press whose answer shows in the window's part (x y w h): the part must
# change after it.
press_and_see() { # x y  part-x part-y part-w part-h  what
  to "$1" "$2"
  changes "$3" "$4" "$5" "$6" -- sh -c 'xdotool mousedown 1; sleep 0.2; xdotool mouseup 1' || fail "$7 showed nothing"
}

start_walk_program 160
await_window 1024 768 "at the first start"
pointer_one_to_one
home
# OPTIONS, then DISPLAY from its column: the page's rows appear.
click 707 21
press_and_see 707 54 112 200 800 300 "DISPLAY"
shot 1-display
# The resolution's slider clicked left of its knob: one step down, from
# 1024 X 768 to 800 X 600; then APPLY.
click 370 302
click 821 428
await_window 800 600 "after APPLY at 800 X 600"
shot 2-keep-question
# YES, in the middle of the 800 x 600 window.
home
click 369 369
# The renderer's file says the kept mode before the program quits.
kept=0
for _ in $(seq 1 600); do
  if grep -Eq '^Width *= *800' "$SETTINGS" 2>/dev/null && grep -Eq '^Height *= *600' "$SETTINGS"; then
    kept=1
    break
  fi
  sleep 0.1
done
[ "$kept" = 1 ] || fail "YES wrote no 800 x 600 into $SETTINGS"
shot 3-kept
quit_walk_program

# The next start.
start_walk_program 160
await "RendererFactory: the kept display mode 800 x 600" 1 120 || fail "the next start did not take the kept mode"
await_window 800 600 "at the next start"
pointer_one_to_one
home
# The menus answer in the smaller window: OPTIONS / DISPLAY opens, its rows
# where the 800 x 600 content area puts them.
click 595 21
press_and_see 595 54 0 100 800 300 "DISPLAY at 800 x 600"
shot 4-next-start
quit_walk_program
echo "walk done: 800 x 600 chosen, kept with YES, quit, started again at 800 x 600"
