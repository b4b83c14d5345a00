#!/usr/bin/env bash
# The camera and the HUD's tooltips as a person meets them, through a real X
# server: the pointer moved and the keys held with xdotool. The game starts by
# the instant start on a custom map (a copy of the sample city on which
# nobody fires first). The start's view is on the boss before his safehouse;
# the right arrow held scrolls the city; the pointer held at the screen's
# left edge scrolls it at a pace that crosses the city in a few seconds and
# stops; the pointer resting on the telephone and on the medkit counter puts
# their tooltips on the help line (yellow text at the bottom left), and back
# over the city the line shows what it showed there before. Then the program is quit from its
# console.
#
#   hud-camera-walk.sh <built game folder> <scratch folder>
#
# Exit code 77 (skipped) without Xvfb, xdotool, xdpyinfo, xwininfo or
# python3. Screenshots (with ImageMagick's import) stay in the scratch folder.
#
# The run's own script (a local one, outside the world step) only watches
# the camera and logs "HUDWALK" lines: where the view started and where the
# boss stood, and where, after how far and after how much game time each
# move of the camera came to rest.
set -u
fail() { echo "FAILED: $*"; grep -a "HUDWALK" "$G/console.log" 2>/dev/null; tail -20 "$G/console.log" 2>/dev/null; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/../../support/x-walk-support.sh"
begin_game_walk "$1" "$2"
printf '[Server]\nRandomRandom=0\n' >>"$G/config/rk.ini"
command -v import >/dev/null || { echo "no import: skipped"; exit 77; }

custom_map_of hudwalk data/maps/samplecity/samplecity.ini "sample city"
cp "$(dirname "${BASH_SOURCE[0]}")/../../programs/PlayerHelpers.lua" "$G/Custom/hudwalk/"
{
  cat "$G/data/lua/mapsetup/stdsetup.lua"
  echo 'vx.include("Custom/hudwalk/PlayerHelpers.lua")'
  cat <<'EOF'

-- Nobody fires on his own and nothing ends the game.
do
  playerhelpers.each(family.getfamilies(), function(f)
    family.setautoattack(f, false)
  end)
  world.winlose_checkotherfamilies(false)
  world.winlose_checksafehouselost(false)
end
rk.startscript("Custom/hudwalk/watch.lua")
EOF
} >"$G/Custom/hudwalk/setup.lua"
cat >"$G/Custom/hudwalk/watch.lua" <<'EOF'
vx.include("Custom/hudwalk/PlayerHelpers.lua")
local me = playerhelpers.human()
local capo = family.getcapo(me)
vx.wait()
local sx, _, sz = ui.getcameratarget(0)
local bx, bz = character.getposition(capo)
print(string.format("HUDWALK START %.1f %.1f BOSS %.1f %.1f", sx, sz, bx, bz))
-- A move is a run of frames in which the camera goes on; it has come to
-- rest after 30 frames without a move.
local px, pz = sx, sz
local still, from, began, last, travelled = 0, nil, 0, 0, 0
while true do
  local x, _, z = ui.getcameratarget(0)
  local step = math.sqrt((x - px) * (x - px) + (z - pz) * (z - pz))
  if step > 0.001 then
    if from == nil then
      from = { x = px, z = pz }
      began = rk.getgametime()
      travelled = 0
    end
    travelled = travelled + step
    last = rk.getgametime()
    still = 0
    if travelled >= 10 and travelled - step < 10 then
      print("HUDWALK MOVING")
    end
  elseif from ~= nil then
    still = still + 1
    if still == 30 then
      print(string.format("HUDWALK REST %.1f %.1f after %.1f units in %d ms", x, z, travelled, last - began))
      from = nil
    end
  end
  px, pz = x, z
  vx.wait()
end
EOF
instant_start_map Custom/hudwalk/map.ini

# The yellow of the help line's text in the strip along the screen's bottom
# edge, left of the telephone: how many of its pixels there are.
help_line_pixels() {
  import -window root -crop 600x20+$WIN_X+$((WIN_Y + 748)) +repage -depth 8 rgb:- 2>/dev/null |
    "$PY" -c 'import sys
d = sys.stdin.buffer.read()
print(sum(1 for i in range(0, len(d) - 2, 3) if d[i] > 225 and d[i + 1] > 215 and d[i + 2] < 70))'
}
# Waits for the help line to show other text than it showed over the city
# (a tooltip), or, with "back", to show what it showed there again. Over the
# city the line names the building under the pointer, if there is one.
await_help_line() {
  local n d
  for _ in $(seq 1 100); do
    n=$(help_line_pixels)
    d=$(( ${n:-0} - ${CITY_LINE:-0} )); d=${d#-}
    if [ "$1" = shown ] && [ "$d" -gt 20 ]; then return 0; fi
    if [ "$1" = back ] && [ "$d" -lt 5 ]; then return 0; fi
    caught_up
  done
  return 1
}

start_walk_program 176
await "HUDWALK START" 1 300 || fail "the watching script never started"
sed -i 's/^InstantStart=1/InstantStart=0/' "$G/config/user.ini"
read -r sx sz bx bz <<<"$(grep -a -m1 'HUDWALK START' "$G/console.log" | sed 's/.*START \([-0-9.]*\) \([-0-9.]*\) BOSS \([-0-9.]*\) \([-0-9.]*\).*/\1 \2 \3 \4/')"
"$PY" -c "import math,sys; sys.exit(0 if math.hypot($sx-$bx,$sz-$bz) < 12 else 1)" ||
  fail "the start's view at $sx,$sz is not on the boss at $bx,$bz"
find_window
pointer_one_to_one
# The pointer is taken to the window's corner, which scrolls the view a
# little; it comes to rest once the pointer is back in the middle.
home
to 512 400
await "HUDWALK REST" 1 60
shot 1-start
rests() { grep -ac 'HUDWALK REST' "$G/console.log"; }
rest() { grep -a 'HUDWALK REST' "$G/console.log" | sed -n "$1p" |
  sed 's/.*REST \([-0-9.]*\) \([-0-9.]*\) after \([0-9.]*\) units in \([0-9]*\) ms.*/\1 \2 \3 \4/'; }
base=$(rests)
moving=$(grep -ac 'HUDWALK MOVING' "$G/console.log")

# The right arrow held scrolls the city; let go, the view rests.
xdotool keydown Right
await "HUDWALK MOVING" $((moving + 1)) 60 || { xdotool keyup Right; fail "the right arrow held did not scroll the view"; }
xdotool keyup Right
await "HUDWALK REST" $((base + 1)) 60 || fail "the view did not come to rest after the arrow"
shot 2-arrow-scrolled

# The pointer held at the left edge scrolls until the city's edge and stops.
to 0 400
await "HUDWALK REST" $((base + 2)) 120 || { to 512 400; fail "the view did not stop at the city's edge"; }
shot 3-at-the-edge
read -r rx rz units ms <<<"$(rest $((base + 2)))"
# About five seconds for the city's 120 units: a pace between 12 and 50 units
# a second of game time.
"$PY" -c "import sys; v = $units * 1000.0 / max($ms, 1); print('edge scrolling at %.1f units a second' % v); sys.exit(0 if $units > 10 and 12 <= v <= 50 else 1)" ||
  fail "edge scrolling went $units units in $ms ms"
# It rests inside the city: the point looked at keeps more than the ground's
# own ring from the map's sides (120 by 100 units).
"$PY" -c "import sys; sys.exit(0 if 5 < $rx < 115 and 5 < $rz < 95 else 1)" ||
  fail "the view came to rest at $rx,$rz, at or past the ground's edge"
to 512 400

# Tooltips: the telephone in the bottom-right corner, the medkit counter on
# the left, then the city again, which gives the line back.
caught_up; caught_up
CITY_LINE=$(help_line_pixels)
to 960 715
await_help_line shown || fail "the pointer on the telephone shows no tooltip"
shot 4-telephone-tooltip
to 20 215
await_help_line shown || fail "the pointer on the medkit counter shows no tooltip"
shot 5-medkit-tooltip
to 512 400
await_help_line back || fail "the help line keeps the tooltip's text over the city"

quit_walk_program
grep -a "HUDWALK" "$G/console.log"
echo "walk done: the start on the boss, the arrow and the edge scroll the city and stop at its edge, tooltips shown"
