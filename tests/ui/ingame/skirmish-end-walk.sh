#!/usr/bin/env bash
# A skirmish played to its end and left through the end menu as a person does
# it, through a real X server: the pointer moved and the buttons pressed with
# xdotool. The game starts by the instant start on a custom map (a copy of
# the Quayside under Custom/, as a map made in the editor lies) whose player's
# boss falls a while in. The banner must stand ("YOU DIED!"), the end menu
# open with no input, and End Game, the question's OK and the menus follow
# the pointer's clicks; then the program is quit from its console.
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
LOOK=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../support" && pwd)/x-walk-look.py
GAME=$(cd "$1" && pwd)
WORK=$2
for tool in Xvfb xdotool xdpyinfo xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
PY=python3
[ -x /usr/bin/python3 ] && PY=/usr/bin/python3

PROGRAM= XVFB=
cleanup() {
  [ -n "$PROGRAM" ] && kill "$PROGRAM" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; tail -20 "$G/console.log" 2>/dev/null; exit 1; }

rm -rf "$WORK"; mkdir -p "$WORK/lock" && cd "$WORK" || exit 1
WORK=$(pwd)
G=$WORK/game
cp -r "$GAME" "$G"
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererOGL.so\n[System]\nExitedProperly=1\n' >"$G/config/system.ini"
printf '\n[UI]\nDev=1\n' >>"$G/config/rk.ini"
grep -q '^\[Startup\]' "$G/config/user.ini" && fail "the shipped user settings have a start section of their own"
printf '\n[Startup]\nInstantStart=1\nSplashDelay=0\n' >>"$G/config/user.ini"

# The custom map: the Quayside with a set-up of its own, the usual start and
# then the boss's fall.
FALLS=360
mkdir -p "$G/Custom/ending"
sed 's|^Setup=data/lua/mapsetup/stdsetup.lua|Setup=Custom/ending/setup.lua|' "$G/data/maps/quayside/quayside.ini" \
  >"$G/Custom/ending/map.ini"
grep -q "^Setup=Custom/ending/setup.lua" "$G/Custom/ending/map.ini" || fail "the Quayside names no standard set-up"
{ cat "$G/data/lua/mapsetup/stdsetup.lua"; printf '\nrk.startdeterministicscript("Custom/ending/fall.lua")\n'; } \
  >"$G/Custom/ending/setup.lua"
printf 'while rk.gettimestep() < %d do\n  vx.wait()\nend\nlocal families = family.getfamilies()\ncharactercmd.damage(family.getcapo(families[0]), 100000)\n' \
  "$FALLS" >"$G/Custom/ending/fall.lua"
rm -f "$G/data/lua/dev/instantstart.lua"
printf 'vx.consolecommand("game.skirmish Custom/ending/map.ini")\n' >"$G/data/lua/dev/instantstart.lua"

. "$(dirname "$0")/../../support/x-walk-support.sh"
start_own_x 160

(cd "$G" && exec env -u TARNWICK_HEADLESS TARNWICK_LOCK_DIR="$WORK/lock" TARNWICK_DISCOVERY_ADDRESS=127.0.0.1 \
  ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 "$G/tarnwick" >"$WORK/run.log" 2>&1) &
PROGRAM=$!

await "MainMenu::EndOpening(): the menus are open" 1 300 || fail "the menus never opened"
await "Loading 90%" 1 300 || fail "the instant start's skirmish never loaded"
# The instant start is for this start only: the menus the game goes back to
# must stay.
sed -i 's/^InstantStart=1/InstantStart=0/' "$G/config/user.ini"
# The window's place on the screen: its 1024 x 768 client area.
place=$(xwininfo -root -tree 2>/dev/null | grep -m1 ' 1024x768+' | sed 's/.* +\(-\{0,1\}[0-9]*\)+\(-\{0,1\}[0-9]*\)$/\1 \2/')
read -r WIN_X WIN_Y <<<"$place"
[ -n "${WIN_X:-}" ] && [ -n "${WIN_Y:-}" ] || fail "no window of the program's: $(xwininfo -root -tree | grep -i tarnwick)"

await "WinLose::Update(): the banner stands: YOU DIED!" 1 300 || fail "no \"YOU DIED!\" banner after the boss's fall"
shot 1-banner
# Nobody touches anything: the end menu comes by itself.
await "InGameLobby::Show(): the in-game menu is open" 1 120 || fail "the end menu did not open by itself"
shot 2-end-menu-by-itself

# Window pixels become pointer pixels: the profile's sensitivity (about 1.9)
# is set through the console, whose echo of the line says it was taken.
xdotool key grave; xdotool type --delay 30 "sys.sensitivity 1"; xdotool key Return
await "# sys.sensitivity 1" 1 60 || fail "the console did not take the line"
xdotool key grave
home
click 514 410
await "InGameLobby::Ask(): Are you sure you want to END this game?" 1 60 || fail "End Game did not take the click"
shot 3-end-question
click 463 420
await "PrePlayLoop::Run(): the menus are shown" 2 120 || fail "OK did not bring the menus back"
caught_up
shot 4-back-at-menus
[ "$(grep -c "Loading 90%" "$G/console.log")" -eq 1 ] || fail "a second game was started"

xdotool key grave; xdotool type --delay 30 "sys.quit"; xdotool key Return
for _ in $(seq 1 1200); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "sys.quit did not end the program"
wait "$PROGRAM"; code=$?
PROGRAM=
[ $code -eq 0 ] || fail "exit code $code"
tail -1 "$G/console.log" | grep -q "TARNWICK quit properly!" || fail "no closing line"
if grep -qE "AddressSanitizer|runtime error:" "$WORK/run.log"; then
  fail "a sanitizer report: $(grep -m1 -E "AddressSanitizer|runtime error:" "$WORK/run.log")"
fi
echo "walk done: banner, end menu by itself, End Game, OK, the menus"
