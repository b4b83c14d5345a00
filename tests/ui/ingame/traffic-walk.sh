#!/usr/bin/env bash
# The city's cars seen as a person sees them, through a real X server: the
# game starts by the instant start on a custom map (a copy of the sample
# city) in which a gunman of the player's family is put in the lane of the
# north-south road, and the camera looks down that lane at the cars that come
# up it. They drive up, brake for him and stand, and the next one stands
# behind the first. A screenshot is taken every two seconds while they come,
# and one once two cars stand one behind the other. Then the program is quit
# from its console.
#
#   traffic-walk.sh <built game folder> <scratch folder>
#
# Exit code 77 (skipped) without Xvfb, xdotool, xdpyinfo, xwininfo or
# python3. Screenshots (with ImageMagick's import) stay in the scratch folder.
#
# The run's own script (a local one, outside the world step) only watches and
# points the camera; a deterministic one puts the gunman in the lane once the
# pre-simulation behind the splash is over ("TRAFFICWALK MAN"). From then on
# the watch logs "TRAFFICWALK DRIVING" when a car in the lane has driven 10
# units in sight, and then "TRAFFICWALK QUEUE" when two cars stand still in
# the lane, one close behind the other, short of the gunman.
set -u
fail() { echo "FAILED: $*"; grep -a "TRAFFICWALK" "$G/console.log" 2>/dev/null; tail -20 "$G/console.log" 2>/dev/null; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/../../support/x-walk-support.sh"
begin_game_walk "$1" "$2"
printf '[Server]\nRandomRandom=0\n' >>"$G/config/rk.ini"

custom_map_of trafficwalk data/maps/samplecity/samplecity.ini "sample city"
cp "$(dirname "${BASH_SOURCE[0]}")/../../programs/PlayerHelpers.lua" "$G/Custom/trafficwalk/"
presim=$(sed -n 's/^SimulationSteps=\([0-9]*\).*/\1/p' "$G/Custom/trafficwalk/map.ini" | head -1)
{
  cat "$G/data/lua/mapsetup/stdsetup.lua"
  echo 'vx.include("Custom/trafficwalk/PlayerHelpers.lua")'
  cat <<'EOF'

-- Nobody fires on his own and nothing ends the game.
do
  playerhelpers.each(family.getfamilies(), function(f)
    family.setautoattack(f, false)
  end)
  if playerhelpers.human() ~= nil then
    world.winlose_checkotherfamilies(false)
    world.winlose_checksafehouselost(false)
  end
end
rk.startdeterministicscript("Custom/trafficwalk/man.lua")
rk.startscript("Custom/trafficwalk/watch.lua")
EOF
} >"$G/Custom/trafficwalk/setup.lua"
# Once the city shows (the pre-simulation behind the splash is over), a
# gunman of the player's family stands in the northbound lane of the
# north-south road.
cat >"$G/Custom/trafficwalk/man.lua" <<EOF
vx.include("Custom/trafficwalk/PlayerHelpers.lua")
while rk.gettimestep() <= ${presim:-300} + 20 do
  vx.wait()
end
local me = playerhelpers.human()
local man = world.activatecharacter("GUNMAN")
family.addsoldier(me, man)
charactercmd.setposition(man, 58.75, 66)
charactercmd.setdirection(me, man, "SOUTH")
print("TRAFFICWALK MAN " .. rk.gettimestep())
EOF
cat >"$G/Custom/trafficwalk/watch.lua" <<EOF
local placed = ${presim:-300} + 20
EOF
cat >>"$G/Custom/trafficwalk/watch.lua" <<'EOF'
-- The script id of a vehicle slot, as the saved games write it.
local function vehicleid(slot)
  return rk.stringtouserdata(string.format("%d", -1610612736 + slot))
end
local lane, man = 58.75, 66
-- slot -> { x, z, still (steps without a move), driven }
local seen = {}
local driving, queued = false, false
local last = -1
while true do
  ui.lookat(lane, man + 14)
  local step = rk.gettimestep()
  if step ~= last and step > placed then
    last = step
    local standing = {}
    for slot = 0, 63 do
      local id = vehicleid(slot)
      local car = seen[slot]
      if rk.isvehiclevalid(id) then
        local x, z = rk.getvehicleposition(id)
        local inlane = math.abs(x - lane) < 1.0 and z > man and z < man + 30
        if car == nil or math.abs(car.z - z) > 5 or math.abs(car.x - x) > 5 then
          car = { x = x, z = z, still = 0, driven = 0 }
          seen[slot] = car
        end
        local moved = math.abs(car.z - z) + math.abs(car.x - x)
        if moved < 0.001 then
          car.still = car.still + 1
        else
          car.still = 0
          if inlane then
            car.driven = car.driven + moved
          end
        end
        car.x, car.z = x, z
        if inlane and not driving and car.driven > 10 then
          driving = true
          print(string.format("TRAFFICWALK DRIVING %d %.1f %.1f", slot, x, z))
        end
        if inlane and car.still > 30 then
          standing[#standing + 1] = { slot = slot, z = z }
        end
      else
        seen[slot] = nil
      end
    end
    if driving and not queued then
      for i = 1, #standing do
        for j = 1, #standing do
          local a, b = standing[i], standing[j]
          if b.z > a.z and b.z - a.z < 10 then
            queued = true
            print(string.format("TRAFFICWALK QUEUE %d at %.1f, %d behind at %.1f, the man at %d", a.slot, a.z,
                                b.slot, b.z, man))
          end
        end
      end
    end
  end
  vx.wait()
end
EOF
instant_start_map Custom/trafficwalk/map.ini

start_walk_program 170
sed -i 's/^InstantStart=1/InstantStart=0/' "$G/config/user.ini"
find_window
await "TRAFFICWALK MAN" 1 300 || fail "the gunman was never put in the lane"
# The cars drive up the lane in sight: a screenshot every two seconds until
# two of them stand one behind the other (four minutes at most).
for i in $(seq -w 1 120); do
  await "TRAFFICWALK QUEUE" 1 2 && break
  shot "drive-$i"
done
await "TRAFFICWALK DRIVING" 1 5 || fail "no car drove up the lane in sight"
await "TRAFFICWALK QUEUE" 1 5 || fail "no two cars stood one behind the other"
caught_up
shot queue

quit_walk_program
grep -a "TRAFFICWALK" "$G/console.log"
echo "walk done: cars drove up the lane and stood one behind the other"
