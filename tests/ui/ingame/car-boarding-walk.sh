#!/usr/bin/env bash
# A soldier gets into a car, drives it and gets out as a person does it,
# through a real X server: the pointer moved, the buttons pressed and the
# accelerator held with xdotool. The game starts by the instant start on a
# custom map (a copy of the sample city) whose start parks a town car of the
# player's family on the road with the capo a few steps from it. A click
# selects the capo, a right click on the car sends him to its door and in; a
# click on the manned car selects it, W held drives it down the road, and the
# bar's first button puts him out on the street again. Then the program is
# quit from its console.
#
#   car-boarding-walk.sh <built game folder> <scratch folder>
#
# Exit code 77 (skipped) without Xvfb, xdotool, xdpyinfo, xwininfo or
# python3. Screenshots (with ImageMagick's import) stay in the scratch folder.
#
# The run's own script (a local one, outside the world step) only watches and
# points the camera, as a player's
# keys would: at the capo until he is selected, then at the car. It logs a
# "CARWALK" line when the capo is selected, in the car, the car driven 10
# units and the capo out again; each step of the walk waits for its line or
# for a frame drawn after the input, each with a generous deadline.
set -u
fail() { echo "FAILED: $*"; grep -a "CARWALK" "$G/console.log" 2>/dev/null; tail -20 "$G/console.log" 2>/dev/null; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/../../support/x-walk-support.sh"
begin_game_walk "$1" "$2"
printf '[Server]\nRandomRandom=0\n' >>"$G/config/rk.ini"

# The custom map: the sample city with a set-up of its own, the usual start,
# then the car and the capo, and the watching script.
custom_map_of carwalk data/maps/samplecity/samplecity.ini "sample city"
cp "$(dirname "${BASH_SOURCE[0]}")/../../programs/PlayerHelpers.lua" "$G/Custom/carwalk/"
{
  cat "$G/data/lua/mapsetup/stdsetup.lua"
  echo 'vx.include("Custom/carwalk/PlayerHelpers.lua")'
  cat <<'EOF'

-- Nobody fires on his own and nothing ends the game; a town car of the
-- family of the one player who is no computer stands on the east-west road,
-- the capo 9 units along the road from it.
do
  local each = playerhelpers.each
  local function road(x, z)
    return map.isaccessible(x, z, map.road)
  end
  local me = playerhelpers.human()
  each(family.getfamilies(), function(f)
    family.setautoattack(f, false)
  end)
  if me ~= nil then
    world.winlose_checkotherfamilies(false)
    world.winlose_checksafehouselost(false)
    local car = world.activatevehiclesimple("TOWNCAR", 20, 47.5, me)
    if car ~= nil then
      local cx, cz = rk.getvehicleposition(car)
      local dx, dz = 9, 0
      if not (road(cx + 9, cz) and road(cx - 9, cz)) then
        dx, dz = 0, 9
      end
      if not road(cx + dx, cz + dz) then
        dx, dz = -dx, -dz
      end
      local capo = family.getcapo(me)
      charactercmd.setposition(capo, cx + dx, cz + dz)
      -- The start sent him in to wait in his office; he stays here instead.
      charactercmd.positionclick(me, capo, cx + dx, cz + dz, false)
    end
  end
end
rk.startscript("Custom/carwalk/watch.lua")
EOF
} >"$G/Custom/carwalk/setup.lua"
cat >"$G/Custom/carwalk/watch.lua" <<'EOF'
vx.include("Custom/carwalk/PlayerHelpers.lua")
local each = playerhelpers.each
local me = playerhelpers.human()
local car = family.getvehicles(me)[1]
local capo = family.getcapo(me)
if car == nil or capo == nil then
  print("CARWALK no car or no capo")
  return
end
local px, pz = rk.getvehicleposition(car)
print(string.format("CARWALK PARKED %.1f %.1f", px, pz))
local selected, boarded, driven, out = false, false, false, false
while true do
  if not selected then
    local x, z = character.getposition(capo)
    ui.lookat(x, z)
    each(ui.getselectedcharacters(), function(c)
      if c == capo then
        selected = true
        print("CARWALK SELECTED")
      end
    end)
  elseif rk.isvehiclevalid(car) then
    local cx, cz = rk.getvehicleposition(car)
    ui.lookat(cx, cz)
    local x = character.getposition(capo)
    if not boarded and x < 0 then
      boarded = true
      print("CARWALK BOARDED")
    end
    if boarded and not driven and (cx - px) * (cx - px) + (cz - pz) * (cz - pz) > 100 then
      driven = true
      print(string.format("CARWALK DRIVEN %.1f %.1f", cx, cz))
    end
    if driven and not out and x >= 0 then
      out = true
      local ox, oz = character.getposition(capo)
      print(string.format("CARWALK OUT %.1f %.1f by the car at %.1f %.1f", ox, oz, cx, cz))
    end
  end
  vx.wait()
end
EOF
instant_start_map Custom/carwalk/map.ini

start_walk_program 170
await "CARWALK PARKED" 1 300 || fail "the start parked no car by the capo"
sed -i 's/^InstantStart=1/InstantStart=0/' "$G/config/user.ini"
find_window

pointer_one_to_one
home

# The camera looks at the capo's feet in the middle of the view: a click a
# little above them, on his body, selects him.
for dy in 20 10 32 0 44; do
  click 512 $((384 - dy))
  await "CARWALK SELECTED" 1 3 && break
done
await "CARWALK SELECTED" 1 5 || fail "no click on the capo selected him"
shot 1-capo-selected
# Now the camera looks at the car: a right click on its middle sends him in.
caught_up
to 512 380
sleep 0.5
shot 2-pointer-on-the-car
click 512 380 3
await "CARWALK BOARDED" 1 120 || fail "the capo did not get into the car"
shot 3-capo-in-the-car
# The manned car is selected with a click on it, and W held drives it.
click 512 380
caught_up
xdotool keydown w
await "CARWALK DRIVEN" 1 120 || { xdotool keyup w; fail "W held did not drive the car 10 units"; }
xdotool keyup w
caught_up
shot 4-car-driven
# The bar's first button, in the lower-left corner, puts him out.
click 21 731
await "CARWALK OUT" 1 120 || fail "the bar's leave button did not put the capo out"
caught_up
shot 5-capo-out

quit_walk_program
grep -a "CARWALK" "$G/console.log"
echo "walk done: capo selected, in the car, driven, out through the bar"
