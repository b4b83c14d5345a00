#!/usr/bin/env bash
# Escape in a network game's set-up at 800 x 600, walked as a person does it
# through a real X server: the pointer moved and the buttons pressed with
# xdotool, the window's size read from the X server.
#
# From the main menu to OPTIONS / DISPLAY; the resolution one step down to
# 800 X 600, APPLY and YES. Then MULTIPLAYER / CREATE GAME, the game
# announced with LAN, and Escape in its set-up: the set-up keeps the key.
# No in-game menu opens over it, nor a question no button of which would
# answer (the set-up's players made the idle world read as a running game),
# and the set-up still answers the pointer: CANCEL withdraws the game.
#
#   lan-lobby-escape-walk.sh <built game folder> <scratch folder>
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
press_and_see() { # x y  part-x part-y part-w part-h  what
  to "$1" "$2"
  changes "$3" "$4" "$5" "$6" -- sh -c 'xdotool mousedown 1; sleep 0.2; xdotool mouseup 1' || fail "$7 showed nothing"
}
MENU_LINE="InGameLobby::Show(): the in-game menu is open"
QUESTION_LINE="InGameLobby::Ask():"

start_walk_program 160
await_window 1024 768 "at the start"
pointer_one_to_one
home
# 800 X 600 chosen, applied and kept.
click 707 21
press_and_see 707 54 112 200 800 300 "DISPLAY"
click 370 302
click 821 428
await_window 800 600 "after APPLY at 800 X 600"
home
click 369 369
for _ in $(seq 1 600); do
  grep -q '^Width *= *800' "$SETTINGS" 2>/dev/null && grep -q '^Height *= *600' "$SETTINGS" && break
  sleep 0.1
done
grep -q '^Width *= *800' "$SETTINGS" || fail "YES did not keep 800 X 600"
shot 1-kept

# MULTIPLAYER / CREATE GAME: the set-up of a hosted game.
home
click 463 21
to 463 86
xdotool mousedown 1; sleep 0.2; xdotool mouseup 1
await "Network: Hosting game" 1 120 || fail "CREATE GAME hosted no game"
caught_up
shot 2-set-up
# LAN announces it: the box's two buttons give way to CANCEL.
press_and_see 155 516 0 490 220 60 "LAN"
shot 3-announced

# Escape in the set-up, then two frames drawn after it.
xdotool key Escape
caught_up
caught_up
shot 4-after-escape
grep -qF "$MENU_LINE" "$G/console.log" && fail "Escape in the set-up opened an in-game menu"
grep -qF "$QUESTION_LINE" "$G/console.log" && fail "Escape in the set-up asked an in-game question"
# The set-up still takes the pointer: CANCEL withdraws the game, LAN and
# ONLINE come back.
press_and_see 105 516 0 490 220 60 "CANCEL after Escape"
shot 5-withdrawn
quit_walk_program
echo "walk done: 800 x 600 kept, a LAN game hosted, Escape in its set-up opened nothing, CANCEL answered"
