#!/usr/bin/env bash
# The camera as a person drives it, through a real X server (keys held and
# the wheel turned with xdotool), on the Quayside: each arrow key held scrolls
# the view over the ground and, still held, it comes to rest where the
# city's edge meets the HUD's inset line, with the eye's height and tilt as
# they were and ground (not the black beyond the map) in the middle of the
# screen; after H (the camera to the safehouse) and after an arrow key the
# wheel still zooms; a zoom by the wheel keeps the ground point under the
# pointer where it was. Then the program is quit from its console.
#
#   camera-keys-walk.sh <built game folder> <scratch folder>
#
# Exit code 77 (skipped) without Xvfb, xdotool, xdpyinfo, xwininfo, python3
# or ImageMagick's import. Screenshots stay in the scratch folder.
#
# The walk's own map set-up shows the whole city to the player (no black of
# unexplored ground), so that black on the screen is the dark beyond the
# map. A local script watches the camera and logs "CAMWALK" lines whenever
# it has come to rest: the eye, the zoom, the tilt, the point looked at and
# the ground under the pointer.
set -u
fail() { echo "FAILED: $*"; grep -a "CAMWALK" "$G/console.log" 2>/dev/null | tail -5; tail -20 "$G/console.log" 2>/dev/null; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/../../support/x-walk-support.sh"
begin_game_walk "$1" "$2"
command -v import >/dev/null || { echo "no import: skipped"; exit 77; }

custom_map_of camwalk data/maps/quayside/quayside.ini "quayside"
cp "$(dirname "${BASH_SOURCE[0]}")/../../programs/PlayerHelpers.lua" "$G/Custom/camwalk/"
{
  cat "$G/data/lua/mapsetup/stdsetup.lua"
  cat <<'EOS'

-- Nobody fires on his own, nothing ends the game and the city is explored.
do
  vx.include("Custom/camwalk/PlayerHelpers.lua")
  playerhelpers.each(family.getfamilies(), function(f)
    family.setautoattack(f, false)
  end)
  world.winlose_checkotherfamilies(false)
  world.winlose_checksafehouselost(false)
  local me = playerhelpers.human()
  local w, h = map.getsize()
  for x = 0.5, w - 0.5, 1.0 do
    for z = 0.5, h - 0.5, 1.0 do
      map.setexploredby(me, x, z)
    end
  end
end
rk.startscript("Custom/camwalk/watch.lua")
EOS
} >"$G/Custom/camwalk/setup.lua"
cat >"$G/Custom/camwalk/watch.lua" <<'EOS'
-- One line each time the camera comes to rest: 20 frames without a change
-- of the camera or of the ground under the pointer.
vx.wait()
local function state()
  local x, y, z, zoom = ui.getcameraposition()
  local gx, gz = ui.getgroundatpointer()
  return { x = x, y = y, z = z, zoom = zoom, pitch = ui.getcamerapitch(), gx = gx or 0, gz = gz or 0 }
end
local last = state()
local still, rests = 0, 0
while true do
  local now = state()
  local moved = math.abs(now.x - last.x) + math.abs(now.y - last.y) + math.abs(now.z - last.z) +
    math.abs(now.zoom - last.zoom) * 100 + math.abs(now.pitch - last.pitch) * 100 +
    math.abs(now.gx - last.gx) + math.abs(now.gz - last.gz)
  if moved > 0.0001 then
    if still >= 20 then print("CAMWALK MOVING") end
    still = 0
  else
    still = still + 1
    if still == 20 then
      rests = rests + 1
      local tx, _, tz = ui.getcameratarget(0)
      local gx, gz = ui.getgroundatpointer()
      print(string.format("CAMWALK REST %d eye %.3f %.3f %.3f zoom %.4f pitch %.4f target %.2f %.2f ground %.2f %.2f",
        rests, now.x, now.y, now.z, now.zoom, now.pitch, tx, tz, gx or -999, gz or -999))
    end
  end
  last = now
  vx.wait()
end
EOS
instant_start_map Custom/camwalk/map.ini

start_walk_program 180
await "CAMWALK REST 1 " 1 300 || fail "the watching script never saw the camera rest"
sed -i 's/^InstantStart=1/InstantStart=0/' "$G/config/user.ini"
find_window
pointer_one_to_one
home
to 512 400
rests() { grep -ac 'CAMWALK REST' "$G/console.log"; }
moves() { grep -ac 'CAMWALK MOVING' "$G/console.log"; }
# Field n of the last rest line: 4-6 the eye, 8 the zoom, 10 the tilt,
# 12-13 the point looked at, 15-16 the ground under the pointer.
last_rest() { grep -a 'CAMWALK REST' "$G/console.log" | tail -1 | sed 's/.*CAMWALK //'; }
field() { echo "$1" | cut -d' ' -f"$2"; }
# Waits for the camera to move and then rest again.
await_rest_after() {
  await "CAMWALK MOVING" $(($2 + 1)) 60 || return 1
  await "CAMWALK REST" $(($1 + 1)) "${3:-60}"
}
# The pointer's way through the window's top-left corner scrolls the view
# towards it, on a slow machine as far as the city's edge: H takes it back to
# the safehouse, inside the city, where the keys start. A tap on the right
# arrow first, so that H has somewhere to come back from.
r=$(rests)
caught_up
await "CAMWALK REST" $((r + 1)) 60 || fail "the view did not rest with the pointer in the middle"
r=$(rests) m=$(moves)
xdotool keydown Right; sleep 0.3; xdotool keyup Right
await_rest_after "$r" "$m" 60 || fail "a tap on the right arrow did not move the view"
r=$(rests) m=$(moves)
xdotool keydown h; sleep 0.2; xdotool keyup h
await_rest_after "$r" "$m" 60 || fail "H did not take the view back to the safehouse"
START=$(last_rest)
shot 0-start
H0=$(field "$START" 5) P0=$(field "$START" 10)

# How much of a strip of the screen (width x height + x + y in window
# pixels) is not black. Each key's strip lies inside the line where the
# city's edge stops, next to it: the HUD's side columns take 14 % of the
# width, the minimap and portrait 42 % of the height at the top, the
# telephone and unit panel 24 % at the bottom. Beyond that line the dark past
# the map may show; inside it there is ground (the city's border ring
# carries the ground a little past the line).
ground_share() {
  local size=${1%%+*} x y
  x=$(echo "$1" | cut -d+ -f2) y=$(echo "$1" | cut -d+ -f3)
  import -window root -crop "$size+$((WIN_X + x))+$((WIN_Y + y))" +repage -depth 8 rgb:- 2>/dev/null |
    "$PY" -c 'import sys
d = sys.stdin.buffer.read()
n = len(d) // 3
print(int(100 * sum(1 for i in range(0, 3 * n, 3) if d[i] + d[i + 1] + d[i + 2] > 30) / max(n, 1)))'
}
declare -A STRIP=([Up]=600x20+212+326 [Down]=600x40+212+540 [Left]=40x130+150+450 [Right]=40x130+834+450)

for key in Up Left Down Right; do
  r=$(rests) m=$(moves)
  xdotool keydown "$key"
  # Held on, the view must scroll and come to rest by itself at the edge.
  if ! await_rest_after "$r" "$m" 60; then xdotool keyup "$key"; fail "$key held did not scroll the view to a stop"; fi
  shot "1-$key-held"
  share=$(ground_share "${STRIP[$key]}")
  xdotool keyup "$key"
  rest=$(last_rest)
  echo "$key held: $rest, ground on $share % of the strip inside its edge"
  "$PY" -c "import sys; sys.exit(0 if abs($(field "$rest" 5) - $H0) < 0.01 and abs($(field "$rest" 10) - $P0) < 0.001 else 1)" ||
    fail "$key changed the eye's height or tilt: $START -> $rest"
  [ "$share" -ge 80 ] || fail "$key scrolled past the city's edge into the dark: ground on only $share % of the strip inside the edge"
done

# The wheel after H: the camera goes to the safehouse, then one notch in.
r=$(rests) m=$(moves)
xdotool keydown h; sleep 0.2; xdotool keyup h
await_rest_after "$r" "$m" 60 || fail "H did not move the camera"
shot 2-after-h
r=$(rests) m=$(moves)
to 700 520
await_rest_after "$r" "$m" 60 || fail "the view did not rest after the pointer moved"
before=$(last_rest)
r=$(rests) m=$(moves)
xdotool click 4; xdotool click 4
await_rest_after "$r" "$m" 60 || fail "the wheel after H did nothing"
after=$(last_rest)
shot 3-wheel-in-after-h
echo "wheel in at 700,520: $before -> $after"
"$PY" -c "import sys; sys.exit(0 if $(field "$after" 8) < $(field "$before" 8) - 0.01 else 1)" || fail "the wheel after H did not zoom in"
"$PY" -c "import math, sys; d = math.hypot($(field "$after" 15) - $(field "$before" 15), $(field "$after" 16) - $(field "$before" 16)); print('ground under the pointer moved %.2f' % d); sys.exit(0 if d < 0.5 else 1)" ||
  fail "the zoom did not keep the ground under the pointer"
"$PY" -c "import sys; sys.exit(0 if abs($(field "$after" 5) - $H0) < 0.01 else 1)" || fail "the zoom changed the eye's height"

# Out again at another place, after an arrow key.
r=$(rests) m=$(moves)
xdotool keydown Left; sleep 0.3; xdotool keyup Left
await_rest_after "$r" "$m" 60 || fail "a tap on the left arrow did not move the camera"
r=$(rests) m=$(moves)
to 300 300
await_rest_after "$r" "$m" 60 || fail "the view did not rest after the pointer moved"
before=$(last_rest)
# The ground the watcher reads under the pointer follows the pointer.
"$PY" -c "import math, sys; sys.exit(0 if math.hypot($(field "$before" 15) - $(field "$after" 15), $(field "$before" 16) - $(field "$after" 16)) > 2 else 1)" ||
  fail "the ground under the pointer did not change when the pointer moved"
r=$(rests) m=$(moves)
xdotool click 5; xdotool click 5
await_rest_after "$r" "$m" 60 || fail "the wheel after an arrow key did nothing"
after=$(last_rest)
shot 4-wheel-out
echo "wheel out at 300,300: $before -> $after"
"$PY" -c "import sys; sys.exit(0 if $(field "$after" 8) > $(field "$before" 8) + 0.01 else 1)" || fail "the wheel did not zoom out"
"$PY" -c "import math, sys; d = math.hypot($(field "$after" 15) - $(field "$before" 15), $(field "$after" 16) - $(field "$before" 16)); print('ground under the pointer moved %.2f' % d); sys.exit(0 if d < 0.5 else 1)" ||
  fail "the zoom out did not keep the ground under the pointer"

quit_walk_program
echo "walk done: the arrows scroll to the city's edge and stop, height and tilt kept; the wheel zooms after H and after an arrow, at the pointer"
