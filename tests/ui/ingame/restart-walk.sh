#!/usr/bin/env bash
# Restart from the in-game menu as a person does it, through a real X server:
# the keys and the pointer's clicks sent with xdotool.
#
#   restart-walk.sh <built game folder> <scratch folder> skirmish|campaign
#
# skirmish: the instant start plays the Quayside against the computer;
# Escape opens the menu and the world goes on behind it; Restart, the
# question's OK: the menu closes, a second game starts and its world steps
# with no "Paused" in the corner.
# campaign: from the menus, SINGLEPLAYER / CAMPAIGN and the first level;
# Escape holds the level behind its menu with "Paused" in the corner;
# Restart, the question's OK: the menu closes and the level starts again,
# running, without the label; the next Escape holds it again, labelled.
#
# The world's step is read through the console (a line of Lua that prints
# it); the "Paused" label is looked for in the screen's bottom-right corner,
# where the game draws it. Exit code 77 (skipped) without Xvfb, xdotool,
# xdpyinfo, xwininfo or python3. Screenshots (with ImageMagick's import) stay
# in the scratch folder. Nothing is waited on for a set time: each step waits
# for the line the game logs or for a frame drawn after the input.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../support/x-walk-support.sh"
KIND=${3:-skirmish}
begin_game_walk "$1" "$2"
DISPLAY_FROM=${WALK_DISPLAY:-:170}
DISPLAY_FROM=${DISPLAY_FROM#:}

# The world's step into STEP, as the console's world dump names it.
READS=0 STEP=
step_now() {
  READS=$((READS + 1))
  xdotool key grave
  xdotool type --delay 30 "game.dumpworld"
  xdotool key Return
  await "The world at step " "$READS" 60 || fail "the console wrote no world"
  xdotool key grave
  STEP=$(grep -a "The world at step " "$G/console.log" | sed -n "${READS}p" | sed 's/.*The world at step \([0-9]*\).*/\1/')
}

# Restart on the open menu and the question's OK: the menu closes and the
# game starts again; the world's step and the log are read on the new game.
# The menu of a game of one player is taller, its buttons higher: $1 is
# Restart's row.
restart_from_the_menu() {
  home
  click 294 "$1"
  await "RESTART this game" 1 60 || { shot "$KIND-2-no-question"; fail "Restart asked nothing"; }
  shot "$KIND-2-question"
  click 463 420
  await "InGameLobby::Show(): the in-game menu is closed" 1 120 || fail "the menu stayed open after the restart's OK"
  await "Loading 90%" 2 300 || fail "no second game was loaded"
  caught_up
}

if [ "$KIND" = skirmish ]; then
  instant_start_map data/maps/quayside/quayside.ini
  start_walk_program "$DISPLAY_FROM"
  await "Loading 90%" 1 300 || fail "the instant start's skirmish never loaded"
  sed -i 's/^InstantStart=1/InstantStart=0/' "$G/config/user.ini"
  find_window
  pointer_one_to_one
  xdotool key Escape
  await "InGameLobby::Show(): the in-game menu is open" 1 60 || fail "Escape opened no menu"
  step_now; OPENED=$STEP
  step_now; LATER=$STEP
  [ "$LATER" -gt "$OPENED" ] || fail "the skirmish stood behind its menu (step $OPENED to $LATER)"
  shot "$KIND-1-menu"
  restart_from_the_menu 349
  step_now; SECOND=$STEP
  step_now; SECOND_LATER=$STEP
  [ "$SECOND_LATER" -gt "$SECOND" ] || fail "the restarted skirmish does not run (step $SECOND to $SECOND_LATER)"
  shot "$KIND-3-second-game"
  grep -qaF 'World::Render(): "Paused" shows' "$G/console.log" && fail "a skirmish showed \"Paused\" with no pause"
else
  sed -i 's/^InstantStart=1/InstantStart=0/' "$G/config/user.ini"
  start_walk_program "$DISPLAY_FROM"
  find_window
  pointer_one_to_one
  home
  click 444 21
  to 444 54
  # The column's CAMPAIGN, then its tick on the level shown, the first.
  changes 120 490 800 150 -- sh -c 'xdotool mousedown 1; sleep 0.2; xdotool mouseup 1' || fail "CAMPAIGN showed nothing"
  caught_up
  shot "$KIND-0-campaign"
  click 863 592
  await "Loading 90%" 1 300 || fail "the campaign's first level never loaded"
  caught_up
  xdotool key Escape
  await "InGameLobby::Show(): the in-game menu is open" 1 60 || fail "Escape opened no menu"
  await 'World::Render(): "Paused" shows' 1 60 || fail "no \"Paused\" behind the campaign's menu"
  step_now; OPENED=$STEP
  step_now; LATER=$STEP
  [ "$LATER" -eq "$OPENED" ] || fail "the campaign level ran behind its menu (step $OPENED to $LATER)"
  shot "$KIND-1-menu"
  restart_from_the_menu 311
  await 'World::Render(): "Paused" is gone' 1 60 || fail "\"Paused\" stayed over the restarted level"
  step_now; SECOND=$STEP
  step_now; SECOND_LATER=$STEP
  [ "$SECOND_LATER" -gt "$SECOND" ] || fail "the restarted level does not run (step $SECOND to $SECOND_LATER)"
  shot "$KIND-3-second-game"
  xdotool key Escape
  await "InGameLobby::Show(): the in-game menu is open" 2 60 || fail "Escape opened no menu in the restarted level"
  await 'World::Render(): "Paused" shows' 2 60 || fail "no \"Paused\" behind the restarted level's menu"
  step_now; OPENED=$STEP
  step_now; LATER=$STEP
  [ "$LATER" -eq "$OPENED" ] || fail "the restarted level ran behind its menu (step $OPENED to $LATER)"
  shot "$KIND-4-menu-again"
  MENUS=2
fi
[ "$(grep -ac "InGameLobby::Show(): the in-game menu is open" "$G/console.log")" -eq "${MENUS:-1}" ] ||
  fail "the in-game menu opened by itself"
quit_walk_program
echo "restart walk ($KIND): passed"
