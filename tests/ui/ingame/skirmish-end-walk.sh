#!/usr/bin/env bash
# A skirmish played to its end and left through the end menu as a person does
# it, through a real X server: the pointer moved and the buttons pressed with
# xdotool. The game starts by the instant start on a custom map (a copy of
# the Quayside under Custom/, as a map made in the editor lies) whose player's
# boss falls a while in. The banner must stand ("YOU DIED!"), the end menu
# open with no input, and End Game, the question's OK and the menus follow
# the pointer's clicks; the credits open from the menus and Escape leaves them
# for the menus, with no in-game menu; then the program is quit from its
# console.
#
#   skirmish-end-walk.sh <built game folder> <scratch folder>
#
# Exit code 77 (skipped) without Xvfb, xdotool, xdpyinfo, xwininfo or
# python3. Screenshots (with ImageMagick's import) stay in the scratch folder.
#
# Nothing is waited on for a set time: each step waits for the line the game
# logs when it gets there, or for a frame drawn after the input, each with a
# generous deadline.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../support/x-walk-support.sh"
begin_game_walk "$1" "$2"

# The custom map: the Quayside with a set-up of its own, the usual start and
# then the boss's fall.
FALLS=360
custom_map_of ending data/maps/quayside/quayside.ini Quayside
{ cat "$G/data/lua/mapsetup/stdsetup.lua"; printf '\nrk.startdeterministicscript("Custom/ending/fall.lua")\n'; } \
  >"$G/Custom/ending/setup.lua"
printf 'while rk.gettimestep() < %d do\n  vx.wait()\nend\nlocal families = family.getfamilies()\ncharactercmd.damage(family.getcapo(families[0]), 100000)\n' \
  "$FALLS" >"$G/Custom/ending/fall.lua"
instant_start_map Custom/ending/map.ini

start_walk_program 160
await "Loading 90%" 1 300 || fail "the instant start's skirmish never loaded"
# The instant start is for this start only: the menus the game goes back to
# must stay.
sed -i 's/^InstantStart=1/InstantStart=0/' "$G/config/user.ini"
find_window

await "WinLose::Update(): the banner stands: YOU DIED!" 1 300 || fail "no \"YOU DIED!\" banner after the boss's fall"
shot 1-banner
# Nobody touches anything: the end menu comes by itself.
await "InGameLobby::Show(): the in-game menu is open" 1 120 || fail "the end menu did not open by itself"
shot 2-end-menu-by-itself

pointer_one_to_one
home
click 514 410
await "InGameLobby::Ask(): Are you sure you want to END this game?" 1 60 || fail "End Game did not take the click"
shot 3-end-question
click 463 420
await "PrePlayLoop::Run(): the menus are shown" 2 120 || fail "OK did not bring the menus back"
caught_up
shot 4-back-at-menus
[ "$(grep -c "Loading 90%" "$G/console.log")" -eq 1 ] || fail "a second game was started"

# The skirmish's set-up, then the credits from the OPTIONS column, then
# Escape: the front end takes the key back to its menus, and the finished
# game's menu does not open over them.
# The skirmish's set-up first: a lobby fills the world's players, which
# made the finished world read as running.
click 444 21
to 444 86
changes 112 84 800 600 -- sh -c 'xdotool mousedown 1; sleep 0.2; xdotool mouseup 1' || fail "SKIRMISH showed nothing"
caught_up
shot 5-lobby
click 707 21
to 707 150
# Leaving the set-up asks whether to quit its session: Return says OK.
changes 312 284 400 200 -- sh -c 'xdotool mousedown 1; sleep 0.2; xdotool mouseup 1' ||
  fail "CREDITS asked nothing over the set-up"
shot 6-quit-session
xdotool key Return
await "CreditsScreen::Init(): the credits roll" 1 60 || fail "CREDITS did not open after OK"
# The credits draw no pointer: the picture is taken once they roll.
shot 7-credits
xdotool key Escape
await "CreditsScreen::Leave(): back to the profile menu" 1 60 || fail "Escape did not leave the credits"
# Two frames after the one that took the key: a menu it opened would show.
caught_up
caught_up
shot 8-after-credits
[ "$(grep -c "InGameLobby::Show(): the in-game menu is open" "$G/console.log")" -eq 1 ] ||
  fail "Escape in the credits opened the finished game's menu"

quit_walk_program
echo "walk done: banner, end menu by itself, End Game, OK, the menus, the credits and Escape"
